#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/screen_mesh.h"

namespace engine {

// Where a sprite sits in the atlas: the page and its texture coordinates (v grows downwards, rows
// from the top as the pages are stored).
struct AtlasRegion {
    uint32_t page = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    int width = 0, height = 0; // pixels it was rasterised at
    bool placeholder = false;  // the file was missing or could not be read
    bool opaque = false;       // every pixel fully opaque: drawn plainly, it hides what is behind
};

// Sprites of the resource store ("Art/Fish/Sprat/Body" is resources/Art/Fish/Sprat/Body.svg),
// rasterised on the CPU at the size the screen needs and packed into square pages whose pixels are
// premultiplied RGBA. Sizes step in powers of two and only grow, so a sprite is rasterised again only
// when the screen needs it larger than it has it, and a steady scene re-uploads nothing. A missing or
// malformed file gets the magenta placeholder and is logged once with its path.
class SpriteAtlas {
public:
    static constexpr int kPageSize = 2048;
    static constexpr int kMaxSpritePixels = 1024;

    SpriteAtlas();
    ~SpriteAtlas();
    SpriteAtlas(const SpriteAtlas&) = delete;
    SpriteAtlas& operator=(const SpriteAtlas&) = delete;

    // The region of `path` for a sprite drawn `pixelWidth` × `pixelHeight` on screen: the picture
    // in its own proportions with its longer side at least the longer of the two.
    const AtlasRegion& region(std::string_view path, float pixelWidth, float pixelHeight);
    // Built-in regions: plain white (untextured geometry), a soft round dot (particles) and the
    // magenta placeholder.
    const AtlasRegion& white() const { return m_white; }
    const AtlasRegion& softDot() const { return m_softDot; }
    const AtlasRegion& placeholder() const { return m_placeholder; }

    // Pages as premultiplied RGBA; `version` grows whenever a page's pixels change.
    const std::vector<CpuImage>& pages() const { return m_pages; }
    // The part of page `page` changed since the last call (x, y, width, height; width 0 when none),
    // so that only that part is sent to the GPU.
    struct Dirty {
        int x = 0, y = 0, width = 0, height = 0;
    };
    Dirty takeDirty(uint32_t page);

    // Sprites rasterised so far (a re-rasterisation to a larger size counts again).
    long rasterisations() const { return m_rasterisations; }
    size_t spriteCount() const { return m_sprites.size(); }

private:
    struct Entry {
        AtlasRegion region;
        int size = 0; // the power of two it was asked for (the rasteriser may round its output)
        bool failed = false;
    };
    struct Shelf {
        int y = 0, height = 0, x = 0;
    };
    struct Page {
        std::vector<Shelf> shelves;
        int nextShelfY = 0;
    };

    bool rasterise(const std::string& path, int width, int height, AtlasRegion& out);
    // Finds room for `width` × `height` pixels (plus a border); adds a page when all are full.
    bool allocate(int width, int height, uint32_t& page, int& x, int& y);
    void blit(uint32_t page, int x, int y, int width, int height, const uint8_t* rgba, int pitch);
    AtlasRegion builtIn(int width, int height, const std::vector<uint8_t>& rgba);

    std::vector<CpuImage> m_pages;
    std::vector<Page> m_packing;
    std::vector<Dirty> m_dirty;
    std::map<std::string, Entry, std::less<>> m_sprites;
    AtlasRegion m_white, m_softDot, m_placeholder;
    long m_rasterisations = 0;
};

} // namespace engine
