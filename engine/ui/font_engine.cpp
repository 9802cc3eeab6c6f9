/*
 * Turns a string with colour and size tags into positioned glyph quads that point into atlas
 * pages. The text passes through fixed steps: parse to code points and spans, split into runs of
 * one face, shape with HarfBuzz, mark the allowed breaks, then fit lines, with FreeType drawing
 * glyphs into the atlas as quads are written. The steps hand results on through member arrays
 * indexed by code point or glyph, so their order matters and only one layout can run at a time.
 * Faces, font chains and glyph slots are kept between layouts.
 */
#include "engine/ui/font_engine.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ot.h>
#include <hb.h>
#include <thai/thbrk.h>
#include <thai/thwbrk.h>

#include <algorithm>
#include <cmath>
#include <system_error>
#include <unordered_set>

#include "engine/log.h"
#include "engine/resources.h"

namespace engine {

namespace {

// Started on first use and never shut down, so faces closed at process exit still find it alive.
// After a failed start it stays null and FontFace::open returns nothing.
FT_Library library() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) Log::error("FreeType cannot start; texts draw nothing");
        return l;
    }();
    return lib;
}

// The newline is not included; callers test it on their own, because it ends a run and forces a
// break.
bool isSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == 0x3000 || c == 0x00A0;
}

// Marks and joiners stay on the face of the letter they belong to.
bool isMark(char32_t c) {
    // If a mark missing from the current face started a run in another one, HarfBuzz could no
    // longer place it on its letter.
    return (c >= 0x0300 && c <= 0x036F) || c == 0x0E31 || (c >= 0x0E34 && c <= 0x0E3A) ||
           (c >= 0x0E47 && c <= 0x0E4E) || (c >= 0x0900 && c <= 0x0903) || (c >= 0x093A && c <= 0x094F) ||
           (c >= 0x200B && c <= 0x200D) || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0x1AB0 && c <= 0x1AFF) ||
           (c >= 0x20D0 && c <= 0x20FF);
}

bool isThai(char32_t c) {
    return c >= 0x0E00 && c <= 0x0E7F;
}

// Scripts written without spaces between words, where a line may break between most characters.
bool isIdeographic(char32_t c) {
    // The ranges take in punctuation and the wide space 0x3000 as well, so findBreaks also asks
    // isSpace, noBreakBefore and noBreakAfter before it allows a break.
    return (c >= 0x2E80 && c <= 0x2FFF) || (c >= 0x3040 && c <= 0x30FF) || (c >= 0x3100 && c <= 0x31FF) ||
           (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x3000 && c <= 0x303F) || (c >= 0x20000 && c <= 0x2FFFF);
}

// Katakana (with the prolonged sound mark and the half-width forms): a run of them is one word,
// most often a loan word, broken only when no other break fits.
bool isKatakana(char32_t c) {
    return (c >= 0x30A0 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF) || (c >= 0xFF66 && c <= 0xFF9F);
}

// Characters a line must not start with (closing marks, small kana, the prolonged sound mark).
bool noBreakBefore(char32_t c) {
    static constexpr std::u32string_view set =
        U"、。，．・：；？！）」』】〕〉》〗〙〟｝］｠’”ゝゞーァィゥェォッャュョヮヵヶぁぃぅぇぉっゃゅょゎゕ"
        U"ゖㇰㇱㇲㇳㇴㇵㇶㇷㇸㇹㇺㇻㇼㇽㇾㇿ々〻‐゠–〜～‼⁇⁈⁉・,.:;!?)]}%";
    return set.find(c) != std::u32string_view::npos;
}

// Characters a line must not end with (opening marks).
bool noBreakAfter(char32_t c) {
    static constexpr std::u32string_view set = U"（「『【〔〈《〖〘〝｛［｟‘“([{";
    return set.find(c) != std::u32string_view::npos;
}

