/*
 * Runs the chest offer from opening to payout. Opening fills the name, icon and count range from
 * the chest row in the create data, calls the pause hook and starts a pop-in. From there it leaves
 * one of two ways: a rewarded ad calls the reset hook and hands the grant to the base close as its
 * callback, while a plain close calls the resume hook. The flags for pending, granted and closing
 * are shared by both ways and keep them from overlapping.
 */
#include "game/ui/windows/ui_chest_window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/console.h"
#include "core/time/time_manager.h"
#include "engine/tween/ease.h"
#include "game/ads/e_analytics.h"
#include "game/ads/game_ads_manager.h"
#include "game/ads/game_analytics.h"
#include "game/data/database/user_database_manager.h"
#include "game/data/economy/probability_helper.h"
#include "game/data/localization/e_string.h"
#include "game/data/localization/game_text_extension.h"
#include "game/data/localization/string_helper.h"
#include "game/data/records/user_info_db.h"
#include "game/data/records/user_item_db.h"
#include "game/data/records/user_player_db.h"
#include "game/data/tables/game_table_manager.h"
#include "game/flow/msg/game_msg_manager.h"
#include "game/flow/msg/ui_msgs.h"
#include "game/sound/e_resource.h"
#include "game/sound/game_sound_manager.h"
#include "game/ui/e_window.h"
#include "game/ui/ui_build.h"
#include "game/ui/ui_game_window_event.h"
#include "game/ui/ui_sprites.h"
#include "game/ui/ui_strings.h"
#include "game/ui/window_helper.h"
#include "game/ui/windows/lobby_rewards.h"
#include "game/ui/windows/ui_acquire_toast_window.h"
#include "game/ui/windows/window_support.h"

namespace tidalo {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using namespace window_support;

void UIChestWindow::initialize(varnik::UIWindowCreateData* createData) {
    // Opened again from memory it starts over as a fresh one would.
    m_chestRow = nullptr;
    m_adPending = false;
    m_granted = false;
    m_closing = false;
    if (auto* data = dynamic_cast<UIChestWindowCreateData*>(createData)) m_chestRow = data->chestRow;
    if (const ChestRow* chest = m_chestRow) {
        setText(m_textChestName.get(), StringHelper::get(chest->nameId()));
        if (engine::Image* img = m_imgChestIcon.get()) uib::setSprite(*img, chest->iconName());
        // "<item> x<min>" or "<item> x<min> ~ <max>".
        m_buffer.clear();
        // With no item table or row the name is left out and the text starts at " x"; the counts
        // are still shown.
        if (const ItemRow* item =
                tables().itemTable() ? tables().itemTable()->getRow(chest->itemLinkId()) : nullptr)
            m_buffer.append(StringHelper::get(item->nameId()));
        m_buffer.append(" x");
        uib::appendGrouped(m_buffer, chest->minCount());
        if (chest->minCount() != chest->maxCount()) {
            m_buffer.append(" ~ ");
            uib::appendGrouped(m_buffer, chest->maxCount());
        }
        setText(m_textCount.get(), m_buffer);
    } else {
        // A missing row is only logged: the window still opens, and onAds then refuses to start,
        // which leaves closing.
        varnik::Console::error("UIChestWindow: opened without a chest row");
    }
    if (ChestWindowHooks::pause) ChestWindowHooks::pause();
    UIGameWindow::initialize(createData);
    startRoutine(coPop());
}

// Grows the frame from 0.8 to full scale over half a second of unscaled time. The frame is fetched
// again after each wait instead of being kept across it.
engine::Routine UIChestWindow::coPop() {
    float elapsed = 0;
    engine::RectTransform* frame = windowTransform();
    if (frame) frame->setLocalScale({0.8f, 0.8f, 1});
    while (elapsed < 0.5f) {
        co_await engine::nextFrame();
        elapsed += static_cast<float>(varnik::clampedUnscaledDeltaTime());
        // An eased share of 0.5 gives 0.8 + 0.2 * 0.5 = 0.9, and a share of 1 lands on 1.0.
        const float s = 0.8f + 0.2f * share(elapsed, 0, 0.5f, engine::Ease::OutBack);
        if (engine::RectTransform* f = windowTransform()) f->setLocalScale({s, s, 1});
    }
}

void UIChestWindow::onAds() {
    if (m_adPending || m_granted || m_closing || !m_chestRow) return;
    GameAdsManager* ads = GameAdsManager::instance();
    if (!ads) return;
    // Set before the call, so a callback that comes at once can clear it; set afterwards, it would
    // stay true and block both the ad and closing.
    m_adPending = true;
    engine::Ref<UIChestWindow> self(this);
    ads->showAds(eAdsSystem::OpenChest, [self](bool rewarded) {
        UIChestWindow* w = self.get();
        if (!w) return;
        w->m_adPending = false;
        // An ad that ends without a reward has only cleared the pending flag, so the player can
        // try again or close.
        if (!rewarded || w->m_granted) return;
        w->m_granted = true;
        // Keeps onClose from calling the resume hook for a chest that the reset hook is about to
        // take away.
        w->m_closing = true;
        const ChestRow* chest = w->m_chestRow;
        if (ChestWindowHooks::reset) ChestWindowHooks::reset();
        GameAnalytics::logEvent(eAnalyticsEvent::EventAds, eAnalyticsParameter::AdsReward,
                                chest->type() == eChest::PlayCount ? eAnalyticsParameterValue::AdsSilverChest
                                                                   : eAnalyticsParameterValue::AdsGoldChest);
        // The qualified call goes straight to the base close and skips the override below. The
        // callback captures the chest row and not the window, so the row has to stay valid until
        // it runs.
        w->UIGameWindow::onClose(
            [chest] {
                // The count is drawn here, once, and the grant that comes back is what the toast
                // shows.
                const RewardGrant g = LobbyRewards::grantChest(*chest, chest->getRandCount());
                std::string_view title;
                if (const ItemRow* item =
                        tables().itemTable() ? tables().itemTable()->getRow(chest->itemLinkId()) : nullptr;
                    item && item->nameId() > 0)
                    title = StringHelper::get(item->nameId());
                openAcquireToast(g, title);
            },
            0);
    });
}

// Ignored while an ad is pending, because the ad's callback still has to choose between payout and
// return. The back key and a touch outside end up here too.
void UIChestWindow::onClose() {
    if (m_closing || m_adPending) return;
    m_closing = true;
    if (ChestWindowHooks::resume) ChestWindowHooks::resume();
    UIGameWindow::onClose();
}

} // namespace tidalo
