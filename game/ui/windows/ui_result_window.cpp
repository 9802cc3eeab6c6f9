// Sections:
//   opening
//   the coin offer
//   leaving

#include "game/ui/windows/ui_result_window.h"

#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/ui/ui_loading.h"
#include "engine/tween/tween_manager.h"
#include "game/ads/e_analytics.h"
#include "game/ads/game_ads_manager.h"
#include "game/ads/game_ads_policy.h"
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
    // Cleared so that a window opened again can be left, and its coins multiplied, once more.
    m_left = m_doubled = false;
    UIGameWindow::initialize(createData);
    // Below 0 means that no earlier best was handed over. A handed-over best of 0 is a real value,
    // so a first run does not fall into the lookup below.
    float previousBest = -1;
    if (auto* data = dynamic_cast<UIResultWindowCreateData*>(createData)) {
        m_resultData = data->resultData;
        previousBest = data->previousBestDistance;
    }
    m_totalScore = m_resultData.score + m_resultData.extraScore;
    showObject(m_objAdsButton, m_multiple > 0);
    // Only worked out and shown here. The coins are paid in leave, so the advertisement can still
    // raise the amount until then.
    m_coin = CoinRules::resultCoins(m_totalScore);
    setText(m_textScore, count(m_totalScore));
    setText(m_textGem, count(m_resultData.gem));
    setText(m_textTotalCoin, count(m_coin));
    {
        // The 'x' stays in front and to_chars writes behind it, so 2 gives "x2". The 15 characters
        // left are enough for a 32-bit int, which needs 11 at most. No terminator is written,
        // hence the explicit length below.
        char buffer[16] = {'x'};
        char* end = std::to_chars(buffer + 1, buffer + sizeof buffer, m_multiple).ptr;
        setText(m_textAdsMultiple, std::string_view(buffer, static_cast<size_t>(end - buffer)));
    }
    // The cast cuts the fraction: a run of 87.9 reads "87m".
    setText(m_textDistance, UIRunGameWindow::distanceText(static_cast<int>(m_resultData.distance)));
    const UserPlayerDB* db = players();
    if (previousBest < 0) {
        // Opened without the results before it: the records still hold the best before this run.
        const AchieveTrackTable* tracks = tables().achieveTrackTable();
        const auto* best = db && tracks ? db->getAchieveTrack(db->curPlayerId(),
                                                              tracks->getTrackId(eAchieve::DistanceAchieved))
                                        : nullptr;
        previousBest = best ? best->curAchieveValue : 0;
    }
    // Compares the uncut distance, so 87.9 against 87.2 is a new best although both read "87m".
    showObject(m_objNewBest, isNewBestDistance(m_resultData.distance, previousBest));
    const PlayerTable* playerTable = tables().playerTable();
    const PlayerRow* row = db && playerTable ? playerTable->getRow(db->curPlayerId()) : nullptr;
    if (row) setText(m_textFishName, StringHelper::get(row->nameId()));
    const PlayerAbilityTable* abilities = tables().playerAbilityTable();
    const PlayerAbilityRow* ability =
        db && abilities ? abilities->getRow(db->getAbilityId(db->curPlayerId())) : nullptr;
    // Decides only whether the extra score has its own line; m_totalScore contains it either way.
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

// Against an earlier best of 0, a distance of 0.6 does not count and 1.0 does. Merely equalling
// the earlier best is not a new one.
bool UIResultWindow::isNewBestDistance(float distance, float previousBest) {
    return distance >= 1 && distance > previousBest;
}

// Reads the ribbon's own flag, so the answer is what initialize last set even while a parent
// object is inactive.
bool UIResultWindow::showsNewBest() const {
    const engine::GameObject* ribbon = m_objNewBest.get();
    return ribbon && ribbon->activeSelf();
}

engine::Routine UIResultWindow::coBlockOneFrame() {
    setActiveScreenBlock(true);
    co_await engine::nextFrame();
    // The opening transition keeps its own block until it is over.
    if (!isRun(m_openWindowEventName)) setActiveScreenBlock(false);
}

void UIResultWindow::prebuild() {
    UIGameWindow::prebuild();
    const UserPlayerDB* db = players();
    if (engine::RectTransform* area = m_rectSkeletonArea.get(); area && db)
        m_figures.prepare(*area, db->curPlayerId());
}

void UIResultWindow::refreshSkeleton() {
    // Dropped first, so that an early return below does not leave it on a figure from an earlier
    // refresh.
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
    // After leave the coins have been paid already, so a later multiplication would change only
    // the text.
    if (m_left || m_doubled) return;
    engine::Ref<UIResultWindow> self(this);
    showAds(eAdsSystem::ResultCoin, [self](bool rewarded) {
        UIResultWindow* w = self.get();
        // Checked again because time has passed during the advertisement: the player may have
        // left, or another reward may have arrived first.
        if (!rewarded || !w || w->m_left || w->m_doubled) return;
        w->m_doubled = true;
        // Raises only the amount waiting to be paid; leave hands it out.
        w->m_coin = CoinRules::multipliedCoins(w->m_coin, w->m_multiple);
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

// Both buttons end here. The coins are paid and the score is passed to the run before any
// advertisement or window change, then either the offer window takes over or the fade to the next
// state starts.
void UIResultWindow::leave(bool isRetry) {
    if (m_left) return;
    // Set before paying, so a second press of either button cannot pay the same result again.
    m_left = true;
    if (UserItemDB* db = items()) CoinRules::payResult(*db, m_coin);
    // The run that just ended feeds the score-kind chests.
    if (RunGame* run = currentRunGame()) run->setPrevScore(m_totalScore);
    showTouchAds();
    // When the offer window opens it carries isRetry along and makes the final exit itself;
    // starting the fade here too would leave twice.
    if (checkOpenResultAdsWindow(isRetry)) return;
    leaveThroughCircleFade(*this, isRetry ? eState::Retry : eState::Lobby);
}

void UIResultWindow::showTouchAds() {
    if (RunGame* run = currentRunGame()) TouchInterstitial::pressResult(*run);
}

// Tells whether the offer window takes the place of the direct exit. Without a current run, or
// when the draw gives no offer, it returns false and the caller has to leave by itself.
bool UIResultWindow::checkOpenResultAdsWindow(bool isRetry) {
    RunGame* run = currentRunGame();
    if (!run) return false;
    const std::optional<int32_t> offer = ResultAdsOffer::draw(run->playCountWithResultAds(), m_totalScore);
    if (!offer) return false;
    const int reward = *offer;
    // The next window opens from the closing callback, which holds the two values it needs and
    // nothing of this window.
    onClose(
        [isRetry, reward] {
            auto data = WindowHelper::createData<UIResultAdsWindowCreateData>();
            data->isRetry = isRetry;
            data->rewardCount = reward;
            WindowHelper::openResultAdsWindow<UIResultAdsWindow>(data);
        },
        0);
    // Reached only when an offer was made; a draw without one has returned above and is not
    // reported to the run.
    ResultAdsOffer::opened(*run);
    return true;
}

} // namespace tidalo
