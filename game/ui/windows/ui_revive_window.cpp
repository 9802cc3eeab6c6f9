/*
 * Handles the three ways on from a death, of which only the first to succeed counts, since each
 * sets m_done. Both revives post the Revive state and close the window; the coin one does so at
 * once, the advertisement one only when its callback reports a reward. Giving up closes the window
 * and opens the achievement window with the run's result. Each choice is logged to analytics under
 * its own label.
 */
#include "game/ui/windows/ui_revive_window.h"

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
#include "game/ui/windows/ui_result_achieve_window.h"
#include "game/ui/windows/window_support.h"

namespace tidalo {

using namespace window_support;

void UIReviveWindow::initialize(varnik::UIWindowCreateData* createData) {
    // Left set from an earlier opening, it would make all three choices do nothing.
    m_done = false;
    UIGameWindow::initialize(createData);
    setText(m_textReviveCost, count(tables().getConfigIntValue(eCommon::ReviveCost)));
}

void UIReviveWindow::onRevive() {
    if (m_done) return;
    UserItemDB* db = items();
    // Read from the same config value that initialize shows, so the price on the button is the
    // price charged.
    const int cost = tables().getConfigIntValue(eCommon::ReviveCost);
    // Refused before m_done is set, so the player can still take the advertisement or give up.
    if (!db || !db->isEnough(kCoin, cost)) {
        refuseNotEnoughCoin();
        return;
    }
    m_done = true;
    db->use(kCoin, cost);
    postState(eState::Revive);
    onClose();
    GameAnalytics::logEvent(analyticsNames().eventButtonRevive, analyticsNames().reviveButton, "CoinRevive");
}

void UIReviveWindow::onAdsRevive() {
    if (m_done) return;
    engine::Ref<UIReviveWindow> self(this);
    showAds(eAdsSystem::Revive, [self](bool rewarded) {
        UIReviveWindow* w = self.get();
        // m_done is set only on a reward, so an advertisement broken off leaves every choice open.
        // If another choice was made while it ran, the late reward is ignored and the run is not
        // revived.
        if (!rewarded || !w || w->m_done) return;
        w->m_done = true;
        postState(eState::Revive);
        w->onClose();
        GameAnalytics::logEvent(analyticsNames().eventAds, analyticsNames().adsReward, "AdsRevive");
        GameAnalytics::logEvent(analyticsNames().eventButtonRevive, analyticsNames().reviveButton,
                                "AdsRevive");
    });
}

void UIReviveWindow::onGiveUp() {
    if (m_done) return;
    m_done = true;
    onClose(
        [] {
            // The run is looked up when the callback runs, not at the press. With no current run
            // the create data keeps its default result.
            auto data = WindowHelper::createData<UIResultAchieveWindowCreateData>();
            // The windows read the run's figures only.
            if (RunGame* run = currentRunGame()) data->resultData = run->getScore();
            WindowHelper::openResultAchieveWindow<UIResultAchieveWindow>(data);
        },
        0);
    GameAnalytics::logEvent(analyticsNames().eventButtonRevive, analyticsNames().reviveButton, "GoResult");
}

} // namespace tidalo
