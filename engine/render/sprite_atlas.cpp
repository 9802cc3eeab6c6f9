#include "engine/render/sprite_atlas.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <utility>

#include "engine/log.h"
#include "engine/platform.h"
#include "engine/resources.h"

namespace engine {

namespace {

// Empty pixels around every region, filled with its edge, so filtering never reads a neighbour.
constexpr int kBorder = 2;

// Doubles from 8 until it covers `pixels`: 3 gives 8, 100 gives 128, and 5000 stops at the limit
// of 1024.
int stepUp(float pixels) {
    int size = 8;
    while (size < pixels && size < SpriteAtlas::kMaxSpritePixels)
        size *= 2;
    return size;
}

} // namespace

SpriteAtlas::SpriteAtlas() {
    std::vector<uint8_t> white(8 * 8 * 4, 255);
    m_white = builtIn(8, 8, white);
    // Inset so that filtering at the region's edge stays white.
    const float du = 2.0f / kPageSize;
    m_white.u0 += du;
    m_white.v0 += du;
    m_white.u1 -= du;
    m_white.v1 -= du;
    m_white.opaque = true;

    constexpr int dot = 64;
    std::vector<uint8_t> soft(dot * dot * 4);
    for (int y = 0; y < dot; ++y) {
        for (int x = 0; x < dot; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f) / dot * 2 - 1;
            const float dy = (static_cast<float>(y) + 0.5f) / dot * 2 - 1;
            const float r = std::sqrt(dx * dx + dy * dy);
            const float a = std::clamp(1 - r, 0.0f, 1.0f);
            const auto v = static_cast<uint8_t>(std::lround(a * a * (3 - 2 * a) * 255));
            uint8_t* p = &soft[static_cast<size_t>((y * dot + x) * 4)];
            p[0] = p[1] = p[2] = p[3] = v; // premultiplied white
        }
    }
    m_softDot = builtIn(dot, dot, soft);

    std::vector<uint8_t> magenta(8 * 8 * 4);
    for (size_t i = 0; i < magenta.size(); i += 4) {
        magenta[i] = 255;
        magenta[i + 1] = 0;
        magenta[i + 2] = 255;
        magenta[i + 3] = 255;
    }
    m_placeholder = builtIn(8, 8, magenta);
    m_placeholder.placeholder = true;
    m_placeholder.opaque = true;
}

SpriteAtlas::~SpriteAtlas() = default;

AtlasRegion SpriteAtlas::builtIn(int width, int height, const std::vector<uint8_t>& rgba) {
    AtlasRegion r;
    int x = 0, y = 0;
    allocate(width, height, r.page, x, y);
    stage(r.page, x, y, width, height, rgba.data(), width * 4);
    r.u0 = static_cast<float>(x) / kPageSize;
    r.v0 = static_cast<float>(y) / kPageSize;
    r.u1 = static_cast<float>(x + width) / kPageSize;
    r.v1 = static_cast<float>(y + height) / kPageSize;
    r.width = width;
    r.height = height;
    return r;
}

const AtlasRegion& SpriteAtlas::region(std::string_view path, float pixelWidth, float pixelHeight) {
    auto it = m_sprites.find(path);
    if (it == m_sprites.end()) it = m_sprites.emplace(std::string(path), Entry{}).first;
    Entry& e = it->second;
    if (e.failed) return m_placeholder;
    // Rasterised with its longer side at the power of two the screen asks for; the picture keeps
    // its own proportions (a squashed or stretched quad does not change what is rasterised). A
    // listed sprite gets its planned size at once, so that it does not grow through the smaller.
    const float longest = std::max(std::fabs(pixelWidth), std::fabs(pixelHeight));
    if (m_screenHeight > 0) e.largest = std::max(e.largest, longest / static_cast<float>(m_screenHeight));
    const int size = std::max(stepUp(longest), e.planned);
    if (e.size >= size) return e.region;
    return grow(*it, size) ? e.region : m_placeholder;
}

