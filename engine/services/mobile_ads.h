#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/inplace_function.h"
#include "engine/object.h"

namespace engine {

class Engine;
struct ScreenMesh;

enum class AdPrecision { Unknown = 0, Estimated = 1, PublisherProvided = 2, Precise = 3 };
const char* toString(AdPrecision precision);

// What an impression earned, as the network reports it. Its text lives for the handler's call.
struct AdValue {
    int64_t valueMicros = 0;
    std::string_view currencyCode;
    AdPrecision precision = AdPrecision::Unknown;
};

// Its text lives for the handler's call.
struct AdReward {
    double amount = 0;
    std::string_view type;
};

// The state of one mediation adapter after the SDK started.
struct AdapterStatus {
    std::string name;
    bool ready = false;
    std::string description;
};

enum class AdFormat { Interstitial, Rewarded };

// How the stand-in network behaves. Times are seconds of the engine's unscaled clock, so headless
// runs in virtual time load and count down exactly as fast as the frames go.
struct MobileAdsConfig {
    double fillRate = 1.0; // chance that a load fills, 0..1
    uint32_t seed = 1;     // drives load delays, fills and paid values
    double minLoadDelay = 0.3;
    double maxLoadDelay = 1.2;
    double initDelay = 0.2;
    bool adapterReady = true;       // whether starting the SDK reports a ready adapter
    double interstitialSeconds = 3; // the close button of an interstitial appears after this
    double rewardedSeconds = 8;     // a rewarded ad earns its reward when watched this long
    double rewardAmount = 1;
    std::string rewardType = "reward";
    int64_t minValueMicros = 2000;
    int64_t maxValueMicros = 40000;
    std::string currencyCode = "USD";
    // The stand-in plays the network itself and needs no connection; on, it answers as a real
    // SDK does while the device is offline (tests of the offline paths).
    bool needsNetwork = false;
};

// Handlers of one ad's events. They run on the SDK's worker thread, never on the main thread, as a
// real SDK's callbacks do: keep them to setting flags. The texts they receive live for the call.
struct AdEvents {
    InplaceFunction<void(std::string_view adapterClassName)> loaded;
    InplaceFunction<void(std::string_view error)> failedToLoad;
    InplaceFunction<void()> opening;
    InplaceFunction<void()> closed;
    InplaceFunction<void(std::string_view error)> failedToShow;
    InplaceFunction<void(const AdReward& reward)> earnedReward;
    InplaceFunction<void(const AdValue& value, std::string_view adapterClassName)> paid;
};

namespace detail {
struct MobileAdsCore;
}

// One full-screen ad of one unit id, as an SDK hands it out. Calls are made on the main thread;
// an ad shows once.
class FullScreenAd {
public:
    virtual ~FullScreenAd() = default;
    virtual AdFormat format() const = 0;
    virtual const std::string& unitId() const = 0;
    // Set before load(); replaced handlers take effect for the next event.
    virtual void setEvents(AdEvents events) = 0;
    // Asks the network for an ad; `loaded` or `failedToLoad` follows later.
    virtual void load() = 0;
    virtual bool isLoaded() const = 0;
    // Puts the ad on screen; false (and `failedToShow`) when it is not loaded or another ad is up.
    virtual bool show() = 0;
    // Detaches the handlers: once this returns, no event of this ad runs any more.
    virtual void destroy() = 0;
    virtual std::string adapterClassName() const = 0;
};

// The stand-in's ad: a house advertisement.
class HouseAd : public FullScreenAd, public std::enable_shared_from_this<HouseAd> {
public:
    enum class State { Idle, Loading, Loaded, Showing, Shown };

    HouseAd(std::weak_ptr<detail::MobileAdsCore> core, AdFormat format, std::string_view unitId);
    AdFormat format() const override { return m_format; }
    const std::string& unitId() const override { return m_unitId; }
    State state() const { return m_state.load(); }
    void setEvents(AdEvents events) override;
    // `loaded` or `failedToLoad` follows after the seeded delay.
    void load() override;
    bool isLoaded() const override { return m_state.load() == State::Loaded; }
    bool show() override;
    void destroy() override;
    std::string adapterClassName() const override;

private:
    friend struct detail::MobileAdsCore;
    friend class MobileAds;
    // Runs one handler under the ad's lock, unless the ad was destroyed.
    template <class F> void fire(F&& f);
    // Makes a spent ad new again for `unitId` (the stand-in reuses its ads).
    void renew(AdFormat format, std::string_view unitId);

    std::weak_ptr<detail::MobileAdsCore> m_core;
    AdFormat m_format;
    std::string m_unitId;
    std::atomic<State> m_state{State::Idle};
    std::mutex m_eventMutex;
    AdEvents m_events;
    bool m_destroyed = false;
};

// A banner across the bottom of the screen, full width and `kHeight` pixels high. Main thread only.
// The stand-in draws it while visible; an SDK's own view overrides the calls.
class BannerView {
public:
    static constexpr float kHeight = 50;
    explicit BannerView(std::string unitId) : m_unitId(std::move(unitId)) {}
    virtual ~BannerView() = default;
    const std::string& unitId() const { return m_unitId; }
    virtual void show() { m_visible = !m_destroyed; }
    virtual void hide() { m_visible = false; }
    virtual void destroy() {
        m_destroyed = true;
        m_visible = false;
    }
    virtual bool isVisible() const { return m_visible; }
    bool isDestroyed() const { return m_destroyed; }

private:
    std::string m_unitId;
    bool m_visible = false;
    bool m_destroyed = false;
};

// The house advertisement on screen: what it shows and how far it is.
struct AdPresentation {
    AdFormat format = AdFormat::Interstitial;
    // The showing ad's unit id; it lives as long as the ad shows.
    std::string_view unitId;
    double elapsed = 0;
    double duration = 0;
    bool rewardEarned = false;
    // Interstitials can be closed once their countdown ran out, rewarded ads at any time (early
    // closing forfeits the reward).
    bool closable = false;
};

// Geometry of the house advertisement, in screen pixels from the bottom-left.
struct AdLayout {
    Rect screen;
    Rect panel;
    Rect barTrack;
    Rect barFill;
    Rect closeButton;
};

// Words the house advertisement shows, in the game's language: the font resource to draw them
// with, the close button's label and the badge that marks the panel as an advertisement. Until
// they are set the panel carries no text (the countdown's seconds are drawn whenever a font is).
struct HouseAdLabels {
    std::string font;
    std::string close;
    std::string badge;
};

// The mobile-ads SDK as the ad units use it.
class MobileAdsSdk {
public:
    using InitCallback = std::function<void(const std::vector<AdapterStatus>&)>;

