#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/math.h"
#include "engine/render/screen_mesh.h"
#include "engine/ui/text.h"

namespace engine {

// One font face opened twice: by the shaper (exact, size-independent advances in font units) and
// by the rasteriser (glyph bitmaps at a pixel size).
class FontFace {
public:
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // None when the file cannot be read as a font.
    static std::unique_ptr<FontFace> open(const std::filesystem::path& path, int index);

    const std::filesystem::path& path() const { return m_path; }
    int index() const { return m_index; }
    bool hasGlyph(char32_t codepoint) const;
    float unitsPerEm() const { return m_upem; }
    float ascender() const { return m_ascender; }   // font units, positive
    float descender() const { return m_descender; } // font units, negative
    float lineGap() const { return m_lineGap; }

    struct ShapedGlyph {
        uint32_t glyph;
        uint32_t cluster; // index of the first codepoint of its cluster in the shaped range
        float advance;    // font units
        float offsetX, offsetY;
    };
    // Shapes codepoints [start, start + count) of `text` (the rest is context) into `out`.
    void shape(const std::u32string& text, size_t start, size_t count, std::vector<ShapedGlyph>& out);

    struct Bitmap {
        int width = 0, height = 0;
        int left = 0, top = 0; // pixels from the pen position to the bitmap's left and top edge
        const uint8_t* pixels = nullptr;
        int pitch = 0;
    };
    // Renders one glyph at `pixelSize`; false when the face cannot render it.
    bool render(uint32_t glyph, int pixelSize, Bitmap& out);

private:
    FontFace() = default;
    std::filesystem::path m_path;
    int m_index = 0;
    float m_upem = 1000, m_ascender = 800, m_descender = -200, m_lineGap = 0;
    void* m_ftFace = nullptr; // FT_Face
    void* m_hbFont = nullptr; // hb_font_t*
    void* m_hbBuffer = nullptr;
    int m_pixelSize = 0;
};

// Where one rendered glyph sits in the glyph atlas.
struct GlyphSlot {
    const CpuImage* page = nullptr;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    int width = 0, height = 0, left = 0, top = 0; // pixels
};

// A glyph of a laid-out text, in the text rectangle's coordinates (origin at its bottom-left,
// y up, canvas units).
struct LaidGlyph {
    float x0, y0, x1, y1;
    float u0, v0, u1, v1;
    const CpuImage* page;
    Color color;
};

// What a text layout needs to know about its text component.
struct TextSettings {
    std::string_view text;
    std::string_view font;
    int fontSize = 40;
    Color color = Color::white();
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool richText = true;
    bool wrap = true;      // horizontal overflow: wrap at the rectangle's width
    bool truncate = false; // vertical overflow: lines that do not fit are dropped
    float lineSpacing = 1;
    bool bestFit = false;
    int minSize = 10, maxSize = 40;
    float width = 0, height = 0; // the rectangle
    float pixelScale = 1;        // screen pixels per canvas unit (glyph bitmaps are made at that size)
};

struct TextLayout {
    std::vector<LaidGlyph> glyphs;
    int lineCount = 0;
    float width = 0;  // widest line
    float height = 0; // all lines
    int usedSize = 0; // font size after best fit
    bool fits = true;
    // The size the text would like: its widest unwrapped line, and the height at the given width.
    float preferredWidth = 0;
    float preferredHeight = 0;
    struct Line {
        float left, baseline, width;
        int firstGlyph, glyphCount; // into `glyphs`
        int firstChar, charCount;   // into `chars`
    };
    std::vector<Line> lines;
    // The text as drawn (tags removed), one codepoint each.
    std::u32string chars;
};

// Fonts, shaping, line breaking and the glyph atlas: one per engine, shared by every text.
class FontEngine {
public:
    FontEngine();
    ~FontEngine();
    FontEngine(const FontEngine&) = delete;
    FontEngine& operator=(const FontEngine&) = delete;

    static FontEngine& current();

    // Lays `settings` out into `out` (its vectors keep their capacity).
    void layout(const TextSettings& settings, TextLayout& out);

    // The faces a font resource draws with, most preferred first, then the shared fallback faces.
    // Empty when neither the font nor any fallback can be opened.
    const std::vector<FontFace*>& chain(std::string_view fontName);

    const std::vector<std::unique_ptr<CpuImage>>& pages() const { return m_pages; }
    size_t cachedGlyphCount() const { return m_slots.size(); }

    // Name of the font resource whose faces stand behind every font ("Font/Fallback").
    static constexpr const char* kFallbackFont = "Fallback";
    static constexpr int kPageSize = 1024;
    // What a character no face has draws as.
    static constexpr char32_t kFallbackGlyph = 0x25A1;

private:
    struct Span {
        Color color;
        bool hasColor;
        float size;
    };
    struct Run {
        size_t start, count;
        FontFace* face;
        uint16_t span;
    };
    struct Cluster {
        size_t glyphBegin, glyphEnd; // into m_shaped
        float width;
    };

    FontFace* openFace(const std::filesystem::path& path, int index);
    void addPage();
    const GlyphSlot* slot(FontFace& face, uint32_t glyph, int pixelSize);
    void parse(const TextSettings& s);
    void itemize(const std::vector<FontFace*>& faces);
    void shapeRuns(float sizeScale);
    void findBreaks();
    bool lineBreak(const TextSettings& s, float sizeScale, float maxWidth, TextLayout& out, bool emit);

    std::vector<std::unique_ptr<FontFace>> m_faces;
    // Found by the name's view, so a layout looks its font up without making a string.
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const noexcept {
            return std::hash<std::string_view>{}(name);
        }
    };
    std::unordered_map<std::string, std::vector<FontFace*>, NameHash, std::equal_to<>> m_chains;
    std::unordered_map<uint64_t, GlyphSlot> m_slots;
    std::vector<std::unique_ptr<CpuImage>> m_pages;
    int m_shelfX = 0, m_shelfY = 0, m_shelfHeight = 0;

    // Scratch space of one layout, kept between calls so steady layouts do not allocate.
    std::u32string m_text;
    std::vector<uint16_t> m_spanOf;
    std::vector<Span> m_spans;
    std::vector<Run> m_runs;
    std::vector<FontFace::ShapedGlyph> m_shaped;
    std::vector<FontFace*> m_glyphFace;
    std::vector<uint16_t> m_glyphSpan;
    std::vector<float> m_advance;     // per codepoint: advance of the cluster starting there, else 0
    std::vector<uint8_t> m_breakable; // per codepoint: 1 = a line may start here, 2 = must, 3 = may
                                      // when no 1 fits (inside a katakana word)
    std::vector<int> m_glyphStart;    // per codepoint: first shaped glyph of its cluster, or -1
    std::vector<int> m_glyphEnd;
    std::vector<int> m_thaiBreaks;
    std::vector<wchar_t> m_wide;
    void* m_thaiBreaker = nullptr;
};

} // namespace engine
