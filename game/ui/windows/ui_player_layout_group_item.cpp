/*
 * Draws one fish tile in two separate passes, one for selection and one for ownership. Selection
 * animates the scale and switches the panel colour and outline. The ownership pass asks BadgeRules
 * for the offer on m_playerId and shows a lock and price only while the fish is not owned, so
 * either pass can run without disturbing the other.
 */
#include "game/ui/windows/ui_player_layout_group_item.h"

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
#include "game/data/economy/badge_rules.h"
#include "game/data/economy/coin_rules.h"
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
#include "game/ui/ui_build.h"
#include "game/ui/window_create_data.h"
#include "game/ui/window_helper.h"
#include "game/ui/windows/window_support.h"

namespace tidalo {

using namespace window_support;

void UIPlayerLayoutGroupItem::setSelected(bool selected) {
    engine::TweenManager& tweens = engine::TweenManager::current();
    // The earlier scale tween goes first, or a quick select and unselect would leave two tweens
    // writing the same scale. Both new tweens name the transform as their target so that this call
    // finds them.
    tweens.killTweensOf(&transform());
    if (selected)
        tweens.scale(transform(), {1.1f, 1.1f, 1}, 0.2f)
            .setEase(engine::Ease::OutBack)
            .setUpdate(true)
            .setTarget(&transform());
    else
        tweens.scale(transform(), {1, 1, 1}, 0.15f)
            .setEase(engine::Ease::Linear)
            .setUpdate(true)
            .setTarget(&transform());
    if (engine::Image* panel = m_imgPanel.get()) panel->color = selected ? m_selectColor : m_unselectColor;
    showObject(m_objOutline, selected);
}

void UIPlayerLayoutGroupItem::refreshOwned() {
    const UserPlayerDB* db = players();
    const UserItemDB* wallet = items();
    if (!db) return;
    const BadgeRules::FishOffer offer =
        BadgeRules::offerOf(*db, tables().playerTable(), tables().playerAbilityTable(), m_playerId);
    showObject(m_objLock, !offer.owned);
    if (offer.owned) return;
    // A missing item record counts as 0 coins.
    m_affordable = BadgeRules::canBuy(offer, wallet ? wallet->getCount(kCoinItemId) : 0);
    // appendGrouped adds to the end of the string, so without the clear the new price would follow
    // the old one.
    m_priceText.clear();
    uib::appendGrouped(m_priceText, offer.price);
    setText(m_textPrice, m_priceText);
    if (engine::Image* pill = m_imgPricePill.get())
        pill->color = m_affordable ? m_priceColor : m_priceShortColor;
    if (engine::Text* t = m_textPrice.get())
        t->color = m_affordable ? m_priceTextColor : m_priceShortTextColor;
}

bool UIPlayerLayoutGroupItem::showsLock() const {
    // Reads the lock's own flag, so the answer does not depend on whether the objects around it
    // are active. A lock not wired yet gives false.
    const engine::GameObject* lock = m_objLock.get();
    return lock && lock->activeSelf();
}

} // namespace tidalo