// Reads one code point at `i`, which must be inside the string, and moves `i` past it. The lead
// byte gives the number of following bytes, and each of those adds six bits: E2 82 AC starts as 2,
// becomes 0x82, then 0x20AC. Bad input yields U+FFFD and still moves `i` by at least one byte, so
// the loop in parse always ends.
void decodeUtf8(std::string_view s, size_t& i, char32_t& out) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = byte(i);
    int extra = 0;
    char32_t cp = 0;
    if (c < 0x80) {
        out = c;
        ++i;
        return;
    }
    if ((c & 0xE0) == 0xC0) {
        extra = 1;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3;
        cp = c & 0x07;
    } else {
        out = 0xFFFD;
        ++i;
        return;
    }
    // A sequence that would run past the end becomes one U+FFFD and uses up the rest of the
    // string.
    if (i + static_cast<size_t>(extra) >= s.size()) {
        out = 0xFFFD;
        i = s.size();
        return;
    }
    for (int k = 1; k <= extra; ++k) {
        const unsigned char cc = byte(i + static_cast<size_t>(k));
        // The byte that breaks the sequence is not consumed; decoding resumes at it, so a plain
        // letter after a cut sequence is kept.
        if ((cc & 0xC0) != 0x80) {
            out = 0xFFFD;
            i += static_cast<size_t>(k);
            return;
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    i += static_cast<size_t>(extra) + 1;
    out = cp;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads "<color=#RRGGBB>" / "<color=#RRGGBBAA>" at `i`; the tag's length, or 0.
size_t readColorTag(std::string_view s, size_t i, Color& out) {
    // "<color=#FF8000>" has 6 digits and gives 1, 128/255 and 0 with alpha 1, and the length 15.
    // Any other digit count, or a missing '>', returns 0 and the text is then shown as it stands.
    constexpr std::string_view open = "<color=#";
    if (s.substr(i, open.size()) != open) return 0;
    size_t j = i + open.size();
    size_t digits = 0;
    while (j + digits < s.size() && hexValue(s[j + digits]) >= 0)
        ++digits;
    if ((digits != 6 && digits != 8) || j + digits >= s.size() || s[j + digits] != '>') return 0;
    auto channel = [&](size_t k) {
        return static_cast<float>(hexValue(s[j + k]) * 16 + hexValue(s[j + k + 1])) / 255.0f;
    };
    out = {channel(0), channel(2), channel(4), digits == 8 ? channel(6) : 1.0f};
    return open.size() + digits + 1;
}

// Reads "<size=N>" like the colour tag. At most five digits are taken, which keeps the value
// within an int; a sixth digit stands where '>' must be, so the tag is refused and shown as text.
size_t readSizeTag(std::string_view s, size_t i, int& out) {
    constexpr std::string_view open = "<size=";
    if (s.substr(i, open.size()) != open) return 0;
    size_t j = i + open.size();
    int value = 0;
    size_t digits = 0;
    while (j + digits < s.size() && s[j + digits] >= '0' && s[j + digits] <= '9' && digits < 5) {
        value = value * 10 + (s[j + digits] - '0');
        ++digits;
    }
    if (digits == 0 || j + digits >= s.size() || s[j + digits] != '>') return 0;
    out = value;
    return open.size() + digits + 1;
}

} // namespace

// ---------------------------------------------------------------- FontFace

std::unique_ptr<FontFace> FontFace::open(const std::filesystem::path& path, int index) {
    // The same file and index are opened twice: FreeType draws the glyphs and HarfBuzz shapes
    // them. Glyph numbers from shaping can be passed to render only because both read the same
    // face.
    FT_Library lib = library();
    if (!lib) return nullptr;
    FT_Face ft = nullptr;
    if (FT_New_Face(lib, path.c_str(), index, &ft) != 0) return nullptr;
    hb_blob_t* blob = hb_blob_create_from_file_or_fail(path.c_str());
    if (!blob) {
        FT_Done_Face(ft);
        return nullptr;
    }
    hb_face_t* hbFace = hb_face_create(blob, static_cast<unsigned>(index));
    // HarfBuzz objects are reference counted: the face keeps the blob and the font keeps the face,
    // so the local references are dropped as soon as the next object exists.
    hb_blob_destroy(blob);
    hb_font_t* font = hb_font_create(hbFace);
    const unsigned upem = hb_face_get_upem(hbFace);
    hb_face_destroy(hbFace);
    // With the scale set to the units per em, shaping returns plain font units, which shapeRuns
    // turns into text sizes. One shaping then serves every size tried.
    hb_font_set_scale(font, static_cast<int>(upem), static_cast<int>(upem));

    std::unique_ptr<FontFace> face(new FontFace());
    face->m_path = path;
    face->m_index = index;
    face->m_ftFace = ft;
    face->m_hbFont = font;
    face->m_hbBuffer = hb_buffer_create();
    face->m_upem = static_cast<float>(upem ? upem : 1000);
    hb_font_extents_t ext{};
    if (hb_font_get_h_extents(font, &ext)) {
        face->m_ascender = static_cast<float>(ext.ascender);
        face->m_descender = static_cast<float>(ext.descender);
        face->m_lineGap = static_cast<float>(ext.line_gap);
    }
    return face;
}

FontFace::~FontFace() {
    if (m_hbBuffer) hb_buffer_destroy(static_cast<hb_buffer_t*>(m_hbBuffer));
    if (m_hbFont) hb_font_destroy(static_cast<hb_font_t*>(m_hbFont));
    if (m_ftFace) FT_Done_Face(static_cast<FT_Face>(m_ftFace));
}

// Glyph 0 is the font's missing-glyph shape, so it counts as not having the character.
bool FontFace::hasGlyph(char32_t codepoint) const {
    hb_codepoint_t glyph = 0;
    return hb_font_get_nominal_glyph(static_cast<hb_font_t*>(m_hbFont), codepoint, &glyph) && glyph != 0;
}

// Appends to `out` without clearing it, as the runs of a text share one array. HarfBuzz gets the
// whole text with the run as a window into it, so it sees the neighbouring letters, and the
// cluster values are indices into the whole text and not into the run.
void FontFace::shape(const std::u32string& text, size_t start, size_t count, std::vector<ShapedGlyph>& out) {
    auto* buffer = static_cast<hb_buffer_t*>(m_hbBuffer);
    hb_buffer_clear_contents(buffer);
    hb_buffer_add_utf32(buffer, reinterpret_cast<const uint32_t*>(text.data()), static_cast<int>(text.size()),
                        static_cast<unsigned>(start), static_cast<int>(count));
    hb_buffer_guess_segment_properties(buffer);
    // Every script the game shows runs left to right; a right-to-left guess (digits next to
    // marks) would reverse the order of clusters the line breaker relies on.
    hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
    hb_shape(static_cast<hb_font_t*>(m_hbFont), buffer, nullptr, 0);
    unsigned n = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &n);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &n);
    for (unsigned i = 0; i < n; ++i)
        out.push_back({info[i].codepoint, info[i].cluster, static_cast<float>(pos[i].x_advance),
                       static_cast<float>(pos[i].x_offset), static_cast<float>(pos[i].y_offset)});
}

