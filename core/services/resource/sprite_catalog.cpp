/*
 * Looks a sprite up by scanning names linearly.
 */
#include "core/services/resource/sprite_catalog.h"

namespace varnik {

const Sprite* SpriteCatalog::getSprite(std::string_view spriteName) const {
    // Among duplicate names the earliest wins.
    for (const Sprite& s : m_sprites)
        if (s.name == spriteName) return &s;
    return nullptr;
}

} // namespace varnik
