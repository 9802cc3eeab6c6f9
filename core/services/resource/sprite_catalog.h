#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace varnik {

// A drawable image by name; the renderer draws sprites by name.
struct Sprite {
    std::string name;
    std::string path;
};

// A named list of sprites looked up by sprite name: what the resource manager asks before the
// resource store. The renderer's packed textures are engine::SpriteAtlas, which this is not.
class SpriteCatalog {
public:
    SpriteCatalog() = default;
    SpriteCatalog(std::string name, std::vector<Sprite> sprites)
        : m_name(std::move(name)), m_sprites(std::move(sprites)) {}

    const std::string& name() const { return m_name; }
    // The sprite of that name, or none.
    const Sprite* getSprite(std::string_view spriteName) const;

private:
    std::string m_name;
    std::vector<Sprite> m_sprites;
};

} // namespace varnik
