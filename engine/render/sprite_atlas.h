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
//
// The pages live only on the GPU: a rasterised picture waits, with its border, in a staging buffer
// until the renderer takes it (`uploads`, then `clearUploads`), and no CPU copy of a page is kept.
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

    // Pages made so far; each is `kPageSize` square and starts with no defined pixels: only placed
    // pictures and their borders are ever sampled.
    uint32_t pageCount() const { return static_cast<uint32_t>(m_packing.size()); }
    // A picture placed since the renderer last took them: `width` × `height` pixels (its border
    // included) for page `page` at (x, y), rows from the top, at `offset` in `stagedPixels()`.
    struct Upload {
        uint32_t page = 0;
        int x = 0, y = 0, width = 0, height = 0;
        size_t offset = 0;
    };
    const std::vector<Upload>& uploads() const { return m_uploads; }
    const uint8_t* stagedPixels() const { return m_staging.data(); }
    // The renderer has sent every upload: the staging buffer is emptied, and let go when a burst of
    // new sprites (a scene's load) made it large, so it does not hold memory between loads.
    void clearUploads();

    // Sprites the game is known to draw, each with the largest size it is drawn at as a share of
    // the screen's height (lines "Art/Sky/Ray 1.07"; '#' starts a comment). The atlas rasterises
    // them at that size ahead of need, from the second frame on, so that a later frame sends
    // nothing to the GPU and no sprite leaves a smaller copy behind when it grows. A frame prepares
    // about `kPreparedPixelsPerFrame` (at least one sprite), so that no frame of the intro stalls.
    static constexpr const char* kSizesResource = "Art/SpriteSizes.txt";
    static constexpr long kPreparedPixelsPerFrame = 512 * 512;
    // Called once a frame before any region, with the height of the frame being drawn. Reads the
    // list on its first call; a taller screen plans every listed sprite larger.
    void prepare(int screenHeight);
    // Listed sprites not yet rasterised at their planned size.
    size_t unprepared() const;
    // The largest size every sprite was asked for since the atlas was made, in the list's format,
    // sorted by path: what a tool writes to the list after playing the game.
    std::string sizesText() const;

    // Sprites rasterised so far (a re-rasterisation to a larger size counts again).
    long rasterisations() const { return m_rasterisations; }
    size_t spriteCount() const { return m_sprites.size(); }

private:
    struct Entry {
        AtlasRegion region;
        int size = 0;      // the power of two it was asked for (the rasteriser may round its output)
        int planned = 0;   // the power of two the list plans for it at this screen height
        float listed = 0;  // its share of the screen's height in the list
        float largest = 0; // the largest share it has been asked for
        bool failed = false;
    };
    using Sprite = std::pair<const std::string, Entry>;
    // A page's used part seen from below: from `x` to the next node's x (or the page's edge) it
    // is filled up to `y`.
    struct Skyline {
        int x = 0, y = 0;
    };
    struct Page {
        std::vector<Skyline> skyline;
    };

    bool rasterise(const std::string& path, int width, int height, AtlasRegion& out);
    // Rasterises `sprite` at `size` unless it has that already; false when it cannot be read.
    bool grow(Sprite& sprite, int size);
    void readList();
    void plan(int screenHeight);
    // Finds room for `width` × `height` pixels (plus a border), lowest first; adds a page when
    // none has room.
    bool allocate(int width, int height, uint32_t& page, int& x, int& y);
    void stage(uint32_t page, int x, int y, int width, int height, const uint8_t* rgba, int pitch);
    AtlasRegion builtIn(int width, int height, const std::vector<uint8_t>& rgba);

    std::vector<Page> m_packing;
    std::vector<Upload> m_uploads;
    std::vector<uint8_t> m_staging;
    std::map<std::string, Entry, std::less<>> m_sprites;
    AtlasRegion m_white, m_softDot, m_placeholder;
    long m_rasterisations = 0;
    // The listed sprites, largest planned first, and how far preparing has got.
    std::vector<Sprite*> m_listed;
    size_t m_nextListed = 0;
    bool m_listRead = false;
    int m_screenHeight = 0;
    long m_frames = 0;
};

} // namespace engine
