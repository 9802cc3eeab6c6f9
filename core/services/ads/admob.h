#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "core/services/ads/ads_unit.h"

namespace engine {
class FullScreenAd;
class BannerView;
struct AdEvents;
} // namespace engine

namespace varnik {

// A default ad request: the mobile-ads SDK needs nothing more from this game.
struct AdRequest {};

// Units of the mobile-ads network.
class AdMob : public AdsUnit {
public:
    eCom comType() const override { return eCom::AdMob; }

protected:
    AdRequest createAdRequest() const { return {}; }
};

// What the interstitial and the rewarded unit share: a fresh SDK ad object per load, SDK events
// that only set flags (they arrive on the SDK's thread), and a per-frame step on the main thread
// that turns those flags into the result callback.
class AdMobFullScreen : public AdMob {
public:
    AdMobFullScreen();
    void request() override;
    bool isLoaded() const override;
    bool show(Callback callback) override;
    void update() override;
    void onDestroy() override;

    bool isLoading() const { return m_isLoading.load(); }
    int failedCount() const { return m_failedCount.load(); }

protected:
    virtual bool isRewarded() const = 0;
    void Dispose(bool disposing) override;
    void releaseAd();
    void attachEvents(engine::AdEvents& events);

    std::shared_ptr<engine::FullScreenAd> m_ad;
    std::atomic<bool> m_isLoading{false};
    std::atomic<bool> m_isClosed{false};
    std::atomic<bool> m_isRecivedReward{false};
    std::atomic<bool> m_loadFailed{false};
    std::atomic<bool> m_showFailed{false};
    std::atomic<int> m_failedCount{0};
    std::mutex m_paidMutex;
    // Room made ahead: an ad reports its value once.
    std::vector<AdsPaidEvent> m_paid;     // filled on the SDK's thread
    std::vector<AdsPaidEvent> m_paidWork; // drained on the main thread
};

class AdMobInterstitial : public AdMobFullScreen {
public:
    eUnit unitType() const override { return eUnit::Interstitial; }

protected:
    bool isRewarded() const override { return false; }
};

class AdMobRewarded : public AdMobFullScreen {
public:
    eUnit unitType() const override { return eUnit::Reward; }
    bool isRecivedReward() const { return m_isRecivedReward.load(); }

protected:
    bool isRewarded() const override { return true; }
};

// A banner at the bottom of the screen, full width and 50 units high; its view is made anew on
// every request. The game creates none.
class AdMobBanner : public AdMob {
public:
    eUnit unitType() const override { return eUnit::Banner; }
    void request() override;
    bool isLoaded() const override;
    bool show(Callback callback) override;
    void hide() override;
    void onDestroy() override;
    bool isVisible() const;

protected:
    void Dispose(bool disposing) override;

private:
    void releaseView();
    std::shared_ptr<engine::BannerView> m_view;
};

} // namespace varnik