bool SpriteAtlas::grow(Sprite& sprite, int size) {
    Entry& e = sprite.second;
    if (e.failed) return false;
    if (e.size >= size) return true;
    AtlasRegion fresh;
    if (!rasterise(sprite.first, size, size, fresh)) {
        e.failed = true;
        return false;
    }
    e.region = fresh;
    e.size = size;
    return true;
}

void SpriteAtlas::prepare(int screenHeight) {
    if (!m_listRead) readList();
    if (screenHeight > m_screenHeight) plan(screenHeight);
    // The first frame draws what it needs and no more, so that it comes soon.
    if (m_frames++ == 0) return;
    long pixels = 0;
    for (; pixels < kPreparedPixelsPerFrame && m_nextListed < m_listed.size(); ++m_nextListed) {
        Sprite& sprite = *m_listed[m_nextListed];
        if (sprite.second.failed || sprite.second.size >= sprite.second.planned) continue;
        // Counted at its planned square: what the rasteriser works over is about that.
        pixels += static_cast<long>(sprite.second.planned) * sprite.second.planned;
        grow(sprite, sprite.second.planned);
    }
}

size_t SpriteAtlas::unprepared() const {
    return static_cast<size_t>(std::count_if(m_listed.begin(), m_listed.end(), [](const Sprite* s) {
        return !s->second.failed && s->second.size < s->second.planned;
    }));
}

void SpriteAtlas::readList() {
    m_listRead = true;
    const std::filesystem::path file = Resources::root() / kSizesResource;
    const std::optional<std::string> text = readFile(file);
    if (!text) return; // no list: every sprite is rasterised when first drawn
    std::string_view rest = *text;
    int lineNumber = 0;
    while (!rest.empty()) {
        const size_t end = std::min(rest.find('\n'), rest.size());
        std::string_view line = rest.substr(0, end);
        rest.remove_prefix(std::min(end + 1, rest.size()));
        ++lineNumber;
        if (const size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back())))
            line.remove_suffix(1);
        while (!line.empty() && std::isspace(static_cast<unsigned char>(line.front())))
            line.remove_prefix(1);
        if (line.empty()) continue;
        const size_t space = line.find_first_of(" \t");
        float share = 0;
        const std::string_view path = line.substr(0, space);
        const std::string_view number = space == std::string_view::npos
                                            ? std::string_view{}
                                            : line.substr(line.find_first_not_of(" \t", space));
        const auto parsed = std::from_chars(number.data(), number.data() + number.size(), share);
        if (number.empty() || parsed.ec != std::errc{} || parsed.ptr != number.data() + number.size() ||
            !(share > 0) || !Resources::isSafePath(path)) {
            Log::error(file.string() + ":" + std::to_string(lineNumber) +
                       ": expected a sprite path and a share of "
                       "the screen's height; line skipped");
            continue;
        }
        auto it = m_sprites.find(path);
        if (it == m_sprites.end()) {
            it = m_sprites.emplace(std::string(path), Entry{}).first;
            m_listed.push_back(&*it);
        }
        it->second.listed = std::max(it->second.listed, share);
    }
}

void SpriteAtlas::plan(int screenHeight) {
    m_screenHeight = screenHeight;
    for (Sprite* s : m_listed)
        // A hair under the product, so that a share written from exactly 64 pixels plans 64.
        s->second.planned = stepUp(s->second.listed * static_cast<float>(screenHeight) * 0.9999f);
    // A folder's sprites (sky, terrain, hazards) are drawn together, so they go in together and
    // tend to share a page, saving batches; within a folder the largest first packs tightest.
    const auto folder = [](const std::string& path) {
        const size_t first = path.find('/');
        const size_t second = first == std::string::npos ? first : path.find('/', first + 1);
        return std::string_view(path).substr(0, second == std::string::npos ? first : second);
    };
    std::stable_sort(m_listed.begin(), m_listed.end(), [&](const Sprite* a, const Sprite* b) {
        const std::string_view fa = folder(a->first), fb = folder(b->first);
        return fa != fb ? fa < fb : a->second.planned > b->second.planned;
    });
    m_nextListed = 0;
}

