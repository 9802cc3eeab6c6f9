#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "core/services/ads/admob.h"
#include "core/services/ads/ads_manager.h"
#include "engine/inplace_function.h"
#include "engine/routine.h"
#include "game/data/localization/e_string.h"

namespace tidalo {

// The game's ad placements (the key of the ad-placement table).
enum class eAdsSystem : int {
    None = 0,
    OpenChest = 1,
    ResultCoin = 2,
    Revive = 3,
    ResultTouch = 4,
    MainMenuTouch = 5
};
const char* toString(eAdsSystem type);

class GameAdsManager;

// The answer of a placement's show: true only when an ad was shown and finished normally. Kept
// inside the show until the ad's result comes; a bigger capture does not compile.
using AdsResultCallback = engine::InplaceFunction<void(bool)>;

// Which package a placement shows, by the ad-placement table and the no-ads flag.
class GameAdsSystem {
public:
    void showAds(eAdsSystem type, GameAdsManager& manager, AdsResultCallback callback) const;
};

// The game's ads manager: settles consent, starts the SDK, sets up one interstitial and one
// rewarded unit from the ad-id table and shows ads for the game's placements.
class GameAdsManager : public varnik::AdsManager<GameAdsManager> {
public:
    enum class eAdsLoadResult : int { InternetReachable = 0, Done = 1, TimeOut = 2 };
    using LoadCallback = std::function<void(eAdsLoadResult)>;
    // Feedback the manager gives while windows of its own are not there yet: a toast with a string
    // id, and pausing (true) or resuming (false) all sound.
    using ToastHandler = engine::InplaceFunction<void(eString)>;
    using SoundPauseHandler = engine::InplaceFunction<void(bool paused)>;

    static inline bool isForcedSet = true;
    // How long set-up waits for a ready mediation adapter before it goes on without ads.
    static constexpr double kAdapterWaitSeconds = 4.0;

    void initialize(bool isNoAds) override;
    // The callback receives true only when an ad was shown and finished normally (for a rewarded
    // ad: the reward was earned).
    void showAds(eAdsSystem type, AdsResultCallback callback);
    void showInterstitial(int unitIndex, AdsResultCallback callback);
    void showReward(int unitIndex, AdsResultCallback callback);
    // Turns the no-ads flag on here and in the info record (saved).
    void noAds();
    bool isRewardLoaded() const;
    // Waits (up to 10 seconds of the unbiased clock, checking every half second of real time)
    // for the rewarded unit to load; nothing more is heard once the owner is gone or disabled.
    void asyncRewardLoaded(engine::Behaviour* owner, LoadCallback callback);
    void stopRewardLoaded(engine::Behaviour* owner);
    bool containRewardPkgId(int32_t pkgId) const;
    bool containInterstitialPkgId(int32_t pkgId) const;
    void showBanner() {}
    void hideBanner() {}
    static varnik::eAdsDevice getDevice();

    bool isShowing() const { return m_isShowing; }
    bool isClosed() const { return m_isClosed.load(); }
    bool initialized() const { return m_initialized; }
    // Set-up finished without a ready adapter: the game runs without ads.
    bool adsUnavailable() const { return m_adsUnavailable; }
    varnik::AdMobInterstitial* interstitialUnit() const { return m_unitAdmobInterstitial.get(); }
    varnik::AdMobRewarded* rewardUnit() const { return m_unitAdmobReward.get(); }
    int32_t interstitialUuid() const { return m_interstitialUuid; }
    int32_t rewardUuid() const { return m_rewardUuid; }

    static void setToastHandler(ToastHandler handler);
    static void setSoundPauseHandler(SoundPauseHandler handler);
    void setAdapterWaitSeconds(double seconds) { m_adapterWaitSeconds = seconds; }
    // The no-ads flag held on whatever the info record says (the app's --no-ads); the record
    // itself is left alone.
    static void setForcedNoAds(bool forced);
    static bool forcedNoAds();

    void update() override;
    void onAdsUnitClosing() override { m_isClosed = false; }
    void onAdsUnitClosed() override { m_isClosed = true; }
    void onAdsUnitPaid(const varnik::AdsPaidEvent& paid) override;
    void Dispose() override;

private:
    friend class GameAdsSystem;
    void showPackage(int unitIndex, bool isReward, AdsResultCallback callback);
    engine::Routine coSetup();
    void askConsent();
    void startSdk();
    bool finishSetup();
    engine::Routine coRewardLoaded(engine::Ref<engine::Behaviour> owner, LoadCallback callback);
    void setupUnits();
    void ensureUnitObjects();
    static void toast(eString id);
    static void pauseSound(bool paused);

    engine::Ref<varnik::AdMobInterstitial> m_unitAdmobInterstitial;
    engine::Ref<varnik::AdMobRewarded> m_unitAdmobReward;
    GameAdsSystem m_gameAdsSystem;
    std::map<int, int32_t> m_interstitialPkgIds;
    std::map<int, int32_t> m_rewardPkgIds;
    [[maybe_unused]] int32_t m_bannerUuid = -1; // the banner unit is never made
    int32_t m_interstitialUuid = -1;
    int32_t m_rewardUuid = -1;
    bool m_isShowing = false;
    std::atomic<bool> m_isClosed{true};
    bool m_initialized = false;
    bool m_adsUnavailable = false;
    bool m_umpProcessed = false;
    std::shared_ptr<std::atomic<bool>> m_admobInitialized = std::make_shared<std::atomic<bool>>(false);
    double m_adapterWaitSeconds = kAdapterWaitSeconds;
    engine::RoutineHandle m_setup;
    std::map<size_t, engine::RoutineHandle> m_coroutines;
};

} // namespace tidalo
