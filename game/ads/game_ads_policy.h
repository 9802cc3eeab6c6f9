#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "game/ads/game_ads_manager.h"

namespace tidalo {

class RunGame;

// The lobby and result "touch" interstitials: every press counts; once the count before the press
// reached the remote value, the placement's interstitial is asked for and, whatever its outcome,
// the count starts again from 0.
class TouchInterstitial {
public:
    // The lobby's fish-select and achievement buttons (MainMenuTouch, "mainmenu_interstitial").
    static bool pressMainMenu(RunGame& run);
    // The result window's lobby and retry buttons (ResultTouch, "result_interstital").
    static bool pressResult(RunGame& run);
    // True when the interstitial was asked for on this press.
    static bool press(RunGame& run, eAdsSystem type);
};

// The result screen's coin offer.
class ResultAdsOffer {
public:
    // Decides whether the offer opens after a run: none when it does not (the play counter is
    // kept), else the coin amount drawn from the coin pools for `totalScore` (0 when no pool
    // serves it).
    static std::optional<int32_t> draw(int playCountWithResultAds, int64_t totalScore);
    // The offer window opened: the run counter starts again.
    static void opened(RunGame& run);
    // Shows the offer's rewarded ad; when it was watched to the end grants `coins` coins and logs
    // the event. The callback receives whether the coins were granted.
    static void watch(int32_t coins, std::function<void(bool)> callback);
};

} // namespace tidalo