std::string SpriteAtlas::sizesText() const {
    std::string out;
    char number[32];
    for (const auto& [path, e] : m_sprites) {
        const float share = std::max(e.largest, e.listed);
        if (e.failed || share <= 0) continue;
        const auto written = std::to_chars(number, number + sizeof number, share);
        out += path;
        out += ' ';
        out.append(number, written.ptr);
        out += '\n';
    }
    return out;
}

bool SpriteAtlas::rasterise(const std::string& path, int width, int height, AtlasRegion& out) {
    if (!Resources::isSafePath(path)) {
        Log::error("Sprite '" + path + "': not a resource path; drawn as a placeholder");
        return false;
    }
    const std::string file = (Resources::root() / (path + ".svg")).string();
    const std::optional<std::string> text = readFile(file);
    if (!text) {
        Log::error("Sprite '" + path + "': cannot open " + file + "; drawn as a placeholder");
        return false;
    }
    // What is plainly no SVG never reaches the rasteriser.
    if (text->find("<svg") == std::string::npos) {
        Log::error("Sprite '" + path + "': " + file + " is not an SVG; drawn as a placeholder");
        return false;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(text->data(), static_cast<int>(text->size()));
    SDL_Surface* raw = rw ? IMG_LoadSizedSVG_RW(rw, width, height) : nullptr;
    if (rw) SDL_RWclose(rw);
    SDL_Surface* surface = raw ? SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    if (raw) SDL_FreeSurface(raw);
    if (!surface || surface->w <= 0 || surface->h <= 0) {
        if (surface) SDL_FreeSurface(surface);
        Log::error("Sprite '" + path + "': " + file + " is not a readable SVG; drawn as a placeholder");
        return false;
    }
    // Premultiplied, so that filtering and blending never show dark fringes.
    SDL_LockSurface(surface);
    auto* pixels = static_cast<uint8_t*>(surface->pixels);
    bool opaque = true;
    for (int y = 0; y < surface->h; ++y) {
        uint8_t* row = pixels + static_cast<ptrdiff_t>(y) * surface->pitch;
        for (int x = 0; x < surface->w; ++x) {
            uint8_t* p = row + x * 4;
            const unsigned a = p[3];
            opaque = opaque && a == 255;
            p[0] = static_cast<uint8_t>((p[0] * a + 127) / 255);
            p[1] = static_cast<uint8_t>((p[1] * a + 127) / 255);
            p[2] = static_cast<uint8_t>((p[2] * a + 127) / 255);
        }
    }
    uint32_t page = 0;
    int x = 0, y = 0;
    const bool placed = allocate(surface->w, surface->h, page, x, y);
    if (placed) stage(page, x, y, surface->w, surface->h, pixels, surface->pitch);
    out.page = page;
    // Half a texel in, so that linear filtering stays inside the region.
    out.u0 = (static_cast<float>(x) + 0.5f) / kPageSize;
    out.v0 = (static_cast<float>(y) + 0.5f) / kPageSize;
    out.u1 = (static_cast<float>(x + surface->w) - 0.5f) / kPageSize;
    out.v1 = (static_cast<float>(y + surface->h) - 0.5f) / kPageSize;
    out.width = surface->w;
    out.height = surface->h;
    out.opaque = opaque;
    SDL_UnlockSurface(surface);
    SDL_FreeSurface(surface);
    if (!placed) {
        Log::error("Sprite '" + path + "': too large for the atlas; drawn as a placeholder");
        return false;
    }
    ++m_rasterisations;
    return true;
}

bool SpriteAtlas::allocate(int width, int height, uint32_t& page, int& x, int& y) {
    const int w = width + 2 * kBorder, h = height + 2 * kBorder;
    if (w > kPageSize || h > kPageSize) return false;
    // The first page with room, and on it the place where the picture's top stays lowest (the
    // leftmost of equal ones): pages fill in order, so what is drawn together tends to share one.
    int bestTop = kPageSize + 1;
    size_t bestPage = 0, bestNode = 0;
    int bestY = 0;
    for (size_t p = 0; p < m_packing.size() && bestTop > kPageSize; ++p) {
        const std::vector<Skyline>& nodes = m_packing[p].skyline;
        for (size_t i = 0; i < nodes.size(); ++i) {
            if (nodes[i].x + w > kPageSize) break;
            int top = 0;
            for (size_t j = i; j < nodes.size() && nodes[j].x < nodes[i].x + w; ++j)
                top = std::max(top, nodes[j].y);
            if (top + h <= kPageSize && top + h < bestTop) {
                bestTop = top + h;
                bestPage = p;
                bestNode = i;
                bestY = top;
            }
        }
    }
    if (bestTop > kPageSize) {
        m_packing.push_back({{{0, 0}}});
        return allocate(width, height, page, x, y);
    }
    // The picture's top becomes the skyline over its width; the nodes it covers go, the one it
    // covers in part keeps the rest.
    std::vector<Skyline>& nodes = m_packing[bestPage].skyline;
    const int left = nodes[bestNode].x, right = left + w;
    size_t end = bestNode;
    while (end < nodes.size() && nodes[end].x < right)
        ++end;
    const int restY = nodes[end - 1].y;
    nodes.erase(nodes.begin() + static_cast<ptrdiff_t>(bestNode),
                nodes.begin() + static_cast<ptrdiff_t>(end));
    auto at = nodes.insert(nodes.begin() + static_cast<ptrdiff_t>(bestNode), Skyline{left, bestTop});
    if (right < kPageSize && (at + 1 == nodes.end() || (at + 1)->x > right))
        nodes.insert(at + 1, Skyline{right, restY});
    // Neighbours at one height are one node.
    for (size_t i = 1; i < nodes.size();) {
        if (nodes[i].y == nodes[i - 1].y) {
            nodes.erase(nodes.begin() + static_cast<ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    page = static_cast<uint32_t>(bestPage);
    x = left + kBorder;
    y = bestY + kBorder;
    return true;
}

void SpriteAtlas::stage(uint32_t page, int x, int y, int width, int height, const uint8_t* rgba, int pitch) {
    // The picture and its edge pixels repeated into the border, as one block of rows.
    const int w = width + 2 * kBorder, h = height + 2 * kBorder;
    const size_t offset = m_staging.size();
    m_staging.resize(offset + static_cast<size_t>(w) * h * 4);
    uint8_t* dst = m_staging.data() + offset;
    for (int py = -kBorder; py < height + kBorder; ++py) {
        const uint8_t* row = rgba + static_cast<ptrdiff_t>(std::clamp(py, 0, height - 1)) * pitch;
        for (int px = -kBorder; px < width + kBorder; ++px, dst += 4) {
            const uint8_t* src = row + std::clamp(px, 0, width - 1) * 4;
            dst[0] = src[0];
            dst[1] = src[1];
            dst[2] = src[2];
            dst[3] = src[3];
        }
    }
    m_uploads.push_back({page, x - kBorder, y - kBorder, w, h, offset});
}

void SpriteAtlas::clearUploads() {
    m_uploads.clear();
    // A few sprites' worth is kept for the next one; what a scene's load needed is given back.
    constexpr size_t kKeptStaging = size_t{1} << 20;
    if (m_staging.capacity() > kKeptStaging) {
        std::vector<uint8_t>().swap(m_staging);
    } else {
        m_staging.clear();
    }
}

} // namespace engine