    virtual ~MobileAdsSdk() = default;
    // Starts the SDK; `done` receives the adapter states (on any thread).
    virtual void initialize(InitCallback done) = 0;
    virtual void setAppPauseOnBackground(bool pause) = 0;
    virtual std::shared_ptr<FullScreenAd> createAd(AdFormat format, std::string_view unitId) = 0;
    virtual std::shared_ptr<BannerView> createBanner(std::string unitId) = 0;
    // Whether loads and shows go over the network (a real SDK's do).
    virtual bool needsNetwork() const { return true; }

    // Whether ads can load and show now: the network is reachable, or the SDK needs none.
    static bool reachable();
    // The installed SDK, else the current engine's stand-in (MobileAds).
    static MobileAdsSdk& current();
    // None puts the stand-in back.
    static void install(std::shared_ptr<MobileAdsSdk> sdk);
};

// Stand-in for the mobile-ads SDK: a worker thread plays the network. Loads finish after a seeded
// delay and may fail to fill; shows put a full-screen house advertisement on the screen layer with
// a countdown and a close button. Every event reaches the ad's handlers on the worker thread. The
// worker only runs while a frame pumps it, so a run is reproducible frame by frame.
//
// An engine service: `engine.service<MobileAds>()`. Destroying the engine joins the worker.
class MobileAds : public MobileAdsSdk {
public:
    MobileAds();
    ~MobileAds() override;
    MobileAds(const MobileAds&) = delete;
    MobileAds& operator=(const MobileAds&) = delete;

    // The current engine's instance.
    static MobileAds& current();
    // Settings every new instance starts from (the app's --ad-fill lands here).
    static void setDefaultConfig(const MobileAdsConfig& config);
    static MobileAdsConfig defaultConfig();
    static void setLabels(HouseAdLabels labels);

    void configure(const MobileAdsConfig& config);
    MobileAdsConfig config() const;
    void setFillRate(double fillRate);

    // `done` receives the adapter states on the worker thread.
    void initialize(InitCallback done) override;
    bool initializeCalled() const;
    // With the switch on, loads, events and the countdown stand still while the application is
    // paused.
    void setAppPauseOnBackground(bool pause) override;
    bool appPauseOnBackground() const;

    // Ads nobody holds any more are made new again, so a steady cycle of loads and shows does not
    // allocate.
    std::shared_ptr<FullScreenAd> createAd(AdFormat format, std::string_view unitId) override;
    std::shared_ptr<HouseAd> createHouseAd(AdFormat format, std::string_view unitId);
    // A banner view, hidden until shown; drawn while visible.
    std::shared_ptr<BannerView> createBanner(std::string unitId) override;
    bool needsNetwork() const override;

    // The advertisement on screen, or none (main thread); valid until the ad closes.
    const AdPresentation* presentation() const;
    bool isShowing() const;
    // The close button, as a tap on it would: false when nothing shows or it cannot close yet.
    bool closeShowingAd();
    AdLayout layout() const;

    // Counters for tests and reports.
    int loadsRequested() const;
    int adsShown() const;

    // Per frame (the service's frame hook): countdown, taps, then the worker runs every event that
    // is due. Public so that tests without a frame loop can drive it.
    void frame(double realDt);

private:
    void buildScreen(ScreenMesh& mesh) const;

    std::shared_ptr<detail::MobileAdsCore> m_core;
};

namespace detail {

// State shared by the service, its ads and the worker thread.
struct MobileAdsCore {
    using Task = InplaceFunction<void()>;
    struct Job {
        double due = 0;
        uint64_t seq = 0;
        Task run;
    };

    MobileAdsCore();
    ~MobileAdsCore();
    void post(double delay, Task run);
    // Lets the worker run everything due by `now` and waits until it has.
    void pump(double now);
    void stop();
    void workerLoop();
    double delayDraw(double lo, double hi);
    bool fillDraw();
    int64_t valueDraw();

    mutable std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::vector<Job> jobs; // kept sorted by (due, seq); room made ahead
    uint64_t nextSeq = 0;
    double now = 0;
    uint64_t pumpRequested = 0;
    uint64_t pumpDone = 0;
    bool stopping = false;
    std::thread worker;

    // Main-thread state.
    MobileAdsConfig config;
    std::mt19937 random;
    bool initializeCalled = false;
    bool pauseOnBackground = false;
    std::optional<AdPresentation> presentation;
    std::shared_ptr<HouseAd> showing;
    // Every ad made; one that only this list holds is reused by the next createAd.
    std::vector<std::shared_ptr<HouseAd>> ads;
    std::vector<std::weak_ptr<BannerView>> banners;
    int loadsRequested = 0;
    int adsShown = 0;
};

} // namespace detail

} // namespace engine