// `out.pixels` points into FreeType's own glyph slot and holds only until the next glyph is loaded
// from this face, so the caller must copy it at once. The size is remembered only after it was
// set, so a failed size is tried again.
bool FontFace::render(uint32_t glyph, int pixelSize, Bitmap& out) {
    auto ft = static_cast<FT_Face>(m_ftFace);
    if (pixelSize != m_pixelSize) {
        if (FT_Set_Pixel_Sizes(ft, 0, static_cast<FT_UInt>(pixelSize)) != 0) return false;
        m_pixelSize = pixelSize;
    }
    if (FT_Load_Glyph(ft, glyph, FT_LOAD_TARGET_LIGHT) != 0) return false;
    if (FT_Render_Glyph(ft->glyph, FT_RENDER_MODE_NORMAL) != 0) return false;
    const FT_Bitmap& bmp = ft->glyph->bitmap;
    out.width = static_cast<int>(bmp.width);
    out.height = static_cast<int>(bmp.rows);
    out.left = ft->glyph->bitmap_left;
    out.top = ft->glyph->bitmap_top;
    out.pixels = bmp.buffer;
    out.pitch = bmp.pitch;
    return true;
}

// ---------------------------------------------------------------- FontEngine

FontEngine::FontEngine() {
    m_thaiBreaker = th_brk_new(nullptr);
    if (!m_thaiBreaker) Log::warning("Thai word breaking unavailable: Thai lines break between clusters");
}

FontEngine::~FontEngine() {
    if (m_thaiBreaker) th_brk_delete(static_cast<ThBrk*>(m_thaiBreaker));
}

FontEngine& FontEngine::current() {
    // One per process: faces and the glyph atlas outlive engines, so tests and scene switches do
    // not open the font files or rasterise glyphs again.
    static FontEngine engine;
    return engine;
}

// Returns the face already open for this path and index, if there is one. Faces are only ever
// appended: slot builds its keys from a face's position in this list, so removing or reordering
// entries would mix up cached glyphs.
FontFace* FontEngine::openFace(const std::filesystem::path& path, int index) {
    for (auto& f : m_faces)
        if (f->path() == path && f->index() == index) return f.get();
    std::unique_ptr<FontFace> face = FontFace::open(path, index);
    if (!face) {
        Log::warning("Font file cannot be opened: " + path.string());
        return nullptr;
    }
    m_faces.push_back(std::move(face));
    return m_faces.back().get();
}

