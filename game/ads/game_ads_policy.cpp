/*
 * Decides when touch interstitials and the result screen's coin offer appear, and what the offer
 * gives. A press is counted on RunGame, compared with a remote-config value and passed to
 * GameAdsManager, whose answer resets the count. For the offer, draw() picks an amount, opened()
 * restarts the run counter, and watch() grants the coins once the ad reports success.
 */
#include "game/ads/game_ads_policy.h"

#include "game/ads/e_analytics.h"
#include "game/ads/game_analytics.h"
#include "game/data/database/user_database_manager.h"
#include "game/data/economy/system_random.h"
#include "game/data/records/user_item_db.h"
#include "game/data/tables/game_table_manager.h"
#include "game/flow/run/run_game.h"

namespace tidalo {

namespace {
constexpr int32_t kCoinItemId = 1;
}

bool TouchInterstitial::pressMainMenu(RunGame& run) {
    return press(run, eAdsSystem::MainMenuTouch);
}

bool TouchInterstitial::pressResult(RunGame& run) {
    return press(run, eAdsSystem::ResultTouch);
}

bool TouchInterstitial::press(RunGame& run, eAdsSystem type) {
    const bool lobby = type == eAdsSystem::MainMenuTouch;
    const int remembered = lobby ? run.mainMenuTouchCount() : run.resultTouchCount();
    if (lobby)
        run.setMainMenuTouchCount(remembered + 1);
    else
        run.setResultTouchCount(remembered + 1);
    const int64_t threshold = GameAnalytics::getLong(lobby ? eRemoteConfig::MainMenuInterstitial
                                                           : eRemoteConfig::ResultInterstitial);
    // The count before this press is compared. With a threshold of 3, the first three presses find
    // 0, 1 and 2 and return false; the fourth finds 3 and asks for the ad.
    if (remembered < threshold) return false;
    // The answer may come after the run is gone, hence the Ref.
    engine::Ref<RunGame> ref(&run);
    auto restart = [ref, lobby](bool) {
        RunGame* r = ref.get();
        if (!r) return;
        if (lobby)
            r->setMainMenuTouchCount(0);
        else
            r->setResultTouchCount(0);
    };
    if (GameAdsManager* ads = GameAdsManager::instance())
        ads->showAds(type, restart);
    else
        restart(false);
    return true;
}

std::optional<int32_t> ResultAdsOffer::draw(int playCountWithResultAds, int64_t totalScore) {
    GameTableManager& tables = GameTableManager::instance();
    if (const ResultAdProbTable* probs = tables.resultAdProbTable()) {
        const ResultAdProbRow* row =
            probs->findRow([&](const ResultAdProbRow& r) { return r.playCount() == playCountWithResultAds; });
        if (row) {
            const int32_t r = SystemRandom::rangeInclusive(0, 100);
            // A probability of 0.5 becomes 50, so draws 0 to 50 open the offer and 51 to 100 do
            // not. Without a row for this play count there is no draw and the pools are asked
            // directly.
            if (row->probability() * 100.0f < static_cast<float>(r)) return std::nullopt;
        }
    }
    const ResultAdCoinPoolTable* pools = tables.resultAdCoinPoolTable();
    return pools ? pools->pickCoinValue(totalScore) : 0;
}

void ResultAdsOffer::opened(RunGame& run) {
    run.setPlayCountWithResultAds(0);
}

void ResultAdsOffer::watch(int32_t coins, std::function<void(bool)> callback) {
    GameAdsManager* ads = GameAdsManager::instance();
    if (!ads) {
        if (callback) callback(false);
        return;
    }
    ads->showAds(eAdsSystem::ResultCoin, [coins, callback = std::move(callback)](bool watched) {
        if (watched) {
            if (UserItemDB* items = DBHelper::getDB<UserItemDB>(eDB::Item))
                items->acquire(kCoinItemId, coins);
            GameAnalytics::logEvent(eAnalyticsEvent::EventAds, eAnalyticsParameter::AdsReward,
                                    eAnalyticsParameterValue::AdsResult);
        }
        if (callback) callback(watched);
    });
}

} // namespace tidalo
