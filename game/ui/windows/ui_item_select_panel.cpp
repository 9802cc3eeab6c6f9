/*
 * Shows one item as a tile with its icon, chosen state and count. A click flips the choice if at
 * least one is owned, and refresh redraws the tile from that flag and the item records. Choosing
 * spends nothing here; only the number shown changes.
 */
#include "game/ui/windows/ui_item_select_panel.h"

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
#include "game/ui/windows/item_icon_sprite.h"
#include "game/ui/windows/window_support.h"

namespace tidalo {

using namespace window_support;

void UIItemSelectPanel::initialize() {
    // Each initialize starts unchosen. m_itemId has to be set before it, since the icon and the
    // count are both looked up by it.
    m_useItem = false;
    if (const ItemTable* table = tables().itemTable())
        if (const ItemRow* row = table->getRow(m_itemId))
            if (engine::Image* icon = m_itemIcon.get()) assignItemIconSprite(icon->sprite, row->iconName());
    refresh();
}

void UIItemSelectPanel::refresh() {
    const UserItemDB* db = items();
    const int owned = db ? db->getCount(m_itemId) : 0;
    // Chosen: the tick, the tinted tile and its rim; not chosen: none of them.
    if (engine::Image* check = m_checkIcon.get()) {
        check->color = m_useItem ? m_useColor : m_defaultColor;
        check->gameObject().setActive(m_useItem);
    }
    if (engine::Image* tile = m_tile.get()) tile->color = m_useItem ? m_chosenTileColor : m_tileColor;
    if (engine::GameObject* rim = m_chosenRim.get()) rim->setActive(m_useItem);
    // A chosen item is shown as already taken: with 3 owned the tile reads 3, and 2 once chosen.
    setText(m_textItemCount, count(m_useItem ? owned - 1 : owned));
}

void UIItemSelectPanel::onClick() {
    const UserItemDB* db = items();
    // The test holds for taking the choice back as well: with none owned, or no records, a click
    // changes nothing.
    if (!db || db->getCount(m_itemId) < 1) return;
    m_useItem = !m_useItem;
    refresh();
}

} // namespace tidalo