// Builds the order in which faces are asked for a character: the first usable face of the named
// font, then every face of the fallback font. The result is stored per name, even when it is
// empty, so files are looked up and a missing font is reported once per name.
const std::vector<FontFace*>& FontEngine::chain(std::string_view fontName) {
    auto it = m_chains.find(fontName);
    if (it != m_chains.end()) return it->second;
    std::vector<FontFace*> faces;
    auto addFont = [&](std::string_view name, bool all) {
        std::optional<Font> font = Font::load(name);
        if (!font) return;
        for (const Font::Face& f : font->faces) {
            std::error_code ec;
            const std::filesystem::path path = Font::resolve(f.path);
            if (!std::filesystem::is_regular_file(path, ec)) continue;
            // The packed copy and the system file of one face are the same face.
            const bool known = std::any_of(faces.begin(), faces.end(), [&](FontFace* k) {
                return k->index() == f.index && k->path().filename() == path.filename();
            });
            if (known) {
                if (!all) break;
                continue;
            }
            if (FontFace* face = openFace(path, f.index)) {
                if (std::find(faces.begin(), faces.end(), face) == faces.end()) faces.push_back(face);
                if (!all) break; // a font's later entries only stand in for a missing first one
            }
        }
    };
    addFont(fontName, false);
    if (faces.empty())
        Log::warning("Font " + std::string(fontName) + " is missing; drawing with the fallback fonts");
    addFont(kFallbackFont, true);
    return m_chains.emplace(std::string(fontName), std::move(faces)).first->second;
}

// Glyphs go only onto the last page, so the shelf position restarts here and the space left on
// earlier pages stays unused. The page starts fully transparent, which the gaps between glyphs
// depend on.
void FontEngine::addPage() {
    auto page = std::make_unique<CpuImage>();
    page->width = page->height = kPageSize;
    page->rgba.assign(static_cast<size_t>(kPageSize) * kPageSize * 4, 0);
    m_pages.push_back(std::move(page));
    m_shelfX = m_shelfY = m_shelfHeight = 0;
}

// Finds or draws one glyph at one pixel size. Pages are filled in shelves: glyphs stand side by
// side in a row as high as its tallest glyph, and the next row starts above that height in the
// page's row count.
const GlyphSlot* FontEngine::slot(FontFace& face, uint32_t glyph, int pixelSize) {
    const size_t faceIndex = static_cast<size_t>(
        std::find_if(m_faces.begin(), m_faces.end(), [&](const auto& f) { return f.get() == &face; }) -
        m_faces.begin());
    // Face, size and glyph have separate bits: face 2 at 40 pixels with glyph 65 is 2 << 48 | 40
    // << 32 | 65.
    const uint64_t key =
        (static_cast<uint64_t>(faceIndex) << 48) | (static_cast<uint64_t>(pixelSize & 0xffff) << 32) | glyph;
    if (auto it = m_slots.find(key); it != m_slots.end()) return &it->second;
    GlyphSlot result;
    FontFace::Bitmap bmp;
    if (face.render(glyph, pixelSize, bmp) && bmp.width > 0 && bmp.height > 0) {
        const int w = std::min(bmp.width, kPageSize - 2), h = std::min(bmp.height, kPageSize - 2);
        // Each glyph takes its size plus 2, one clear pixel on every side, so filtering at its
        // edge does not pick up a neighbour. A 20 by 30 glyph at the start of a shelf is drawn
        // from x = 1, moves the shelf on to 22 and makes it at least 32 high.
        if (m_pages.empty() || m_shelfX + w + 2 > kPageSize) {
            m_shelfX = 0;
            m_shelfY += m_shelfHeight;
            m_shelfHeight = 0;
        }
        if (m_pages.empty() || m_shelfY + h + 2 > kPageSize) addPage();
        CpuImage& page = *m_pages.back();
        const int px = m_shelfX + 1, py = m_shelfY + 1;
        for (int y = 0; y < h; ++y) {
            const uint8_t* row = bmp.pixels + static_cast<ptrdiff_t>(y) * bmp.pitch;
            uint8_t* dst =
                page.rgba.data() + (static_cast<size_t>(py + y) * kPageSize + static_cast<size_t>(px)) * 4;
            for (int x = 0; x < w; ++x) {
                // White with the glyph's coverage as alpha, straight like every interface image: the
                // renderer premultiplies on upload, and the vertex colour tints it.
                dst[x * 4 + 0] = dst[x * 4 + 1] = dst[x * 4 + 2] = 255;
                dst[x * 4 + 3] = row[x];
            }
        }
        // The page may already be in use with earlier glyphs, so the version changes with every
        // glyph added.
        ++page.version;
        m_shelfX += w + 2;
        m_shelfHeight = std::max(m_shelfHeight, h + 2);
        result.page = &page;
        result.u0 = static_cast<float>(px) / kPageSize;
        result.v0 = static_cast<float>(py) / kPageSize;
        result.u1 = static_cast<float>(px + w) / kPageSize;
        result.v1 = static_cast<float>(py + h) / kPageSize;
        result.width = w;
        result.height = h;
        result.left = bmp.left;
        result.top = bmp.top;
    }
    // Blank glyphs such as spaces, and those that could not be drawn, are stored too, without a
    // page. They are not drawn again, and lineBreak skips their quad but keeps their advance.
    return &m_slots.emplace(key, result).first->second;
}

