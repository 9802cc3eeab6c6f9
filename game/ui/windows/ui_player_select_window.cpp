/*
 * Keeps one fish tile selected and the info panel on the same fish. Opening the window selects the
 * equipped fish, and every choice goes through selectIndex, which marks the tiles and hands the
 * chosen id to the panel. After a purchase, refresh rereads panel and tiles, while refreshItems
 * rereads the tiles alone.
 */
#include "game/ui/windows/ui_player_select_window.h"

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

void UIPlayerSelectWindow::initialize(varnik::UIWindowCreateData* createData) {
    // Opened again, the fish buttons start unselected at their own size, as new ones do.
    engine::TweenManager& tweens = engine::TweenManager::current();
    for (auto& ref : m_items)
        if (UIPlayerLayoutGroupItem* item = ref.get()) {
            // The tween is stopped before the scale is set, or it would go on and overwrite the
            // new value.
            tweens.killTweensOf(&item->transform());
            item->transform().setLocalScale({1, 1, 1});
        }
    UIGameWindow::initialize(createData);
    const UserPlayerDB* db = players();
    select(db ? db->curPlayerId() : 0);
    refreshItems();
}

void UIPlayerSelectWindow::select(int playerId) {
    // Fish ids are not positions in the list, so the tiles are searched. An id without a tile
    // leaves the selection unchanged.
    for (size_t i = 0; i < m_items.size(); ++i)
        if (UIPlayerLayoutGroupItem* item = m_items[i].get(); item && item->m_playerId == playerId) {
            selectIndex(static_cast<int>(i));
            return;
        }
}

void UIPlayerSelectWindow::selectIndex(int index) {
    // Choosing the selected tile again does nothing, so its tween does not restart and the figure
    // is not set up anew.
    if (index < 0 || index >= static_cast<int>(m_items.size()) || index == m_selectedIndex) return;
    m_selectedIndex = index;
    for (size_t i = 0; i < m_items.size(); ++i) {
        UIPlayerLayoutGroupItem* item = m_items[i].get();
        if (!item) continue;
        const bool chosen = static_cast<int>(i) == index;
        item->setSelected(chosen);
        if (chosen)
            if (UIPlayerSelectInfoPanel* info = m_infoPanel.get()) {
                // The id must be set before refresh, which reads everything by it.
                info->setData(item->m_playerId);
                info->refresh();
            }
    }
}

void UIPlayerSelectWindow::refresh() {
    if (UIPlayerSelectInfoPanel* info = m_infoPanel.get()) info->refresh();
    refreshItems();
}

void UIPlayerSelectWindow::refreshItems() {
    for (auto& ref : m_items)
        if (UIPlayerLayoutGroupItem* item = ref.get()) item->refreshOwned();
}

void UIPlayerSelectWindow::Dispose(bool disposing) {
    // Without this reset, opening again on the same fish would stop at the equal-index check in
    // selectIndex, and its tile would stay unselected.
    if (disposing) m_selectedIndex = -1;
    UIGameWindow::Dispose(disposing);
}

} // namespace tidalo
