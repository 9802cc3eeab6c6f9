/*
 * Runs house ads, consent, tracking permission, analytics and remote config against a headless
 * engine whose frames are stepped by hand. Ad tests configure a fill rate and a seed, create an
 * ad, hang a Recorder's handlers on it, and then drive frames until the load answers or the
 * presentation moves on. Handlers may run on a worker thread, so what they saw is read back under
 * a lock. The remaining fixtures work on process-wide state such as preferences, the data path and
 * the consent presenter, which they put back between tests so that the order of tests does not
 * matter. Many answers arrive in a later frame, which is why calls are followed by a frame or two
 * before the checks.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "engine/backends/headless/headless_backend.h"
#include "engine/platform.h"
#include "engine/preferences.h"
#include "engine/render/screen_mesh.h"
#include "engine/services/analytics_service.h"
#include "engine/services/consent_service.h"
#include "engine/services/mobile_ads.h"
#include "engine/services/tracking_permission.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_folder.h"

using namespace engine;

namespace {

// What one ad's handlers saw, and on which thread.
struct Recorder {
    // Guards the fields below: handlers write them on the worker thread while the test body reads
    // them on its own.
    std::mutex mutex;
    std::vector<std::string> events;
    // Runs parallel to events: threads[i] is the thread that reported events[i], as both are
    // pushed under one lock.
    std::vector<std::thread::id> threads;
    // Set before "paid" is noted, so a test that has seen "paid" through has() also sees the
    // finished value.
    AdValue paid;
    // The handlers capture this Recorder by raw pointer, so it must outlive the delivery of the
    // ad's events or the ad must be destroyed first.
    AdEvents events_() {
        AdEvents e;
        auto note = [this](std::string what) {
            std::lock_guard lock(mutex);
            events.push_back(std::move(what));
            threads.push_back(std::this_thread::get_id());
        };
        e.loaded = [note](std::string_view) { note("loaded"); };
        e.failedToLoad = [note](std::string_view) { note("failedToLoad"); };
        e.opening = [note] { note("opening"); };
        e.closed = [note] { note("closed"); };
        e.failedToShow = [note](std::string_view) { note("failedToShow"); };
        e.earnedReward = [note](const AdReward&) { note("earnedReward"); };
        e.paid = [this, note](const AdValue& v, std::string_view) {
            {
                // The lock ends with this inner block because note() takes the same mutex, which
                // is not recursive: holding it across the call would deadlock.
                std::lock_guard lock(mutex);
                paid = v;
            }
            note("paid");
        };
        return e;
    }
    // Returns a copy taken under the lock, so the caller can walk it while the worker keeps adding
    // events. Two calls give two separate vectors, whose iterators must not be mixed.
    std::vector<std::string> seen() {
        std::lock_guard lock(mutex);
        return events;
    }
    bool has(const std::string& what) {
        auto s = seen();
        return std::find(s.begin(), s.end(), what) != s.end();
    }
};

// Members are built in this order for a reason: driver and sdk both refer to engine, so it must
// exist first and go last.
struct MobileAdsTest : ::testing::Test {
    Engine engine;
    FrameDriver driver{engine};
    MobileAds& sdk = engine.service<MobileAds>();

    // The seed is fixed by default so that load delays and fills repeat from run to run.
    void configure(double fill, uint32_t seed = 7) {
        MobileAdsConfig c;
        c.fillRate = fill;
        c.seed = seed;
        sdk.configure(c);
    }
    // Handlers go on before load(), so the "loaded" event cannot be missed. The wait is bounded
    // and its outcome is not checked here: if the ad does not fill, it is returned unloaded and
    // the caller's show() fails.
    std::shared_ptr<HouseAd> loaded(AdFormat format, Recorder& rec) {
        auto ad = sdk.createHouseAd(format, "unit");
        ad->setEvents(rec.events_());
        ad->load();
        driver.until([&] { return ad->isLoaded(); }, 200);
        return ad;
    }
};

} // namespace

TEST_F(MobileAdsTest, LoadsAfterASeededDelayWithEventsOnTheWorkerThread) {
    configure(1.0, 11);
    Recorder rec;
    auto ad = sdk.createHouseAd(AdFormat::Interstitial, "unit");
    ad->setEvents(rec.events_());
    ad->load();
    EXPECT_EQ(ad->state(), HouseAd::State::Loading);
    // One frame must not be enough to finish the load. It is left out of the count below, and the
    // second engine leaves its first frame out in the same way.
    driver.frame();
    EXPECT_FALSE(ad->isLoaded()) << "a load takes a while";
    int frames = 0;
    // The cap of 200 turns a load that does not finish into a failed assertion instead of an
    // endless loop.
    while (!ad->isLoaded() && frames < 200) {
        driver.frame();
        ++frames;
    }
    ASSERT_TRUE(ad->isLoaded());
    ASSERT_EQ(rec.seen(), std::vector<std::string>{"loaded"});
    // Index 0 belongs to "loaded", the single event recorded. The id differs from the test's own,
    // so the handler did not run on the thread that pumps the frames.
    EXPECT_NE(rec.threads[0], std::this_thread::get_id());

    // The same seed loads in the same frame: the worker only runs when a frame pumps it.
    Engine other;
    FrameDriver otherDriver(other);
    MobileAds& otherSdk = other.service<MobileAds>();
    // Copies the whole configuration, seed 11 included, so both engines draw the same load delay.
    // This ad needs no handlers, as its state is polled.
    otherSdk.configure(sdk.config());
    auto again = otherSdk.createHouseAd(AdFormat::Interstitial, "unit");
    again->load();
    int otherFrames = 0;
    // Matches the uncounted first frame of the first engine. Without it the two counts would
    // differ by one even with equal delays.
    otherDriver.frame();
    while (!again->isLoaded() && otherFrames < 200) {
        otherDriver.frame();
        ++otherFrames;
    }
    EXPECT_EQ(otherFrames, frames);
}

TEST_F(MobileAdsTest, FillRateDecidesHowManyLoadsFill) {
    // The two extremes leave nothing to chance: at 0.0 a load must fail and at 1.0 it must fill,
    // whatever the seed draws.
    for (double fill : {0.0, 1.0}) {
        configure(fill);
        Recorder rec;
        auto ad = sdk.createHouseAd(AdFormat::Rewarded, "unit");
        ad->setEvents(rec.events_());
        ad->load();
        driver.frames(120);
        // Comparing the whole list also proves that one load gives one answer, not both and not
        // the same one twice.
        EXPECT_EQ(rec.seen(), std::vector<std::string>{fill > 0 ? "loaded" : "failedToLoad"}) << fill;
        EXPECT_EQ(ad->isLoaded(), fill > 0);
        // A failed ad may ask again.
        EXPECT_EQ(ad->state(), fill > 0 ? HouseAd::State::Loaded : HouseAd::State::Idle);
    }
    // With 200 loads at one half, 100 fills are expected with a standard deviation of about 7 (the
    // root of 200 × 0.5 × 0.5). The limits of 60 and 140 lie more than five deviations away, so
    // another seed would hardly ever break them.
    configure(0.5, 3);
    int filled = 0;
    // Holding the pointers keeps the ads apart and alive until their states are counted, since a
    // spent ad that nobody holds may serve a later request.
    std::vector<std::shared_ptr<HouseAd>> ads;
    for (int i = 0; i < 200; ++i) {
        ads.push_back(sdk.createHouseAd(AdFormat::Interstitial, "unit"));
        ads.back()->load();
    }
    driver.frames(120);
    for (auto& ad : ads)
        filled += ad->isLoaded();
    EXPECT_GT(filled, 60);
    EXPECT_LT(filled, 140);
}

// Shows two ads, one closed halfway and one watched to the end. Each has its own Recorder, so that
// the missing reward of the first cannot be hidden by the reward of the second.
TEST_F(MobileAdsTest, RewardedEarnsOnlyWhenWatchedToTheEnd) {
    configure(1.0);
    Recorder early;
    auto ad = loaded(AdFormat::Rewarded, early);
    ASSERT_TRUE(ad->show());
    driver.frame();
    ASSERT_TRUE(sdk.isShowing());
    EXPECT_TRUE(early.has("opening"));
    EXPECT_TRUE(early.has("paid"));
    EXPECT_GT(early.paid.valueMicros, 0);
    EXPECT_EQ(early.paid.currencyCode, "USD");
    // Half of the reward time has run, so the reward is still outstanding when the ad is closed.
    driver.seconds(sdk.config().rewardedSeconds / 2);
    EXPECT_TRUE(sdk.closeShowingAd()) << "a rewarded ad can be closed early";
    // The close is given one frame before its effects are checked: the presentation gone and
    // "closed" delivered.
    driver.frame();
    EXPECT_FALSE(sdk.isShowing());
    EXPECT_TRUE(early.has("closed"));
    EXPECT_FALSE(early.has("earnedReward"));
    // Showing used the ad up, so another show needs a new ad and a new load, as done next.
    EXPECT_FALSE(ad->show()) << "an ad shows once";

    Recorder full;
    auto second = loaded(AdFormat::Rewarded, full);
    ASSERT_TRUE(second->show());
    // The extra 0.1 second carries the clock past the end, so the check does not hang on the
    // rounding of summed frame times.
    driver.seconds(sdk.config().rewardedSeconds + 0.1);
    EXPECT_TRUE(full.has("earnedReward"));
    // Read before the close, while the presentation still exists. The reward is earned by the
    // clock and does not wait for the player to close the ad.
    EXPECT_TRUE(sdk.presentation()->rewardEarned);
    EXPECT_TRUE(sdk.closeShowingAd());
    driver.frame();
    // One copy serves the count and both finds below, as the iterators being compared must come
    // from the same vector.
    const auto seen = full.seen();
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "earnedReward"), 1);
    // The reward comes before the close, as the unit reading the flags expects.
    EXPECT_LT(std::find(seen.begin(), seen.end(), "earnedReward"),
              std::find(seen.begin(), seen.end(), "closed"));
}

TEST_F(MobileAdsTest, InterstitialClosesByATapOnTheCloseButtonOnceItsCountdownRanOut) {
    configure(1.0);
    Recorder rec;
    auto ad = loaded(AdFormat::Interstitial, rec);
    ASSERT_TRUE(ad->show());
    driver.frame();
    // The layout is read after show() and a frame, while the ad is up, so the rectangle belongs to
    // the ad on screen.
    const Rect close = sdk.layout().closeButton;
    const Vec2 centre{close.x + close.width / 2, close.y + close.height / 2};
    // An interstitial refuses to close until its countdown ends, unlike a rewarded ad, which may
    // be closed early without its reward.
    EXPECT_FALSE(sdk.closeShowingAd()) << "not before the countdown";
    // A tap is a press in one frame and a release in a later one. Injecting both before a single
    // frame would not give the engine a frame with the pointer down.
    engine.input().injectPointer(true, centre);
    driver.frame();
    engine.input().injectPointer(false, centre);
    driver.frame();
    EXPECT_TRUE(sdk.isShowing());

    // The frames already driven since show() add to this wait, so the countdown has surely run out
    // by its end.
    driver.seconds(sdk.config().interstitialSeconds);
    EXPECT_TRUE(sdk.presentation()->closable);
    // A tap beside the button does nothing; a tap on it closes.
    engine.input().injectPointer(true, Vec2{close.x - 40, close.y - 40});
    // The point lies 40 units to the left of and above the button's origin, so it is outside the
    // button whatever its size.
    driver.frame();
    engine.input().injectPointer(false);
    driver.frame();
    EXPECT_TRUE(sdk.isShowing());
    engine.input().injectPointer(true, centre);
    driver.frame();
    engine.input().injectPointer(false, centre);
    // Two frames give the release time to be handled and the "closed" event time to arrive.
    driver.frames(2);
    EXPECT_FALSE(sdk.isShowing());
    EXPECT_TRUE(rec.has("closed"));
}

TEST_F(MobileAdsTest, ShowingAnUnloadedAdOrASecondAdFailsToShow) {
    configure(1.0);
    Recorder idle;
    auto notLoaded = sdk.createHouseAd(AdFormat::Interstitial, "unit");
    notLoaded->setEvents(idle.events_());
    // The refusal is told twice: at once by the return value, and through failedToShow, which is
    // checked after a frame.
    EXPECT_FALSE(notLoaded->show());
    driver.frame();
    EXPECT_EQ(idle.seen(), std::vector<std::string>{"failedToShow"});

    Recorder a, b;
    auto first = loaded(AdFormat::Rewarded, a);
    auto second = loaded(AdFormat::Interstitial, b);
    ASSERT_TRUE(first->show());
    // The first ad already holds the screen. The refusal must not use up the second ad, so its
    // loaded state is checked below.
    EXPECT_FALSE(second->show());
    driver.frame();
    EXPECT_TRUE(b.has("failedToShow"));
    EXPECT_TRUE(second->isLoaded()) << "the refused ad can still show later";
}

TEST_F(MobileAdsTest, DestroyedAdHearsNothingMore) {
    configure(1.0);
    Recorder rec;
    auto ad = sdk.createHouseAd(AdFormat::Interstitial, "unit");
    ad->setEvents(rec.events_());
    ad->load();
    // Destroyed with the load still outstanding, before a single frame has run, so an answer would
    // have to come after this point.
    ad->destroy();
    ad.reset();
    // As many frames as the fill-rate test allows for its loads to answer, so silence here means
    // the event was dropped and not merely late.
    driver.frames(120);
    EXPECT_TRUE(rec.seen().empty());
}

TEST_F(MobileAdsTest, HouseAdIsDrawnOnTheScreenLayerWhileItShows) {
    configure(1.0);
    ScreenLayer& layer = engine.service<ScreenLayer>();
    layer.build();
    // With no ad up the layer has nothing to draw. The empty mesh is the baseline that the last
    // check returns to.
    EXPECT_TRUE(layer.mesh.vertices.empty());
    Recorder rec;
    auto ad = loaded(AdFormat::Rewarded, rec);
    ASSERT_TRUE(ad->show());
    driver.frame();
    layer.build();
    ASSERT_FALSE(layer.mesh.batches.empty());
    // Six parts at one quad each, with two triangles or six indices per quad, make at least 36
    // indices.
    EXPECT_GE(layer.mesh.indices.size(), 6u * 6u) << "backdrop, panel, band, bar, button and cross";
    // The backdrop covers the whole screen.
    const AdLayout l = sdk.layout();
    // The backdrop is drawn first, so its corners lead the vertex list: vertex 0 is at the left
    // edge, and vertex 2 is the opposite corner at the full width and height.
    EXPECT_FLOAT_EQ(layer.mesh.vertices[0].x, 0);
    EXPECT_FLOAT_EQ(layer.mesh.vertices[2].x, l.screen.width);
    EXPECT_FLOAT_EQ(layer.mesh.vertices[2].y, l.screen.height);
    // The countdown bar shrinks.
    const float before = sdk.layout().barFill.width;
    driver.seconds(1);
    EXPECT_LT(sdk.layout().barFill.width, before);
    // Together with the second above this runs past the end of the ad, so the bar must stop at
    // zero width and not go negative.
    driver.seconds(sdk.config().rewardedSeconds);
    EXPECT_FLOAT_EQ(sdk.layout().barFill.width, 0);
    sdk.closeShowingAd();
    // Built again with no frame in between: the close by itself must be enough to take the ad out
    // of the mesh.
    layer.build();
    EXPECT_TRUE(layer.mesh.vertices.empty());
}

TEST_F(MobileAdsTest, AdapterStatesArriveAfterStart) {
    MobileAdsConfig c;
    c.adapterReady = false;
    sdk.configure(c);
    // Both values are atomic because the callback may run on another thread. ready starts as true,
    // so reading false later proves that the callback wrote it.
    std::atomic<int> calls{0};
    std::atomic<bool> ready{true};
    sdk.initialize([&](const std::vector<AdapterStatus>& states) {
        ++calls;
        ready = !states.empty() && states[0].ready;
    });
    // Checked before a frame has run: the call is remembered at once, while the adapter states
    // come later.
    EXPECT_TRUE(sdk.initializeCalled());
    driver.frames(60);
    EXPECT_EQ(calls.load(), 1);
    EXPECT_FALSE(ready.load());
}

// ---------------------------------------------------------------- consent and tracking

namespace {
// Preferences and the consent presenter outlive a single test, so they are cleared on both sides
// of it. An answer left behind would make a first start look like a later one.
struct PrefsTest : ::testing::Test {
    Engine engine;
    FrameDriver driver{engine};
    void SetUp() override { Preferences::instance().deleteAll(); }
    void TearDown() override {
        ConsentService::setPresenter(nullptr);
        Preferences::instance().deleteAll();
    }
};

// A presenter that waits for the test to answer, as a window would wait for the player.
struct HeldPresenter : ConsentFormPresenter {
    // The answer callback, kept until the test calls it with true for consent or false for a
    // refusal. It is empty until present() has run.
    std::function<void(bool)> pending;
    int shown = 0;
    void present(std::function<void(bool)> answer) override {
        ++shown;
        pending = std::move(answer);
    }
};
} // namespace

TEST_F(PrefsTest, FirstStartNeedsConsentAndTheAnswerIsKept) {
    ConsentService& consent = ConsentService::current();
    EXPECT_EQ(consent.consentStatus(), ConsentStatus::Unknown);
    bool updated = false;
    consent.requestConsentInfoUpdate(
        {}, [&] { updated = true; }, nullptr);
    driver.frames(2);
    ASSERT_TRUE(updated);
    // The update moves the status from Unknown to Required, since the cleared preferences hold no
    // earlier answer.
    EXPECT_EQ(consent.consentStatus(), ConsentStatus::Required);

    auto held = std::make_shared<HeldPresenter>();
    ConsentService::setPresenter(held);
    std::shared_ptr<ConsentForm> form;
    consent.loadForm([&](std::shared_ptr<ConsentForm> f) { form = std::move(f); }, nullptr);
    driver.frames(2);
    ASSERT_TRUE(form);
    bool dismissed = false;
    form->show([&] { dismissed = true; });
    // No frame lies between show() and this check, so the presenter is called directly from
    // show().
    ASSERT_EQ(held->shown, 1);
    EXPECT_EQ(consent.consentStatus(), ConsentStatus::Required) << "not answered yet";
    // A refusal is an answer too: the status becomes Obtained, and consentGiven() alone tells yes
    // from no.
    held->pending(false);
    EXPECT_TRUE(dismissed);
    EXPECT_EQ(consent.consentStatus(), ConsentStatus::Obtained);
    EXPECT_FALSE(consent.consentGiven());

    // Read back from the stored preferences, a later start keeps the answer.
    Preferences::instance().reload();
    // Both callbacks may be null. The reload before it makes the answer come from storage and not
    // from values held in memory.
    consent.requestConsentInfoUpdate({}, nullptr, nullptr);
    EXPECT_EQ(consent.consentStatus(), ConsentStatus::Obtained);
}

TEST_F(PrefsTest, HeadlessConsentAnswersFromThePreferenceAndSaysSo) {
    testsupport::LogCapture log;
    Preferences::instance().setString(PreferenceConsentPresenter::kAnswerKey, "decline");
    Preferences::instance().setInt(ConsentService::kRequiredKey, 0);
    ConsentService& consent = ConsentService::current();
    // The status is checked right after the call with no frame between, so the request must settle
    // it before returning.
    consent.requestConsentInfoUpdate({}, nullptr, nullptr);
    EXPECT_EQ(consent.consentStatus(), ConsentStatus::NotRequired);
    // A development request for the consent region needs consent whatever the preference says.
    consent.requestConsentInfoUpdate({1, "test-device"}, nullptr, nullptr);
    EXPECT_EQ(consent.consentStatus(), ConsentStatus::Required);
    bool dismissed = false;
    // The form is a temporary that is gone when this statement ends, yet its dismissal is still
    // expected after the frames below.
    ConsentForm().show([&] { dismissed = true; });
    driver.frames(2);
    EXPECT_TRUE(dismissed);
    EXPECT_TRUE(log.contains("Consent form answered without a window: decline"));
    EXPECT_EQ(consent.consentStatus(), ConsentStatus::Obtained);
    EXPECT_FALSE(consent.consentGiven());
}

TEST_F(PrefsTest, TrackingPermissionAnswersAsThePreferencesSay) {
    struct Case {
        // Null stands for no stored preference, which must lead to the same denial as "deny".
        const char* answer;
        TrackingStatus expected;
    };
    for (Case c : {Case{"allow", TrackingStatus::Authorized}, Case{"deny", TrackingStatus::Denied},
                   Case{nullptr, TrackingStatus::Denied}}) {
        // Clears what the previous case determined. Otherwise the status would not start as
        // NotDetermined.
        Preferences::instance().deleteAll();
        if (c.answer) Preferences::instance().setString(TrackingPermission::kAnswerKey, c.answer);
        EXPECT_EQ(TrackingPermission::status(), TrackingStatus::NotDetermined);
        std::optional<TrackingStatus> got;
        TrackingPermission::request([&](TrackingStatus s) { got = s; });
        EXPECT_FALSE(got) << "answers in a later frame";
        driver.frames(2);
        ASSERT_TRUE(got);
        EXPECT_EQ(*got, c.expected);
        EXPECT_EQ(TrackingPermission::status(), c.expected);
        // Once determined, the stored answer stands.
        Preferences::instance().setString(TrackingPermission::kAnswerKey, "allow");
        TrackingPermission::request([&](TrackingStatus s) { got = s; });
        driver.frames(2);
        // In the two denied cases the preference now says "allow", so an unchanged result shows
        // that the first decision is not worked out again.
        EXPECT_EQ(*got, c.expected);
    }
}

// ---------------------------------------------------------------- analytics and remote config

namespace {
// Points the data path at a temporary folder, so the analytics and remote config files of a test
// are its own and vanish with it.
struct AnalyticsFiles : ::testing::Test {
    Engine engine;
    FrameDriver driver{engine};
    testsupport::TempFolder dir{"analytics"};
    void SetUp() override {
        Platform::setPersistentDataPath(dir);
        // The test of an unwritable file expects its message exactly once, so a failure left over
        // from an earlier test is cleared first.
        AnalyticsService::current().resetWriteFailure();
        RemoteConfigService::current().reset();
    }
    void TearDown() override {
        Platform::setPersistentDataPath({});
        RemoteConfigService::current().reset();
    }
    // Gives an empty list when the file does not exist. A line that is not valid JSON throws from
    // parse and so fails the test.
    std::vector<nlohmann::json> lines() {
        std::vector<nlohmann::json> out;
        std::ifstream in(dir / "analytics.jsonl");
        for (std::string line; std::getline(in, line);)
            out.push_back(nlohmann::json::parse(line));
        return out;
    }
    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // a fetch looks for it.
    void writeRemote(const std::string& text) { std::ofstream(dir / "remote_config.json") << text; }
    int64_t fetchAndActivate(const std::string& key) {
        RemoteConfigService& remote = RemoteConfigService::current();
        remote.fetch(0, nullptr);
        // Activation happens only after a successful fetch, so an unreadable file leaves the
        // defaults in force. The status is read straight after fetch(), before the frames below.
        if (remote.lastFetchStatus() == RemoteConfigService::FetchStatus::Success) remote.activate(nullptr);
        driver.frames(2);
        return remote.getLong(key);
    }
};
} // namespace

TEST_F(AnalyticsFiles, EveryEventIsOneJsonLine) {
    AnalyticsService& analytics = AnalyticsService::current();
    analytics.logEvent("EventAds", {{"AdsReward", std::string("AdsResult")}});
    analytics.logEvent("paid_ad_impression",
                       {{"valuemicros", int64_t{1234}}, {"currency", std::string("USD")}});
    analytics.logEvent("plain");
    // Read without driving a frame, so an event must have reached the file by the time logEvent
    // returns.
    const auto got = lines();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0]["name"], "EventAds");
    EXPECT_EQ(got[0]["parameters"]["AdsReward"], "AdsResult");
    // Rules out a time counted from the start of the engine, which would be far smaller than
    // seconds since the Unix epoch.
    EXPECT_GT(got[0]["time"].get<double>(), 1.6e9);
    EXPECT_EQ(got[1]["parameters"]["valuemicros"], 1234);
    // Needed besides the comparison above, because the JSON library treats 1234 and 1234.0 as
    // equal.
    EXPECT_TRUE(got[1]["parameters"]["valuemicros"].is_number_integer());
    // An event without parameters still writes an empty object, so a reader finds the same shape
    // on each line.
    EXPECT_TRUE(got[2]["parameters"].is_object());
    EXPECT_TRUE(got[2]["parameters"].empty());
}

TEST_F(AnalyticsFiles, AnUnwritableFileIsLoggedOnceAndTheGameGoesOn) {
    // A folder where the file should be: nothing can be appended to it, even as root.
    std::filesystem::create_directories(dir / "analytics.jsonl");
    testsupport::LogCapture log;
    AnalyticsService& analytics = AnalyticsService::current();
    // The counter is compared with its earlier value and not with zero, as it may already include
    // events from other tests.
    const int before = analytics.eventsWritten();
    for (int i = 0; i < 3; ++i)
        analytics.logEvent("EventAds");
    EXPECT_EQ(analytics.eventsWritten(), before);
    EXPECT_EQ(std::count_if(log.lines.begin(), log.lines.end(),
                            [](const std::string& l) {
                                return l.find("Analytics: cannot write") != std::string::npos;
                            }),
              1);
}

TEST_F(AnalyticsFiles, RemoteValuesOverrideTheDefaultsOnlyWhenTheFileReads) {
    struct Case {
        const char* name;
        const char* file; // none: no file
        int64_t expected;
    };
    // The malformed text lacks its closing brace, and the array is valid JSON but holds no keys.
    // The string value sits in a proper object but is no number. These must all fall back to the
    // default of 3, and only the override gives 1.
    const Case cases[] = {
        {"no file", nullptr, 3},
        {"override", R"({"result_interstital": 1, "mainmenu_interstitial": 9})", 1},
        {"malformed", R"({"result_interstital": 1)", 3},
        {"not an object", "[1, 2]", 3},
        {"wrong type", R"({"result_interstital": "often"})", 3},
    };
    for (const Case& c : cases) {
        RemoteConfigService& remote = RemoteConfigService::current();
        remote.reset();
        // Removes the previous case's file. When there is none, remove simply returns false.
        std::filesystem::remove(dir / "remote_config.json");
        if (c.file) writeRemote(c.file);
        remote.setDefaults({{"result_interstital", 3}, {"mainmenu_interstitial", 5}}, nullptr);
        EXPECT_EQ(fetchAndActivate("result_interstital"), c.expected) << c.name;
        // A key with neither a default nor a remote value reads as 0.
        EXPECT_EQ(remote.getLong("unknown"), 0) << c.name;
    }
}

TEST_F(MobileAdsTest, PausedInTheBackgroundWhenAskedTo) {
    configure(1.0);
    Recorder rec;
    auto ad = loaded(AdFormat::Rewarded, rec);
    ASSERT_TRUE(ad->show());
    driver.frame();
    for (bool pauseSwitch : {true, false}) {
        sdk.setAppPauseOnBackground(pauseSwitch);
        const double before = sdk.presentation()->elapsed;
        engine.setApplicationPaused(true);
        driver.seconds(1);
        engine.setApplicationPaused(false);
        // One second passes while paused, so 0.5 lies midway between standing still and running
        // on. With the switch on the elapsed time must not pass it, and with the switch off it
        // must.
        EXPECT_EQ(sdk.presentation()->elapsed > before + 0.5, !pauseSwitch) << pauseSwitch;
    }
}

// A spent ad that nobody holds is made new for the next request: its old handlers are gone, it
// loads and shows as the new unit. One still held, or with an answer on its way, is left alone.
TEST_F(MobileAdsTest, ASpentAdIsReusedAsANewOneAndAHeldOneIsNot) {
    SCOPED_TRACE("step 1: a rewarded ad shown to its end and let go");
    configure(1.0);
    Recorder first;
    auto ad = loaded(AdFormat::Rewarded, first);
    ASSERT_TRUE(ad->show());
    driver.seconds(sdk.config().rewardedSeconds + 0.1);
    ASSERT_TRUE(sdk.closeShowingAd());
    driver.frame();
    ASSERT_TRUE(first.has("closed"));
    // Counted after "closed" has arrived, so a higher count later can only come from the reused
    // ad.
    const size_t firstEvents = first.seen().size();
    ad->destroy();
    // Kept for comparing addresses and not dereferenced: the handle is dropped on the next line,
    // and the object now belongs to the service.
    const HouseAd* spent = ad.get();
    ad.reset();

    SCOPED_TRACE("step 2: the spent ad serves the next request as a new unit");
    // At 68 characters the id is too long for the small buffer of common std::string
    // implementations, so the reused ad must take over a heap-held text intact.
    const std::string longId = "ca-app-pub-0000000000000000/" + std::string(40, '7');
    Recorder second;
    auto next = sdk.createHouseAd(AdFormat::Interstitial, longId);
    EXPECT_EQ(next.get(), spent) << "the spent ad serves the new request";
    EXPECT_EQ(next->state(), HouseAd::State::Idle);
    EXPECT_EQ(next->format(), AdFormat::Interstitial);
    EXPECT_EQ(next->unitId(), longId);
    next->setEvents(second.events_());
    next->load();
    driver.until([&] { return next->isLoaded(); }, 200);
    ASSERT_TRUE(next->show());
    driver.frame();
    ASSERT_NE(sdk.presentation(), nullptr);
    EXPECT_EQ(sdk.presentation()->unitId, longId);
    EXPECT_EQ(sdk.presentation()->format, AdFormat::Interstitial);
    // The exact list shows that nothing of the rewarded ad carried over: no reward, no close and
    // no paid event.
    EXPECT_EQ(second.seen(), (std::vector<std::string>{"loaded", "opening"}));
    EXPECT_EQ(first.seen().size(), firstEvents) << "the old handlers hear nothing more";

    SCOPED_TRACE("step 3: an ad still held or still loading is not reused");
    auto other = sdk.createHouseAd(AdFormat::Interstitial, "unit");
    EXPECT_NE(other.get(), next.get()) << "an ad still held is not handed out again";
    other->load();
    const HouseAd* pending = other.get();
    // Drops the test's handle before a frame has run, so the load is still outstanding although
    // the test no longer holds the ad.
    other.reset();
    auto another = sdk.createHouseAd(AdFormat::Interstitial, "unit");
    EXPECT_NE(another.get(), pending) << "an ad whose load is still answering is not reused";
}