// Splits the string into code points and, beside each, the index of its style span. Span 0 is the
// base style. An opening tag copies the current span and changes one property, so a size inside a
// colour keeps the colour; the outer span waits on the stack until a closing tag.
void FontEngine::parse(const TextSettings& s) {
    m_text.clear();
    m_spanOf.clear();
    m_spans.clear();
    m_spans.push_back({s.color, false, static_cast<float>(s.fontSize)});
    uint16_t stack[16];
    int depth = 0;
    uint16_t current = 0;
    const std::string_view t = s.text;
    size_t i = 0;
    while (i < t.size()) {
        if (s.richText && t[i] == '<') {
            Color c;
            int size = 0;
            size_t len = 0;
            if ((len = readColorTag(t, i, c)) != 0 || (len = readSizeTag(t, i, size)) != 0) {
                Span next = m_spans[current];
                if (t[i + 1] == 'c') {
                    next.color = c;
                    next.hasColor = true;
                } else {
                    // A size of 0 would make shaping and the pixel size degenerate, so it becomes
                    // 1, and 900 becomes 500.
                    next.size = static_cast<float>(std::clamp(size, 1, 500));
                }
                if (depth < 16) stack[depth++] = current;
                m_spans.push_back(next);
                current = static_cast<uint16_t>(m_spans.size() - 1);
                i += len;
                continue;
            }
            // Either closing tag ends the tag opened last, whichever kind it was. One with nothing
            // open is swallowed and not shown.
            if (t.substr(i, 8) == "</color>" || t.substr(i, 7) == "</size>") {
                if (depth > 0) current = stack[--depth];
                i += t[i + 2] == 'c' ? 8 : 7;
                continue;
            }
        }
        char32_t cp;
        decodeUtf8(t, i, cp);
        // Dropping the carriage return leaves "\r\n" as a single line break.
        if (cp == U'\r') continue;
        m_text.push_back(cp);
        m_spanOf.push_back(current);
    }
}

// Cuts the text into runs that share a face and a span, since HarfBuzz shapes with one font at a
// time. The current face is kept while it has the character, even if an earlier face in the chain
// has it too. `faces` must not be empty.
void FontEngine::itemize(const std::vector<FontFace*>& faces) {
    m_runs.clear();
    FontFace* face = nullptr;
    for (size_t i = 0; i < m_text.size(); ++i) {
        const char32_t c = m_text[i];
        if (c == U'\n') {
            face = nullptr;
            continue;
        }
        FontFace* pick = nullptr;
        if (face && (face->hasGlyph(c) || isMark(c) || isSpace(c))) {
            pick = face;
        } else {
            for (FontFace* f : faces)
                if (f->hasGlyph(c)) {
                    pick = f;
                    break;
                }
            // No face has it: it draws as the fallback glyph, a white square (the fonts' own
            // missing-glyph shapes are blank).
            if (!pick) {
                m_text[i] = kFallbackGlyph;
                for (FontFace* f : faces)
                    if (f->hasGlyph(kFallbackGlyph)) {
                        pick = f;
                        break;
                    }
            }
            if (!pick) pick = face ? face : faces.front();
        }
        // The position check keeps a run from reaching over a newline, which belongs to no run.
        if (!m_runs.empty() && pick == face && m_runs.back().span == m_spanOf[i] &&
            m_runs.back().start + m_runs.back().count == i) {
            ++m_runs.back().count;
        } else {
            m_runs.push_back({i, 1, pick, m_spanOf[i]});
        }
        face = pick;
    }
}

