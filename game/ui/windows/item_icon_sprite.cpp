/*
 * Turns an icon name from the tables into a sprite path. A few names map to item art through a
 * fixed list, and the rest are taken as file names under Art/UI. One form returns a new string and
 * the other refills the caller's.
 */
#include "game/ui/windows/item_icon_sprite.h"

#include <array>
#include <charconv>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "core/ui/ui_loading.h"
#include "engine/tween/tween_manager.h"
#include "game/ads/e_analytics.h"
#include "game/ads/game_ads_manager.h"
#include "game/ads/game_analytics.h"
#include "game/data/database/user_database_manager.h"
#include "game/data/economy/system_random.h"
#include "game/data/localization/game_text_extension.h"
#include "game/data/localization/string_helper.h"
#include "game/data/records/user_item_db.h"
#include "game/data/records/user_player_db.h"
#include "game/data/tables/game_table_manager.h"
#include "game/data/version/extension_helper.h"
#include "game/flow/msg/game_msg_manager.h"
#include "game/flow/msg/game_msgs.h"
#include "game/sound/game_sound_manager.h"
#include "game/ui/e_window.h"
#include "game/ui/game_ui_loading_manager.h"
#include "game/ui/window_create_data.h"
#include "game/ui/window_helper.h"
#include "game/ui/windows/window_support.h"

namespace tidalo {

using namespace window_support;

// iconName must not be a view into sprite, as sprite is overwritten before the name is appended.
void assignItemIconSprite(std::string& sprite, std::string_view iconName) {
    // These pairs match the ones in itemIconSprite; a change belongs in both, so that the two
    // forms keep giving the same path.
    static const std::pair<const char*, const char*> kIcons[] = {
        {"icon_coin", "Art/Items/Coin"},        {"icon_gem", "Art/Items/Gem"},
        {"icon_gem_many", "Art/Items/GemMany"}, {"icon_shield", "Art/Items/Shield"},
        {"icon_rocket", "Art/Items/Rocket"},
    };
    for (const auto& [name, path] : kIcons)
        if (iconName == name) {
            sprite.assign(path);
            return;
        }
    // A name not in the list is not checked: "icon_x" simply becomes "Art/UI/icon_x".
    sprite.assign("Art/UI/").append(iconName);
}

std::string itemIconSprite(const std::string& iconName) {
    static const std::pair<const char*, const char*> kIcons[] = {
        {"icon_coin", "Art/Items/Coin"},        {"icon_gem", "Art/Items/Gem"},
        {"icon_gem_many", "Art/Items/GemMany"}, {"icon_shield", "Art/Items/Shield"},
        {"icon_rocket", "Art/Items/Rocket"},
    };
    // Names are compared whole, so "icon_gem_many" is not caught by "icon_gem".
    for (const auto& [name, sprite] : kIcons)
        if (iconName == name) return sprite;
    return "Art/UI/" + iconName;
}

} // namespace tidalo
