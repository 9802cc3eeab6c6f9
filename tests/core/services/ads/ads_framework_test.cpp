/*
 * Checks the ads layer from the manager down to the SDK. A test puts units into packages, shows a
 * package with a Result callback and reads what came back. FakeUnit answers when the test says so,
 * which isolates the manager's choice of unit; the AdMob units run on the engine's simulated ads
 * service, where time passes as the driver runs frames. An answer that begins as an SDK event may
 * need further frames, so those tests drive the engine before they read a Result.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/services/ads/admob.h"
#include "core/services/ads/ads_manager.h"
#include "core/services/ads/ump.h"
#include "engine/backends/headless/headless_backend.h"
#include "engine/platform.h"
#include "engine/preferences.h"
#include "engine/render/screen_mesh.h"
#include "engine/services/consent_service.h"
#include "engine/services/mobile_ads.h"
#include "tests/support/log_capture.h"

using namespace varnik;

namespace {

// A unit whose loaded state the test sets; it counts requests and shows.
class FakeUnit : public AdsUnit {
public:
    bool loaded = false;
    int requests = 0;
    int shows = 0;
    bool isLoaded() const override { return loaded; }
    void request() override { ++requests; }
    // Hands the callback to the base and returns true without answering, so the manager stays in
    // its showing state until the test calls finish().
    bool show(Callback callback) override {
        ++shows;
        AdsUnit::show(std::move(callback));
        return true;
    }
    void finish(eAdsPlayResult result) { deliver(eAdsShowResult::Show, result); }
};

class TestAdsManager : public AdsManager<TestAdsManager> {
public:
    int closing = 0;
    int closed = 0;
    std::vector<AdsPaidEvent> paid;
    void onAdsUnitClosing() override { ++closing; }
    void onAdsUnitClosed() override { ++closed; }
    void onAdsUnitPaid(const AdsPaidEvent& e) override { paid.push_back(e); }
};

struct Result {
    int calls = 0;
    eAdsShowResult show = eAdsShowResult::InvalidPackage;
    eAdsPlayResult play = eAdsPlayResult::None;
    std::thread::id thread;
    // The callback captures this, so the Result must stay in place until the answer has come. One
    // Result can serve several shows: calls adds up and the other fields keep the latest answer.
    AdsUnit::Callback callback() {
        return [this](eAdsShowResult s, eAdsPlayResult p) {
            ++calls;
            show = s;
            play = p;
            thread = std::this_thread::get_id();
        };
    }
};

// The driver is built on the engine, so it is declared after it, and the manager is looked up in
// SetUp(), when the engine already exists. Reachability is set through a static call, so
// TearDown() turns it off again.
struct AdsFramework : ::testing::Test {
    engine::Engine engine;
    engine::FrameDriver driver{engine};
    TestAdsManager* manager = nullptr;
    void SetUp() override {
        engine::Platform::setInternetReachable(true);
        manager = TestAdsManager::instance();
        manager->initialize(false);
    }
    void TearDown() override { engine::Platform::setInternetReachable(false); }
};

} // namespace

// Packages and units draw ids from the same counter: the package takes 1 and the unit 2, so the
// two kinds cannot share an id.
TEST_F(AdsFramework, OneCounterForPackagesAndUnits) {
    const int32_t package = manager->addPackage();
    const int32_t unit = manager->addUnit<FakeUnit>(package, "app", "unit-a");
    EXPECT_EQ(package, 1);
    EXPECT_EQ(unit, 2);
    auto* u = dynamic_cast<FakeUnit*>(manager->getUnit(unit));
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->gameObject().name(), "FakeUnit");
    EXPECT_EQ(u->transform().parent(), &manager->transform());
    EXPECT_EQ(u->unitId(), "unit-a");
    EXPECT_EQ(manager->getPackage(package)->units(), std::vector<int32_t>{unit});
    // A unit for an unknown package is registered but in no package.
    const int32_t loose = manager->addUnit<FakeUnit>(99, "app", "unit-b");
    EXPECT_NE(manager->getUnit(loose), nullptr);
    EXPECT_EQ(manager->getPackage(package)->units().size(), 1u);
    // Initializing again starts the ids over.
    manager->Dispose();
    // The argument is the no-ads flag. Packages can still be added under it, and the first one
    // gets id 1 although 1 and 2 were handed out before Dispose().
    manager->initialize(true);
    EXPECT_TRUE(manager->isNoAds());
    EXPECT_EQ(manager->addPackage(), 1);
}

TEST_F(AdsFramework, PackageRotatesAndAsksIdleUnitsToLoad) {
    const int32_t package = manager->addPackage();
    auto* first = dynamic_cast<FakeUnit*>(manager->getUnit(manager->addUnit<FakeUnit>(package, "app", "a")));
    auto* second = dynamic_cast<FakeUnit*>(manager->getUnit(manager->addUnit<FakeUnit>(package, "app", "b")));
    second->loaded = true;

    Result r;
    // The search starts at index 0, finds first unloaded, calls its request() and moves on to
    // second at index 1. With two units the next start then wraps from 1 to 0.
    manager->show(package, r.callback());
    EXPECT_EQ(second->shows, 1);
    EXPECT_EQ(first->shows, 0);
    EXPECT_EQ(first->requests, 1) << "the unit passed over is asked to load";
    EXPECT_TRUE(manager->isShowing());
    second->finish(eAdsPlayResult::Done);
    EXPECT_EQ(r.calls, 1);
    EXPECT_EQ(r.play, eAdsPlayResult::Done);
    EXPECT_FALSE(manager->isShowing());
    // The next show starts at the first unit again.
    EXPECT_EQ(manager->getPackage(package)->curShowIndex(), 0);
    // second still counts as loaded, since FakeUnit leaves the flag alone, so the show going to
    // first comes from the rotation and not from a lack of choice.
    first->loaded = true;
    manager->show(package, r.callback());
    EXPECT_EQ(first->shows, 1);
    EXPECT_EQ(second->shows, 1);
}

// No frames are driven here: the refusals must reach the callback inside show() itself, as no
// later event would bring an answer.
TEST_F(AdsFramework, ExhaustedInvalidAndOfflineAnswerAtOnce) {
    const int32_t package = manager->addPackage();
    auto* a = dynamic_cast<FakeUnit*>(manager->getUnit(manager->addUnit<FakeUnit>(package, "app", "a")));
    auto* b = dynamic_cast<FakeUnit*>(manager->getUnit(manager->addUnit<FakeUnit>(package, "app", "b")));

    Result exhausted;
    manager->show(package, exhausted.callback());
    EXPECT_EQ(exhausted.calls, 1);
    EXPECT_EQ(exhausted.show, eAdsShowResult::Exhausted);
    EXPECT_EQ(a->requests, 1);
    EXPECT_EQ(b->requests, 1);

    Result empty;
    manager->show(manager->addPackage(), empty.callback());
    EXPECT_EQ(empty.show, eAdsShowResult::Exhausted);

    Result invalid;
    manager->show(1234, invalid.callback());
    EXPECT_EQ(invalid.show, eAdsShowResult::InvalidPackage);

    // With a loaded unit at hand, the refusal below can come from the network check alone.
    a->loaded = true;
    // Behind an SDK that goes over the network, an offline device is refused before any unit.
    engine::MobileAdsConfig networked = engine.service<engine::MobileAds>().config();
    networked.needsNetwork = true;
    engine.service<engine::MobileAds>().configure(networked);
    engine::Platform::setInternetReachable(false);
    Result offline;
    manager->show(package, offline.callback());
    EXPECT_EQ(offline.calls, 1);
    EXPECT_EQ(offline.show, eAdsShowResult::InternetNotRechable);
    EXPECT_EQ(offline.play, eAdsPlayResult::None);
    EXPECT_EQ(a->requests + b->requests, 2) << "the units are not touched";
    EXPECT_EQ(a->shows, 0);
}

// ---------------------------------------------------------------- units on the SDK stand-in

namespace {
struct AdMobUnits : AdsFramework {
    engine::MobileAds& sdk = engine.service<engine::MobileAds>();
    int32_t package = 0;
    AdMobFullScreen* unit = nullptr;

    // Configures the service before the unit asks for an ad, as the fill rate decides whether the
    // load succeeds: 1.0 fills and 0.0 fails. Settings other than the rate return to their
    // defaults. On a fresh manager the package gets id 1 and the unit id 2.
    template <class U> void make(double fill = 1.0) {
        engine::MobileAdsConfig c;
        c.fillRate = fill;
        sdk.configure(c);
        package = manager->addPackage();
        unit =
            dynamic_cast<AdMobFullScreen*>(manager->getUnit(manager->addUnit<U>(package, "app", "unit-id")));
        unit->request();
    }
    bool waitLoaded() {
        return driver.until([&] { return unit->isLoaded(); }, 200);
    }
};
} // namespace

// SDK events arrive on a worker thread, while the callback must run on the thread that drives the
// frames, so the answer is awaited by running frames.
TEST_F(AdMobUnits, RewardedResultsReachTheMainThreadThoughEventsArriveOnAnother) {
    testsupport::LogCapture log;
    std::mutex threadsMutex;
    std::vector<std::thread::id> logThreads;
    // The sink runs on whichever thread logs, so the id it stores shows where an event handler
    // ran. It is set before the unit exists in order to catch the load events too, and needs the
    // lock because the test thread shares the list.
    auto previous = engine::Log::setSink([&](engine::LogKind, std::string_view t) {
        if (t.find("HandleRewardedAd") == std::string_view::npos) return;
        std::lock_guard lock(threadsMutex);
        logThreads.push_back(std::this_thread::get_id());
    });
    make<AdMobRewarded>();
    ASSERT_TRUE(waitLoaded());
    EXPECT_FALSE(static_cast<AdMobRewarded*>(unit)->isLoading());

    Result r;
    manager->show(package, r.callback());
    EXPECT_TRUE(unit->isShowing());
    // Plays 0.2 seconds past the reward time: the reward is earned by then, yet the answer waits
    // for the close.
    driver.seconds(sdk.config().rewardedSeconds + 0.2);
    EXPECT_EQ(r.calls, 0) << "nothing before the ad closes";
    ASSERT_TRUE(sdk.closeShowingAd());
    driver.until([&] { return r.calls > 0; }, 10);
    engine::Log::setSink(previous);

    EXPECT_EQ(r.calls, 1);
    EXPECT_EQ(r.show, eAdsShowResult::Show);
    EXPECT_EQ(r.play, eAdsPlayResult::Done);
    EXPECT_EQ(r.thread, std::this_thread::get_id());
    {
        std::lock_guard lock(threadsMutex);
        ASSERT_FALSE(logThreads.empty());
        for (auto id : logThreads)
            EXPECT_NE(id, std::this_thread::get_id()) << "SDK events come from the worker";
    }
    EXPECT_EQ(manager->closing, 1);
    EXPECT_EQ(manager->closed, 1);
    ASSERT_EQ(manager->paid.size(), 1u);
    EXPECT_EQ(manager->paid[0].adUnitId, "unit-id");
    EXPECT_EQ(manager->paid[0].precision, "Estimated");
    EXPECT_EQ(manager->paid[0].network, "HouseAdsMediationAdapter");
    EXPECT_FALSE(unit->isShowing());
    EXPECT_TRUE(unit->isLoading()) << "the next ad is requested at once";
    EXPECT_TRUE(waitLoaded());
}

TEST_F(AdMobUnits, RewardedClosedEarlyStopsAndTheRewardIsGrantedOnceWhateverTheTapping) {
    make<AdMobRewarded>();
    ASSERT_TRUE(waitLoaded());
    Result early;
    manager->show(package, early.callback());
    driver.seconds(1);
    ASSERT_TRUE(sdk.closeShowingAd());
    driver.until([&] { return early.calls > 0; }, 10);
    EXPECT_EQ(early.play, eAdsPlayResult::Stop);

    // The unit asked for its next ad when the first one closed, so no request() is needed here.
    ASSERT_TRUE(waitLoaded());
    Result watched;
    manager->show(package, watched.callback());
    driver.seconds(sdk.config().rewardedSeconds + 0.2);
    const engine::Rect close = sdk.layout().closeButton;
    const engine::Vec2 centre{close.x + close.width / 2, close.y + close.height / 2};
    // Four rounds each press the close button and also close the ad directly. After the first
    // close there may be nothing left to close, so the result of closeShowingAd() is ignored.
    for (int i = 0; i < 4; ++i) {
        engine.input().injectPointer(true, centre);
        driver.frame();
        engine.input().injectPointer(false, centre);
        sdk.closeShowingAd();
        driver.frame();
    }
    // Extra frames give a late duplicate time to show up before the calls are counted.
    driver.frames(5);
    EXPECT_EQ(watched.calls, 1);
    EXPECT_EQ(watched.play, eAdsPlayResult::Done);
    EXPECT_EQ(early.calls, 1);
}

// An interstitial has no reward to earn, so closing it after its running time counts as Done.
TEST_F(AdMobUnits, InterstitialIsDoneWhenClosed) {
    make<AdMobInterstitial>();
    ASSERT_TRUE(waitLoaded());
    Result r;
    manager->show(package, r.callback());
    driver.seconds(sdk.config().interstitialSeconds + 0.1);
    ASSERT_TRUE(sdk.closeShowingAd());
    driver.until([&] { return r.calls > 0; }, 10);
    EXPECT_EQ(r.play, eAdsPlayResult::Done);
    EXPECT_EQ(unit->failedCount(), 0);
}

TEST_F(AdMobUnits, AnAdThatFailsToLoadOrShowNeverBlocks) {
    make<AdMobRewarded>(0.0);
    driver.frames(120);
    EXPECT_FALSE(unit->isLoaded());
    EXPECT_FALSE(unit->isLoading()) << "a failed load goes back to idle";
    Result none;
    manager->show(package, none.callback());
    EXPECT_EQ(none.calls, 1);
    EXPECT_EQ(none.show, eAdsShowResult::Exhausted);
    EXPECT_TRUE(unit->isLoading()) << "passing over it asked it to load again";

    // Asked directly while unloaded, a unit answers Fail at once.
    Result direct;
    unit->show(direct.callback());
    EXPECT_EQ(direct.calls, 1);
    EXPECT_EQ(direct.play, eAdsPlayResult::Fail);

    // A loaded unit the SDK refuses to show (another ad is up) answers Fail instead of waiting.
    driver.frames(120);
    // By now the load begun by the exhausted show has failed at rate 0, so both units start from
    // idle and fill at the new rate.
    sdk.setFillRate(1.0);
    const int32_t otherPackage = manager->addPackage();
    auto* other = dynamic_cast<AdMobFullScreen*>(
        manager->getUnit(manager->addUnit<AdMobInterstitial>(otherPackage, "app", "x")));
    other->request();
    unit->request();
    driver.frames(120);
    ASSERT_TRUE(unit->isLoaded());
    ASSERT_TRUE(other->isLoaded());
    Result shown, refused;
    manager->show(package, shown.callback());
    manager->show(otherPackage, refused.callback());
    driver.until([&] { return refused.calls > 0; }, 10);
    // The manager did find a loaded unit and tried it, hence Show; the refusal appears in the play
    // result.
    EXPECT_EQ(refused.show, eAdsShowResult::Show);
    EXPECT_EQ(refused.play, eAdsPlayResult::Fail);
    EXPECT_FALSE(other->isShowing());
    EXPECT_TRUE(unit->isShowing());
    sdk.closeShowingAd();
    driver.until([&] { return shown.calls > 0; }, 10);
    EXPECT_EQ(shown.play, eAdsPlayResult::Stop);
}

// Id 2 is the unit from make(), after package 1. The test still reads unit after Dispose(), so it
// relies on the component outliving its entry in the manager.
TEST_F(AdMobUnits, DisposedManagerStopsTheUnits) {
    make<AdMobRewarded>();
    manager->Dispose();
    EXPECT_EQ(manager->getUnit(2), nullptr);
    EXPECT_EQ(manager->getPackage(package), nullptr);
    // Long enough for the load that was under way to arrive; a disposed unit must not turn loaded
    // because of it.
    driver.frames(120);
    EXPECT_FALSE(unit->isLoaded()) << "its ad was released";
}

// ---------------------------------------------------------------- consent facade

TEST_F(AdsFramework, ConsentFormShowsWhileRequiredThenTheRelayCallsBack) {
    // Stored answers are wiped here and again at the end, so the test begins with consent
    // undecided and leaves nothing for later ones.
    engine::Preferences::instance().deleteAll();
    struct Counting : engine::ConsentFormPresenter {
        int shown = 0;
        void present(std::function<void(bool)> answer) override {
            ++shown;
            answer(true);
        }
    };
    auto presenter = std::make_shared<Counting>();
    engine::ConsentService::setPresenter(presenter);
    testsupport::LogCapture log;
    std::vector<Ump::ConsentStatus> initStatus, uiStatus;
    Ump::Init([&](Ump::ConsentStatus s) { initStatus.push_back(s); }, false, "");
    driver.frames(3);
    EXPECT_TRUE(log.contains("Ump Plugin Version: 0.9"));
    ASSERT_EQ(initStatus.size(), 1u);
    EXPECT_EQ(initStatus[0], Ump::ConsentStatus::Required);
    EXPECT_EQ(presenter->shown, 0) << "Init alone shows no form";

    // ShowUI brings up the form because the status is Required. The answer comes back through a
    // helper object named callback_go, which is gone again within these frames.
    Ump::ShowUI([&](Ump::ConsentStatus s) { uiStatus.push_back(s); });
    driver.frames(6);
    EXPECT_EQ(presenter->shown, 1);
    ASSERT_EQ(uiStatus.size(), 1u);
    EXPECT_EQ(uiStatus[0], Ump::ConsentStatus::Obtained);
    EXPECT_EQ(engine.find("callback_go"), nullptr) << "the relay removed itself";

    // Consent settled: the form is not shown again.
    Ump::Init([&](Ump::ConsentStatus s) { initStatus.push_back(s); }, true, "");
    driver.frames(6);
    EXPECT_EQ(presenter->shown, 1);
    ASSERT_EQ(initStatus.size(), 2u);
    EXPECT_EQ(initStatus[1], Ump::ConsentStatus::Obtained);
    engine::ConsentService::setPresenter(nullptr);
    engine::Preferences::instance().deleteAll();
}

// A banner differs from full-screen ads: request() makes it loaded without any frames, and show()
// answers Done at once while the banner stays up.
TEST_F(AdMobUnits, BannerViewIsMadeOnRequestAndDrawnWhileShown) {
    const int32_t bannerPackage = manager->addPackage();
    auto* banner = dynamic_cast<AdMobBanner*>(
        manager->getUnit(manager->addUnit<AdMobBanner>(bannerPackage, "app", "b")));
    ASSERT_NE(banner, nullptr);
    Result before;
    banner->show(before.callback());
    EXPECT_EQ(before.play, eAdsPlayResult::Fail) << "no view before a request";
    banner->request();
    EXPECT_TRUE(banner->isLoaded());
    Result shown;
    manager->show(bannerPackage, shown.callback());
    EXPECT_EQ(shown.play, eAdsPlayResult::Done);
    EXPECT_TRUE(banner->isVisible());
    EXPECT_FALSE(manager->isShowing()) << "a banner holds nothing up";
    auto& layer = engine.service<engine::ScreenLayer>();
    // The mesh follows the banner's state when build() runs, so it is built once while shown and
    // again after hide().
    layer.build();
    ASSERT_GE(layer.mesh.vertices.size(), 4u);
    EXPECT_FLOAT_EQ(layer.mesh.vertices[2].y, engine::BannerView::kHeight);
    banner->hide();
    layer.build();
    EXPECT_TRUE(layer.mesh.vertices.empty());
}

TEST_F(AdsFramework, UnitsUseAnInstalledSdkInsteadOfTheStandIn) {
    // An SDK whose ads fill at once and close as soon as they are shown.
    struct InstantAd : engine::FullScreenAd {
        engine::AdFormat fmt;
        std::string id;
        engine::AdEvents events;
        bool ready = false;
        InstantAd(engine::AdFormat f, std::string_view u) : fmt(f), id(u) {}
        engine::AdFormat format() const override { return fmt; }
        const std::string& unitId() const override { return id; }
        void setEvents(engine::AdEvents e) override { events = std::move(e); }
        // ready is set before the event goes out, so a handler that asks isLoaded() gets true.
        void load() override {
            ready = true;
            if (events.loaded) events.loaded("InstantAdapter");
        }
        bool isLoaded() const override { return ready; }
        // Closes from inside show(), before true is returned: the unit has to cope with its closed
        // event arriving while it is still starting the show.
        bool show() override {
            ready = false;
            if (events.closed) events.closed();
            return true;
        }
        void destroy() override { events = {}; }
        std::string adapterClassName() const override { return "InstantAdapter"; }
    };
    struct InstantSdk : engine::MobileAdsSdk {
        int created = 0;
        void initialize(InitCallback done) override { done({{"InstantAdapter", true, "ok"}}); }
        void setAppPauseOnBackground(bool) override {}
        std::shared_ptr<engine::FullScreenAd> createAd(engine::AdFormat f, std::string_view unitId) override {
            ++created;
            return std::make_shared<InstantAd>(f, unitId);
        }
        std::shared_ptr<engine::BannerView> createBanner(std::string unitId) override {
            return std::make_shared<engine::BannerView>(std::move(unitId));
        }
    };
    auto sdk = std::make_shared<InstantSdk>();
    // Installed before the unit's first request, since that is when the ad gets created.
    engine::MobileAdsSdk::install(sdk);
    const int32_t package = manager->addPackage();
    auto* unit = manager->getUnit(manager->addUnit<AdMobInterstitial>(package, "app", "u"));
    unit->request();
    EXPECT_EQ(sdk->created, 1);
    EXPECT_TRUE(unit->isLoaded());
    Result r;
    manager->show(package, r.callback());
    driver.frame();
    EXPECT_EQ(r.play, eAdsPlayResult::Done);
    // One ad from request() and one from the reload that follows the close.
    EXPECT_EQ(sdk->created, 2) << "the next ad was asked for";
    engine::MobileAdsSdk::install(nullptr);
}