// Shapes each run and ties the glyphs back to characters. A cluster's whole advance is added to
// its first character; characters merged into it keep an advance of 0 and a glyph start of -1,
// which later steps read as "no line may be cut here".
void FontEngine::shapeRuns(float) {
    m_shaped.clear();
    m_glyphFace.clear();
    m_glyphSpan.clear();
    const size_t n = m_text.size();
    m_advance.assign(n, 0.0f);
    m_glyphStart.assign(n, -1);
    m_glyphEnd.assign(n, -1);
    for (const Run& run : m_runs) {
        const size_t first = m_shaped.size();
        run.face->shape(m_text, run.start, run.count, m_shaped);
        // At 1000 units per em and size 40, an advance of 500 font units becomes 20.
        const float toUnits = m_spans[run.span].size / run.face->unitsPerEm();
        for (size_t g = first; g < m_shaped.size(); ++g) {
            FontFace::ShapedGlyph& sg = m_shaped[g];
            sg.advance *= toUnits;
            sg.offsetX *= toUnits;
            sg.offsetY *= toUnits;
            m_glyphFace.push_back(run.face);
            m_glyphSpan.push_back(run.span);
            const size_t c = std::min<size_t>(sg.cluster, n - 1);
            m_advance[c] += sg.advance;
            if (m_glyphStart[c] < 0) m_glyphStart[c] = static_cast<int>(g);
            m_glyphEnd[c] = static_cast<int>(g) + 1;
        }
    }
}

// Fills m_breakable, where a value at `i` speaks of a break before character `i`: 0 is none, 1 an
// ordinary break, 2 a forced one after a newline, 3 one inside a katakana word. In 日本カタ the break
// before カ is 1 and the one before タ is 3. It needs the glyph starts from shapeRuns, so that no
// cluster is split.
void FontEngine::findBreaks() {
    const size_t n = m_text.size();
    m_breakable.assign(n, 0);
    auto clusterStart = [&](size_t i) { return m_glyphStart[i] >= 0 || m_text[i] == U'\n'; };
    for (size_t i = 1; i < n; ++i) {
        const char32_t prev = m_text[i - 1], cur = m_text[i];
        if (prev == U'\n') {
            m_breakable[i] = 2;
            continue;
        }
        if (!clusterStart(i) || cur == U'\n') continue;
        if (isSpace(prev) && !isSpace(cur)) {
            m_breakable[i] = 1;
        } else if ((isIdeographic(prev) || isIdeographic(cur)) && !isSpace(cur) && !noBreakBefore(cur) &&
                   !noBreakAfter(prev)) {
            m_breakable[i] = isKatakana(prev) && isKatakana(cur) ? 3 : 1;
        } else if (prev == U'-' && !isSpace(cur) && i >= 2 && !isSpace(m_text[i - 2])) {
            m_breakable[i] = 1;
        }
    }
    // Thai words run together; the dictionary breaker finds where they meet.
    for (size_t i = 0; i < n;) {
        if (!isThai(m_text[i])) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < n && isThai(m_text[end]))
            ++end;
        // The breaker works on a zero-terminated wide string, so the run is copied out. Its
        // positions count from the start of the run and are moved by `i`; those at either end of
        // the run are left out, as the rules above cover them.
        if (m_thaiBreaker && end - i > 1) {
            m_wide.assign(m_text.begin() + static_cast<ptrdiff_t>(i),
                          m_text.begin() + static_cast<ptrdiff_t>(end));
            m_wide.push_back(0);
            m_thaiBreaks.resize(end - i + 1);
            const int found = th_brk_wc_find_breaks(static_cast<ThBrk*>(m_thaiBreaker), m_wide.data(),
                                                    m_thaiBreaks.data(), m_thaiBreaks.size());
            for (int k = 0; k < found; ++k) {
                const size_t at = i + static_cast<size_t>(m_thaiBreaks[static_cast<size_t>(k)]);
                if (at > i && at < end && clusterStart(at)) m_breakable[at] = 1;
            }
        } else if (!m_thaiBreaker) {
            for (size_t k = i + 1; k < end; ++k)
                if (clusterStart(k)) m_breakable[k] = 1;
        }
        i = end;
    }
}

