/*
 * Serves fonts by name from a cache filled on first request; callers borrow the pointer, which
 * stays valid while the manager lives because entries are never removed.
 */
#include "game/data/localization/font_manager.h"

#include "core/console.h"

namespace tidalo {

const engine::Font* FontManager::getFont(std::string_view name) {
    if (auto it = m_fonts.find(name); it != m_fonts.end()) return it->second.get();
    std::optional<engine::Font> font = engine::Font::load(name);
    if (!font) {
        varnik::Console::warning("FontManager: no font {0}/{1}", path, name);
        return nullptr;
    }
    auto owned = std::make_unique<engine::Font>(std::move(*font));
    // Taken before the move empties owned; the font itself keeps its address.
    const engine::Font* loaded = owned.get();
    m_fonts.emplace(std::string(name), std::move(owned));
    return loaded;
}

} // namespace tidalo
