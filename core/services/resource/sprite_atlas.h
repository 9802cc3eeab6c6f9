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

// A packed set of sprites looked up by sprite name.
class SpriteAtlas {
public:
    SpriteAtlas() = default;
    SpriteAtlas(std::string name, std::vector<Sprite> sprites)
        : m_name(std::move(name)), m_sprites(std::move(sprites)) {}

    const std::string& name() const { return m_name; }
    const Sprite* getSprite(std::string_view spriteName) const {
        for (const Sprite& s : m_sprites)
            if (s.name == spriteName) return &s;
        return nullptr;
    }

private:
    std::string m_name;
    std::vector<Sprite> m_sprites;
};

} // namespace varnik