// Fits lines at one scale and measures them; with `emit` it also places the glyphs. Advances grow
// in step with the scale, so it can be called again with another scale without new shaping. It
// returns false if a word had to be cut, lines were dropped, or the text is too high or,
// unwrapped, too wide.
bool FontEngine::lineBreak(const TextSettings& s, float scale, float maxWidth, TextLayout& out, bool emit) {
    const size_t n = m_text.size();
    out.lines.clear();
    out.glyphs.clear();
    bool fits = true;
    // Keeps rounding in the summed advances from wrapping a text that fits exactly.
    const float eps = 0.01f;
    auto adv = [&](size_t i) { return m_advance[i] * scale; };
    // Spaces and newlines at the end do not count, so centred and right-aligned lines are placed
    // by their visible part.
    auto lineWidth = [&](size_t a, size_t b) {
        while (b > a && (isSpace(m_text[b - 1]) || m_text[b - 1] == U'\n'))
            --b;
        float w = 0;
        for (size_t k = a; k < b; ++k)
            w += adv(k);
        return w;
    };
    auto endLine = [&](size_t a, size_t b) {
        // The first pair of indices is replaced by a range of quads when glyphs are placed; the
        // second keeps the range of characters.
        out.lines.push_back({0, 0, lineWidth(a, b), static_cast<int>(a), static_cast<int>(b - a),
                             static_cast<int>(a), static_cast<int>(b - a)});
    };
    if (n == 0) {
        out.lineCount = 0;
        return true;
    }
    size_t lineStart = 0;
    size_t lastBreak = 0;
    size_t lastInWord = 0; // the last break inside a katakana word: taken only when no other fits
    float x = 0;
    for (size_t i = 0; i < n; ++i) {
        if (i > lineStart && m_breakable[i] == 2) {
            endLine(lineStart, i);
            lineStart = i;
            lastBreak = lastInWord = 0;
            x = 0;
        } else if (i > lineStart && m_breakable[i] == 1) {
            lastBreak = i;
        } else if (i > lineStart && m_breakable[i] == 3) {
            lastInWord = i;
        }
        const char32_t c = m_text[i];
        if (c == U'\n') continue;
        const float a = adv(i);
        // Spaces never start a new line; they hang past the edge. With letters 30 wide, a space of
        // 10 and a width of 100, "ab cd" reaches 100 at c, which fits, and 130 at d. The line is
        // cut at the last break, before c, with a width of 60.
        if (s.wrap && i > lineStart && !isSpace(c) && x + a > maxWidth + eps) {
            const size_t at = lastBreak > lineStart ? lastBreak : lastInWord > lineStart ? lastInWord : 0;
            if (at > lineStart) {
                endLine(lineStart, at);
                lineStart = at;
                lastBreak = lastInWord = 0;
                x = 0;
                // The characters between the break and `i` move to the new line, so their width is
                // summed again.
                for (size_t k = lineStart; k < i; ++k)
                    x += adv(k);
                if (x + a > maxWidth + eps && m_glyphStart[i] >= 0) {
                    endLine(lineStart, i);
                    lineStart = i;
                    x = 0;
                    fits = false;
                }
            } else if (m_glyphStart[i] >= 0) {
                // A word wider than the line is cut between clusters.
                endLine(lineStart, i);
                lineStart = i;
                x = 0;
                fits = false;
            }
        }
        x += a;
    }
    endLine(lineStart, n);

    // Vertical metrics from the first face, at the largest size standing on each line.
    FontFace* primary = m_runs.empty() ? nullptr : m_runs.front().face;
    // The values are fractions of the size, and the descender is negative, so it is negated. A
    // text of newlines alone has no run and takes the fixed values.
    const float asc = primary ? primary->ascender() / primary->unitsPerEm() : 0.8f;
    const float desc = primary ? -primary->descender() / primary->unitsPerEm() : 0.2f;
    float total = 0;
    float widest = 0;
    std::vector<TextLayout::Line>& lines = out.lines;
    for (auto& line : lines) {
        float size = 0;
        // The newline's own span counts too, so an empty line still has a height.
        for (int k = line.firstGlyph; k < line.firstGlyph + line.glyphCount; ++k)
            size = std::max(size, m_spans[m_spanOf[static_cast<size_t>(k)]].size);
        if (size <= 0) size = static_cast<float>(s.fontSize);
        size *= scale;
        const float height = (asc + desc) * size * s.lineSpacing;
        line.baseline = -(total + asc * size);
        line.left = height; // height kept here until alignment below
        total += height;
        widest = std::max(widest, line.width);
    }
    // Lines that do not fit the rectangle's height are dropped when truncating.
    if (s.truncate) {
        float used = 0;
        size_t keep = 0;
        for (; keep < lines.size(); ++keep) {
            if (used + lines[keep].left > s.height + eps) break;
            used += lines[keep].left;
        }
        if (keep < lines.size()) {
            lines.resize(keep);
            total = used;
            fits = false;
        }
    }
    out.lineCount = static_cast<int>(lines.size());
    out.height = total;
    out.width = widest;
    if (total > s.height + eps || (!s.wrap && widest > maxWidth + eps)) fits = false;
    if (!emit) return fits;

    // The alignment is a 3 by 3 grid: 5 is row 1, column 2, the middle right. Y grows upwards from
    // the bottom of the rectangle, so for a height of 100 and a text of 40 the middle row starts
    // at 50 + 20 = 70.
    const int row = static_cast<int>(s.alignment) / 3, col = static_cast<int>(s.alignment) % 3;
    float top = s.height;
    if (row == 1) top = s.height * 0.5f + total * 0.5f;
    if (row == 2) top = total;
    for (auto& line : lines) {
        const float freeSpace = s.width - line.width;
        line.left = col == 0 ? 0 : col == 1 ? freeSpace * 0.5f : freeSpace;
        line.baseline += top;
        const int firstOut = static_cast<int>(out.glyphs.size());
        float pen = line.left;
        const size_t a = static_cast<size_t>(line.firstGlyph);
        const size_t b = a + static_cast<size_t>(line.glyphCount);
        for (size_t cpi = a; cpi < b; ++cpi) {
            // Characters merged into an earlier cluster have no glyphs of their own.
            if (m_glyphStart[cpi] < 0) continue;
            for (int g = m_glyphStart[cpi]; g < m_glyphEnd[cpi]; ++g) {
                const FontFace::ShapedGlyph& sg = m_shaped[static_cast<size_t>(g)];
                const Span& span = m_spans[m_glyphSpan[static_cast<size_t>(g)]];
                // Size 30 at a pixel scale of 1.35 is 40.5 pixels and is drawn at 41. The factor k
                // then takes out both the pixel scale and the rounding, so a bitmap 41 pixels wide
                // covers 41 * 30 / 41 = 30 units.
                const int pixelSize =
                    std::max(1, static_cast<int>(std::lround(span.size * scale * s.pixelScale)));
                const float unitScale = static_cast<float>(pixelSize) / (span.size * scale * s.pixelScale);
                const GlyphSlot* gs = slot(*m_glyphFace[static_cast<size_t>(g)], sg.glyph, pixelSize);
                if (gs && gs->page) {
                    // Bitmaps are made at the rounded pixel size; placing them at the exact size
                    // keeps layout and drawing in step.
                    const float k = 1.0f / (s.pixelScale * unitScale);
                    const float x0 = pen + sg.offsetX * scale + static_cast<float>(gs->left) * k;
                    const float y1 = line.baseline + sg.offsetY * scale + static_cast<float>(gs->top) * k;
                    out.glyphs.push_back({x0, y1 - static_cast<float>(gs->height) * k,
                                          x0 + static_cast<float>(gs->width) * k, y1, gs->u0, gs->v1, gs->u1,
                                          gs->v0, gs->page, span.hasColor ? span.color : s.color});
                }
                // Advances for glyphs without a bitmap too, which is what leaves room for spaces.
                pen += sg.advance * scale;
            }
        }
        line.firstGlyph = firstOut;
        line.glyphCount = static_cast<int>(out.glyphs.size()) - firstOut;
    }
    return fits;
}

