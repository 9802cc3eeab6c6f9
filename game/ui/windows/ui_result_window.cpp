// Sections:
//   opening
//   the coin offer
//   leaving

#include "game/ui/windows/ui_result_window.h"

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
#include "game/ui/windows/leave_through_circle_fade.h"
#include "game/ui/windows/ui_result_ads_window.h"
#include "game/ui/windows/ui_run_game_window.h"
#include "game/ui/windows/window_support.h"

namespace tidalo {

using namespace window_support;

// ---------------------------------------------------------------- opening

void UIResultWindow::initialize(varnik::UIWindowCreateData* createData) {
    m_left = m_doubled = false;
    UIGameWindow::initialize(createData);
    if (auto* data = dynamic_cast<UIResultWindowCreateData*>(createData)) m_resultData = data->resultData;
    m_totalScore = m_resultData.score + m_resultData.extraScore;
    showObject(m_objAdsButton, m_multiple > 0);
    m_coin = static_cast<int>(std::ceil(static_cast<double>(m_totalScore) * 0.1));
    setText(m_textScore, count(m_totalScore));
    setText(m_textGem, count(m_resultData.gem));
    setText(m_textTotalCoin, count(m_coin));
    {
        char buffer[16] = {'x'};
        char* end = std::to_chars(buffer + 1, buffer + sizeof buffer, m_multiple).ptr;
        setText(m_textAdsMultiple, std::string_view(buffer, static_cast<size_t>(end - buffer)));
    }
    setText(m_textDistance, UIRunGameWindow::distanceText(static_cast<int>(m_resultData.distance)));
    const UserPlayerDB* db = players();
    const PlayerTable* playerTable = tables().playerTable();
    const PlayerRow* row = db && playerTable ? playerTable->getRow(db->curPlayerId()) : nullptr;
    if (row) setText(m_textFishName, StringHelper::get(row->nameId()));
    const PlayerAbilityTable* abilities = tables().playerAbilityTable();
    const PlayerAbilityRow* ability =
        db && abilities ? abilities->getRow(db->getAbilityId(db->curPlayerId())) : nullptr;
    const bool extra = ability && ability->abilityType() == eAbility::ResultCoinUp;
    if (engine::Text* t = m_textExtraScoreDesc.get()) {
        t->gameObject().setActive(extra);
        if (extra) {
            StringHelper::getInto(m_extraScoreText, eString::ExtraScore, m_resultData.extraScore);
            setText(m_textExtraScoreDesc, m_extraScoreText);
        }
    }
    refreshSkeleton();
    if (gameObject().activeInHierarchy()) startRoutine(coBlockOneFrame());
}

engine::Routine UIResultWindow::coBlockOneFrame() {
    setActiveScreenBlock(true);
    co_await engine::nextFrame();
    // The opening transition keeps its own block until it is over.
    if (!isRun(m_openWindowEventName)) setActiveScreenBlock(false);
}

void UIResultWindow::refreshSkeleton() {
    m_skeleton.reset();
    const UserPlayerDB* db = players();
    engine::RectTransform* area = m_rectSkeletonArea.get();
    if (!area) return;
    if (!db) {
        m_figures.hideAll();
        return;
    }
    m_skeleton = m_figures.show(*area, db->curPlayerId());
}

// ---------------------------------------------------------------- the coin offer

void UIResultWindow::onAdsCoinDouble() {
    if (m_left || m_doubled) return;
    engine::Ref<UIResultWindow> self(this);
    showAds(eAdsSystem::ResultCoin, [self](bool rewarded) {
        UIResultWindow* w = self.get();
        if (!rewarded || !w || w->m_left || w->m_doubled) return;
        w->m_doubled = true;
        w->m_coin *= w->m_multiple;
        setText(w->m_textTotalCoin, count(w->m_coin));
        showObject(w->m_objAdsButton, false);
    });
}

// ---------------------------------------------------------------- leaving

void UIResultWindow::onLobby() {
    leave(false);
}

void UIResultWindow::onRetry() {
    leave(true);
}

void UIResultWindow::leave(bool isRetry) {
    if (m_left) return;
    m_left = true;
    if (UserItemDB* db = items()) db->acquire(kCoin, m_coin);
    // The run that just ended feeds the score-kind chests.
    if (RunGame* run = currentRunGame()) run->setPrevScore(m_totalScore);
    showTouchAds();
    if (checkOpenResultAdsWindow(isRetry)) return;
    leaveThroughCircleFade(*this, isRetry ? eState::Retry : eState::Lobby);
}

void UIResultWindow::showTouchAds() {
    RunGame* run = currentRunGame();
    if (!run) return;
    const int touches = run->resultTouchCount();
    run->setResultTouchCount(touches + 1);
    if (touches < GameAnalytics::getLong(eRemoteConfig::ResultInterstitial)) return;
    showAds(eAdsSystem::ResultTouch, [](bool) {
        if (RunGame* r = currentRunGame()) r->setResultTouchCount(0);
    });
}

bool UIResultWindow::checkOpenResultAdsWindow(bool isRetry) {
    RunGame* run = currentRunGame();
    if (!run) return false;
    const int plays = run->playCountWithResultAds();
    if (const ResultAdProbTable* probs = tables().resultAdProbTable())
        for (const ResultAdProbRow& row : probs->rows())
            if (row.playCount() == plays) {
                if (row.probability() * 100 < static_cast<float>(SystemRandom::range(0, 100))) return false;
                break;
            }
    int reward = 0;
    if (const ResultAdCoinPoolTable* pools = tables().resultAdCoinPoolTable())
        for (const ResultAdCoinPoolRow& row : pools->rows())
            if (row.minScore() <= m_totalScore && m_totalScore <= row.maxScore()) {
                reward = row.pickCoinValue();
                break;
            }
    onClose(
        [isRetry, reward] {
            auto data = WindowHelper::createData<UIResultAdsWindowCreateData>();
            data->isRetry = isRetry;
            data->rewardCount = reward;
            WindowHelper::openResultAdsWindow<UIResultAdsWindow>(data);
        },
        0);
    run->setPlayCountWithResultAds(0);
    return true;
}

} // namespace tidalo