// Runs the steps in order and then calls lineBreak several times. Each call overwrites the lines,
// width and height in `out`, so the preferred sizes are copied out in between and the call that
// places glyphs has to come last.
void FontEngine::layout(const TextSettings& s, TextLayout& out) {
    out.glyphs.clear();
    out.lines.clear();
    out.lineCount = 0;
    out.width = out.height = out.preferredWidth = out.preferredHeight = 0;
    out.usedSize = s.fontSize;
    out.fits = true;
    const std::vector<FontFace*>& faces = chain(s.font);
    if (faces.empty() || s.text.empty()) return;
    parse(s);
    itemize(faces);
    shapeRuns(1);
    findBreaks();

    // The unwrapped width is what the text would like to be.
    TextSettings unwrapped = s;
    unwrapped.wrap = false;
    unwrapped.truncate = false;
    lineBreak(unwrapped, 1, 1e9f, out, false);
    out.preferredWidth = out.width;

    float scale = 1;
    // Searches for the largest whole size that fits, taking it that every smaller size fits as
    // well. From 10 to 40 with 27 the largest: 25 fits, 33 and 29 do not, 27 fits, 28 does not. If
    // none fits, the minimum is used. Tagged sizes shrink or grow by the same factor.
    if (s.bestFit && s.fontSize > 0) {
        int lo = std::max(1, s.minSize), hi = std::max(lo, s.maxSize), best = lo;
        while (lo <= hi) {
            const int mid = (lo + hi) / 2;
            if (lineBreak(s, static_cast<float>(mid) / static_cast<float>(s.fontSize), s.width, out, false)) {
                best = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        scale = static_cast<float>(best) / static_cast<float>(s.fontSize);
        out.usedSize = best;
    }
    // Measured without truncation at the chosen size, so the preferred height includes lines that
    // the final pass may drop.
    TextSettings wrapped = s;
    wrapped.truncate = false;
    lineBreak(wrapped, scale, s.width, out, false);
    out.preferredHeight = out.height;
    out.fits = lineBreak(s, scale, s.width, out, true);
    // The characters after tags are removed and missing ones replaced, which is what the lines'
    // character ranges index.
    out.chars.assign(m_text);
}

} // namespace engine
