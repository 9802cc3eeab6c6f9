/*
 * Drives ad placements, touch interstitials, the coin offer, analytics events and the start-up
 * scenes against a headless engine, advancing time by hand through a FrameDriver. GameAds prepares
 * the manager directly: consent comes first, then the manager, then waiting for loaded units,
 * after which a show, a watch time and a close produce one answer. Policies adds an inactive run
 * session holding the touch counters. StartUp instead loads the real scenes and lets them do that
 * set-up. Paths, preferences, handlers and analytics state outlive a single test, so each fixture
 * points them at a fresh temporary folder and undoes this in its teardown.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/options.h"
#include "content/scenes.h"
#include "core/services/ads/ump.h"
#include "engine/backends/headless/headless_backend.h"
#include "engine/platform.h"
#include "engine/preferences.h"
#include "engine/resources.h"
#include "engine/services/analytics_service.h"
#include "engine/services/consent_service.h"
#include "engine/services/mobile_ads.h"
#include "engine/services/tracking_permission.h"
#include "game/ads/e_analytics.h"
#include "game/ads/game_ads_manager.h"
#include "game/ads/game_ads_policy.h"
#include "game/ads/game_analytics.h"
#include "game/data/database/user_database_manager.h"
#include "game/data/economy/system_random.h"
#include "game/data/records/user_info_db.h"
#include "game/data/records/user_item_db.h"
#include "game/data/tables/game_table_manager.h"
#include "game/flow/game_scenes.h"
#include "game/flow/run/run_game.h"
#include "game/flow/scene_names.h"
#include "game/ui/windows/ui_app_tracker_panel.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_folder.h"

using namespace tidalo;

namespace {

// Reads the whole log afresh on each call, one JSON object per line in the order written. A
// missing file gives an empty vector, which is how a test sees that nothing was logged; a
// malformed line throws and fails the test.
std::vector<nlohmann::json> analyticsLines(const std::filesystem::path& dir) {
    std::vector<nlohmann::json> out;
    std::ifstream in(dir / "analytics.jsonl");
    for (std::string line; std::getline(in, line);)
        out.push_back(nlohmann::json::parse(line));
    return out;
}

// Members are built in declaration order and destroyed in reverse: the driver and `sdk` need a
// live engine, and the folder must outlast them all, so `dir` stays first and `engine` comes
// before both of its users.
struct GameAds : ::testing::Test {
    testsupport::TempFolder dir{"game-ads"};
    engine::Engine engine;
    engine::FrameDriver driver{engine};
    engine::MobileAds& sdk = engine.service<engine::MobileAds>();
    GameAdsManager* ads = nullptr;
    std::vector<eString> toasts;
    std::vector<bool> sound;

    // The data path is set before the preferences reload, so that the reload happens with this
    // test's folder in place. The tables are loaded once per process and shared by later tests,
    // while analytics is reset for each one.
    void SetUp() override {
        engine::Platform::setPersistentDataPath(dir);
        engine::Preferences::instance().reload();
        engine::Resources::setRoot(TIDALO_RESOURCES_DIR);
        if (!GameTableManager::instance().isLoaded()) GameTableManager::instance().loadAllSync();
        engine::Platform::setInternetReachable(true);
        GameAnalytics::reset();
        // Both handlers only record their calls, in order, so a test can compare the whole
        // sequence. They capture this fixture.
        GameAdsManager::setToastHandler([this](eString id) { toasts.push_back(id); });
        GameAdsManager::setSoundPauseHandler([this](bool paused) { sound.push_back(paused); });
        ads = GameAdsManager::instance();
    }
    // The handlers are dropped because they point into a fixture that is about to die. The
    // preferences are deleted while the path still names the temporary folder, and reloaded only
    // once the path is cleared.
    void TearDown() override {
        GameAdsManager::setToastHandler(nullptr);
        GameAdsManager::setSoundPauseHandler(nullptr);
        GameAdsManager::setForcedNoAds(false);
        engine::Platform::setInternetReachable(false);
        engine::Preferences::instance().deleteAll();
        engine::Platform::setPersistentDataPath({});
        engine::Preferences::instance().reload();
        GameAnalytics::reset();
    }
    // Start-up's order: the consent information first, then the manager.
    void start(bool isNoAds = false) {
        // The helper returns void because ASSERT_TRUE can only be used in a function that does.
        bool updated = false;
        varnik::Ump::Init([&](varnik::Ump::ConsentStatus) { updated = true; }, false, "");
        ASSERT_TRUE(driver.until([&] { return updated; }, 10));
        ads->initialize(isNoAds);
        ASSERT_TRUE(driver.until([&] { return ads->initialized(); }, 600));
        ASSERT_TRUE(driver.until([&] { return ads->isRewardLoaded(); }, 200));
        // A no-ads player gets no interstitial, so waiting for one would run into the bound and
        // fail.
        if (!isNoAds) {
            ASSERT_TRUE(driver.until([&] { return ads->interstitialUnit()->isLoaded(); }, 200));
        }
    }
    // Shows a placement and closes the ad after `watchSeconds`; none when nothing called back.
    std::optional<bool> show(eAdsSystem type, double watchSeconds) {
        // Stays empty until the placement calls back. An empty optional equals neither true nor
        // false, so a placement that never answers fails either expectation in the tests.
        std::optional<bool> result;
        ads->showAds(type, [&](bool ok) { result = ok; });
        // A refusal can call back inside showAds. There is then no ad to watch or close, so no
        // time passes and the SDK is left alone.
        if (result) return result;
        driver.seconds(watchSeconds);
        sdk.closeShowingAd();
        // The close reaches the callback a few frames later, so frames are driven until the answer
        // is in or the bound is reached.
        driver.until([&] { return result.has_value(); }, 10);
        return result;
    }
};

} // namespace

TEST_F(GameAds, SetUpSettlesConsentThenStartsTheSdkAndLoadsBothUnits) {
    // Created before start(), since the lines checked below are logged while it runs.
    testsupport::LogCapture log;
    start();
    EXPECT_TRUE(log.contains("Current consent status: Required"));
    EXPECT_TRUE(log.contains("Consent form answered without a window"));
    EXPECT_TRUE(log.contains("Result consent status: Obtained"));
    EXPECT_TRUE(log.contains("Adapter: HouseAdsMediationAdapter is initialized."));
    EXPECT_TRUE(sdk.appPauseOnBackground());
    EXPECT_EQ(engine::ConsentService::current().consentStatus(), engine::ConsentStatus::Obtained);
    // Interstitial package 1 with its unit 2, rewarded package 3 with its unit 4.
    EXPECT_EQ(ads->interstitialUuid(), 2);
    EXPECT_EQ(ads->rewardUuid(), 4);
    EXPECT_TRUE(ads->containInterstitialPkgId(1));
    EXPECT_TRUE(ads->containRewardPkgId(3));
    // Package 1 belongs to the interstitial, so the rewarded lookup must not accept it.
    EXPECT_FALSE(ads->containRewardPkgId(1));
    EXPECT_EQ(ads->rewardUnit()->unitId(), "tidalo-android-rewarded-0001");
    EXPECT_EQ(ads->interstitialUnit()->gameObject().name(), "AdMobInterstitial");
    EXPECT_TRUE(ads->isClosed());
}

TEST_F(GameAds, RewardedPlacementsAnswerTrueOnlyWhenWatchedToTheEnd) {
    start();
    // The extra 0.2 seconds carries the watch past the configured length; closing exactly on the
    // boundary could count as leaving early.
    const double watch = sdk.config().rewardedSeconds + 0.2;
    EXPECT_EQ(show(eAdsSystem::Revive, watch), true);
    // One pause and one resume for the whole ad. The vector is not cleared afterwards, so this
    // check has to stay before the next show.
    EXPECT_EQ(sound, (std::vector<bool>{true, false})) << "sound pauses for the ad";
    EXPECT_TRUE(toasts.empty());
    EXPECT_FALSE(ads->isShowing());

    // The ad just watched is used up, so the next one must load before another placement can show.
    ASSERT_TRUE(driver.until([&] { return ads->isRewardLoaded(); }, 200));
    // One second is shorter than the rewarded length, so the close comes too early: the answer is
    // false and the player is told by a toast.
    EXPECT_EQ(show(eAdsSystem::OpenChest, 1.0), false);
    EXPECT_EQ(toasts, std::vector<eString>{eString::MsgAdsNoStop});

    // While one ad is up, another request answers false at once.
    ASSERT_TRUE(driver.until([&] { return ads->isRewardLoaded(); }, 200));
    // Two separate results show which request was answered: the second gets false before any frame
    // runs, while the first stays empty until its own ad is closed.
    std::optional<bool> first, second;
    ads->showAds(eAdsSystem::ResultCoin, [&](bool ok) { first = ok; });
    ads->showAds(eAdsSystem::Revive, [&](bool ok) { second = ok; });
    EXPECT_EQ(second, false);
    EXPECT_FALSE(first);
    driver.seconds(watch);
    sdk.closeShowingAd();
    // The close arrives from the SDK's thread and clears the flag; the next frame delivers the
    // result and sets it again.
    driver.frame();
    EXPECT_FALSE(ads->isClosed());
    EXPECT_FALSE(first);
    // Frames are stepped singly here instead of with until(), because the test checks the state
    // between the two.
    driver.frame();
    EXPECT_TRUE(ads->isClosed());
    EXPECT_EQ(first, true);
}

TEST_F(GameAds, TheStandInShowsOfflineForItNeedsNoNetwork) {
    // Headless runs mark the device offline; the stand-in plays the network itself.
    engine::Platform::setInternetReachable(false);
    // The device is already offline when set-up begins, so consent, initialization and loading are
    // covered as well as the two shows.
    start();
    EXPECT_EQ(show(eAdsSystem::Revive, sdk.config().rewardedSeconds + 0.2), true);
    EXPECT_EQ(show(eAdsSystem::ResultTouch, sdk.config().interstitialSeconds + 0.2), true);
    EXPECT_TRUE(toasts.empty());
}

TEST_F(GameAds, FailuresAnswerFalseWithTheirToasts) {
    start();
    // Offline behind an SDK that needs the network: the rewarded placement says so, the
    // interstitial stays silent.
    engine::MobileAdsConfig networked = sdk.config();
    // Only this field changes in a copy of the current configuration, so the ad lengths and the
    // rest stay as they were when it is written back.
    networked.needsNetwork = true;
    sdk.configure(networked);
    engine::Platform::setInternetReachable(false);
    EXPECT_EQ(show(eAdsSystem::Revive, 0), false);
    EXPECT_EQ(toasts, std::vector<eString>{eString::MsgNotConnectNetWork});
    // Drops whatever the rewarded attempt recorded, so the empty check below speaks for the
    // interstitial alone. The toasts are kept on purpose: a count still at 1 proves the
    // interstitial added none.
    sound.clear();
    EXPECT_EQ(show(eAdsSystem::ResultTouch, 0), false);
    EXPECT_EQ(toasts.size(), 1u);
    EXPECT_TRUE(sound.empty()) << "nothing was shown";
    networked.needsNetwork = false;
    sdk.configure(networked);
    engine::Platform::setInternetReachable(true);

    // No ad ready: Exhausted comes back as false with the loading toast, and nothing waits.
    sdk.setFillRate(0);
    EXPECT_EQ(show(eAdsSystem::Revive, 0.5), false) << "the ad loaded before is closed early";
    // Gives a reload ample time to succeed, so the assertion that follows means none can, not that
    // it is still on its way.
    driver.frames(120);
    ASSERT_FALSE(ads->isRewardLoaded());
    // The early close above left a toast and sound calls of its own, which would spoil the exact
    // comparisons below.
    toasts.clear();
    sound.clear();
    EXPECT_EQ(show(eAdsSystem::Revive, 0), false);
    EXPECT_EQ(toasts, std::vector<eString>{eString::MsgAdsLoading});
    // The rewarded path pauses the sound before it learns that no ad is ready, so it must resume
    // it as well; without the second call the game would stay silent.
    EXPECT_EQ(sound, (std::vector<bool>{true, false}));
    EXPECT_FALSE(ads->isShowing());
}

TEST_F(GameAds, NoAdsHidesTheInterstitialPlacementsAtOnce) {
    start(true);
    EXPECT_FALSE(ads->interstitialUnit()->isLoaded()) << "no interstitial is loaded for a no-ads player";
    // A watch time of 0 is enough because both placements are expected to answer without putting
    // up an ad, as the empty sound list and the shown count of 0 confirm.
    for (eAdsSystem type : {eAdsSystem::ResultTouch, eAdsSystem::MainMenuTouch}) {
        EXPECT_EQ(show(type, 0), false) << toString(type);
    }
    EXPECT_TRUE(sound.empty());
    EXPECT_EQ(sdk.adsShown(), 0);
    // Rewarded placements are not affected by the flag.
    EXPECT_EQ(show(eAdsSystem::Revive, sdk.config().rewardedSeconds + 0.2), true);
    // Placements that aren't in the table answer false.
    EXPECT_EQ(show(eAdsSystem::None, 0), false);
}

TEST_F(GameAds, WithoutAReadyAdapterSetUpEndsAfterItsBoundAndAdsAnswerFalse) {
    // The adapter is marked as not ready before initialize(). start() can't be used here, as it
    // requires loaded ads, which never come in this set-up.
    engine::MobileAdsConfig c;
    c.adapterReady = false;
    sdk.configure(c);
    testsupport::LogCapture log;
    ads->initialize(false);
    // Taken before any frame is driven, so the difference covers the whole wait. Unscaled time
    // does not depend on the game's time scale.
    const double started = engine.time().unscaledTime();
    ASSERT_TRUE(driver.until([&] { return ads->initialized(); }, 60 * 10));
    // The lower bound shows that set-up ended because its wait ran out, not because it gave up
    // early.
    EXPECT_GE(engine.time().unscaledTime() - started, GameAdsManager::kAdapterWaitSeconds);
    EXPECT_TRUE(ads->adsUnavailable());
    EXPECT_TRUE(log.contains("Adapter: HouseAdsMediationAdapter not ready."));
    EXPECT_TRUE(log.contains("the game goes on without ads"));
    for (eAdsSystem type : {eAdsSystem::Revive, eAdsSystem::ResultTouch})
        EXPECT_EQ(show(type, 0), false);
    EXPECT_TRUE(sound.empty());
}

TEST_F(GameAds, RewardLoadWaitAnswersOnceLoadedAndStopsForAGoneOwner) {
    start();
    engine::GameObject& owner = engine::GameObject::create("Owner");
    // Any behaviour would do here: it only serves as the owner that a wait is tied to.
    auto& behaviour = owner.addComponent<varnik::DontDestroyObject>();
    std::vector<GameAdsManager::eAdsLoadResult> got;
    ads->asyncRewardLoaded(&behaviour, [&](GameAdsManager::eAdsLoadResult r) { got.push_back(r); });
    // With an ad already loaded the answer arrives inside the call; no frame has been driven yet.
    EXPECT_EQ(got, std::vector<GameAdsManager::eAdsLoadResult>{GameAdsManager::eAdsLoadResult::Done});

    // Not loaded: the routine waits until the next ad is in.
    std::optional<bool> done;
    ads->showAds(eAdsSystem::Revive, [&](bool ok) { done = ok; });
    // Closing after half a second uses up the loaded ad, and the three frames let the close go
    // through, so the waits below begin while the next ad is still loading.
    driver.seconds(0.5);
    sdk.closeShowingAd();
    driver.frames(3);
    got.clear();
    // Registered twice for the same owner on purpose. Both callbacks append to `got`, so two
    // running waits would show up as two entries instead of one.
    ads->asyncRewardLoaded(&behaviour, [&](GameAdsManager::eAdsLoadResult r) { got.push_back(r); });
    ads->asyncRewardLoaded(&behaviour, [&](GameAdsManager::eAdsLoadResult r) { got.push_back(r); });
    ASSERT_TRUE(driver.until([&] { return !got.empty(); }, 300));
    EXPECT_EQ(got, std::vector<GameAdsManager::eAdsLoadResult>{GameAdsManager::eAdsLoadResult::Done})
        << "one wait per owner";
    ads->stopRewardLoaded(&behaviour);

    ads->showAds(eAdsSystem::Revive, [&](bool ok) { done = ok; });
    sdk.closeShowingAd();
    driver.frames(2);
    got.clear();
    ads->asyncRewardLoaded(&behaviour, [&](GameAdsManager::eAdsLoadResult r) { got.push_back(r); });
    // The owner is disabled after its wait has begun but before the ad is in. The 120 frames then
    // give the load time to finish, so silence means the wait has stopped.
    behaviour.setEnabled(false);
    driver.frames(120);
    EXPECT_TRUE(got.empty()) << "a disabled owner hears nothing";
}

// ---------------------------------------------------------------- touch interstitials and the offer

namespace {
// Adds the touch counters to the ad set-up. A test still calls start() itself, because some need
// remote values in place first or a no-ads player.
struct Policies : GameAds {
    RunGame* run = nullptr;
    void SetUp() override {
        GameAds::SetUp();
        // The counters live on the run session; an inactive one is enough to hold them.
        engine::GameObject& holder = engine::GameObject::create("RunGameHolder");
        // Switched off before RunGame is added, so the component never sits on an active object
        // and the session does not start running.
        holder.setActive(false);
        run = &holder.addComponent<RunGame>();
    }
    // Presses `count` times, closing every interstitial that comes up; the presses that asked.
    std::vector<int> press(eAdsSystem type, int count) {
        // Presses are numbered from 1, so the result reads directly as which press asked for an
        // ad.
        std::vector<int> asked;
        for (int i = 1; i <= count; ++i) {
            if (TouchInterstitial::press(*run, type)) {
                asked.push_back(i);
                driver.seconds(sdk.config().interstitialSeconds + 0.1);
                // A true result proves that an interstitial was really up, not merely asked for.
                EXPECT_TRUE(sdk.closeShowingAd()) << "press " << i;
                driver.frames(3);
                // Waits for the reload, so that the next asking press finds an ad and its close
                // succeeds too.
                driver.until([&] { return ads->interstitialUnit()->isLoaded(); }, 200);
            }
        }
        return asked;
    }
};
} // namespace

TEST_F(Policies, ResultTouchShowsAtItsRemoteThresholdAndNotBefore) {
    start();
    EXPECT_EQ(GameAnalytics::getLong(eRemoteConfig::ResultInterstitial), 3);
    // With a threshold of 3, presses 1 to 3 only count. Press 4 finds the count at 3, asks for the
    // ad and restarts from 0, so the next one is press 8. Eight presses therefore end on a count
    // of 0 with two ads shown.
    EXPECT_EQ(press(eAdsSystem::ResultTouch, 8), (std::vector<int>{4, 8}));
    EXPECT_EQ(run->resultTouchCount(), 0);
    EXPECT_EQ(sdk.adsShown(), 2);
    EXPECT_EQ(run->mainMenuTouchCount(), 0) << "the lobby counts on its own";
}

TEST_F(Policies, RemoteValueFromTheDataFolderMovesTheThreshold) {
    // The temporary stream closes at the end of this statement, so the file is complete before
    // initialize() reads it.
    std::ofstream(dir / "remote_config.json") << R"({"mainmenu_interstitial": 1})";
    bool ready = false;
    GameAnalytics::initialize([&] { ready = true; });
    ASSERT_TRUE(driver.until([&] { return ready && GameAnalytics::initialized(); }, 30));
    driver.frames(5);
    EXPECT_EQ(GameAnalytics::getLong(eRemoteConfig::MainMenuInterstitial), 1);
    // The file does not name this key, so its default of 3 stays; remote values replace defaults
    // one by one.
    EXPECT_EQ(GameAnalytics::getLong(eRemoteConfig::ResultInterstitial), 3);
    start();
    // A threshold of 1 lets one press pass and asks on the next, giving 2, 4 and 6.
    EXPECT_EQ(press(eAdsSystem::MainMenuTouch, 6), (std::vector<int>{2, 4, 6}));
}

TEST_F(Policies, ATouchWithoutAnAdStillRestartsTheCount) {
    start(true);
    // Puts the count right at the threshold of 3, so a single press is enough to ask.
    run->setResultTouchCount(3);
    EXPECT_TRUE(TouchInterstitial::pressResult(*run));
    EXPECT_EQ(run->resultTouchCount(), 0) << "the no-ads answer came back at once";
    EXPECT_EQ(sdk.adsShown(), 0);
}

TEST_F(Policies, CoinOfferOpensByTheDrawOfItsPlayCountRow) {
    // Play count 3 has probability 0.25: the offer opens exactly when the draw is 25 or less.
    int opened = 0, closed = 0;
    // Each seed is used twice: first to learn which number comes up, then for the offer itself.
    // This works only while draw() makes the same 0 to 100 draw as its first use of the generator.
    // A draw of 25 opens the offer and 26 does not.
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        SystemRandom::setSeed(seed);
        const int32_t r = SystemRandom::rangeInclusive(0, 100);
        SystemRandom::setSeed(seed);
        const auto offer = ResultAdsOffer::draw(3, 100);
        EXPECT_EQ(offer.has_value(), r <= 25) << "seed " << seed << " draw " << r;
        (offer ? opened : closed)++;
    }
    // Guards the loop: if all 60 seeds fell on one side, the comparison would say nothing about
    // the other.
    EXPECT_GT(opened, 0);
    EXPECT_GT(closed, 0);
    // A play count without a row always opens; the coins come from the pool serving the score.
    const std::vector<int32_t> pool{30, 50, 80, 120};
    // Repeated because the amount is drawn at random; each result must be one of the four in the
    // pool.
    for (int i = 0; i < 20; ++i) {
        auto offer = ResultAdsOffer::draw(77, 100);
        ASSERT_TRUE(offer);
        EXPECT_NE(std::find(pool.begin(), pool.end(), *offer), pool.end()) << *offer;
    }
    // The offer still opens here, but with 0 coins. An empty optional would not equal 0, so this
    // is not the same as a closed offer.
    EXPECT_EQ(ResultAdsOffer::draw(77, -5), 0) << "no pool serves the score";
    // Starts from a nonzero count, so that the reset to 0 by opened() can be seen.
    run->setPlayCountWithResultAds(4);
    ResultAdsOffer::opened(*run);
    EXPECT_EQ(run->playCountWithResultAds(), 0);
}

// ---------------------------------------------------------------- analytics

TEST_F(GameAds, EventsBeforeReadyAreDroppedAndLaterOnesAreWritten) {
    // Sent before initialize(). The log is empty right after, and holds exactly two lines at the
    // end, so the event is neither written nor kept for later.
    GameAnalytics::logEvent(eAnalyticsEvent::EventButtonRevive, eAnalyticsParameter::ReviveButton,
                            eAnalyticsParameterValue::GoResult);
    EXPECT_TRUE(analyticsLines(dir).empty());
    bool called = false;
    GameAnalytics::initialize([&] { called = true; });
    driver.frame();
    driver.frame();
    EXPECT_TRUE(called);
    ASSERT_TRUE(driver.until([] { return GameAnalytics::initialized(); }, 10));
    GameAnalytics::logEvent(eAnalyticsEvent::EventButtonRevive, eAnalyticsParameter::ReviveButton,
                            eAnalyticsParameterValue::CoinRevive);
    GameAnalytics::logEvent(eAnalyticsEvent::EventAds, eAnalyticsParameter::AdsReward, 7);
    const auto lines = analyticsLines(dir);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["name"], "EventButtonRevive");
    EXPECT_EQ(lines[0]["parameters"], nlohmann::json({{"ReviveButton", "CoinRevive"}}));
    // A numeric parameter stays a JSON number, while an enum value is written by its name as in
    // the line before.
    EXPECT_EQ(lines[1]["parameters"]["AdsReward"], 7);
    // No remote file: the defaults hold.
    EXPECT_EQ(GameAnalytics::getLong(eRemoteConfig::MainMenuInterstitial), 5);
}

// ---------------------------------------------------------------- start-up

namespace {
// Runs the game's own scene chain instead of calling the set-up steps by hand, so the tests check
// the order in which the scenes trigger them.
struct StartUp : ::testing::Test {
    testsupport::TempFolder dir{"ads-startup"};
    engine::Engine engine;
    engine::FrameDriver driver{engine};
    std::vector<std::string> scenes;
    void SetUp() override {
        engine::Platform::setPersistentDataPath(dir);
        engine::Preferences::instance().reload();
        engine::Resources::setRoot(TIDALO_RESOURCES_DIR);
        GameAnalytics::reset();
        // The scenes must be registered before a test loads the first one. The listener then keeps
        // every loaded scene in order, which also reveals repeated loads.
        content::registerAll(engine);
        engine.addSceneLoadedListener([this](const std::string& s) { scenes.push_back(s); });
    }
    void TearDown() override {
        // The route is a static switch, so leaving it on would send the next start-up test through
        // the tracker scene.
        InitScene::setAppTrackerRoute(false);
        engine::Platform::setInternetReachable(false);
        engine::Preferences::instance().deleteAll();
        engine::Platform::setPersistentDataPath({});
        engine::Preferences::instance().reload();
        GameAnalytics::reset();
    }
    // Returns false if the scene is not active within the bound, so callers assert on it before
    // touching anything that belongs to the scene.
    bool reach(const char* scene) {
        return driver.until([&] { return engine.activeSceneName() == scene; }, 1200);
    }
};
} // namespace

TEST_F(StartUp, AnalyticsAtStartConsentThenAdsBeforeThePlayScene) {
    SCOPED_TRACE("step 1: analytics, then consent, then ads, before the play scene");
    engine.loadScene(eScene::Start);
    ASSERT_TRUE(reach(eScene::Init));
    EXPECT_TRUE(GameAnalytics::initialized()) << "Init comes from the analytics callback";
    ASSERT_TRUE(reach(eScene::Play));
    GameAdsManager* ads = GameAdsManager::instance();
    ASSERT_TRUE(ads->initialized()) << "Play loads once the ads are set up";
    EXPECT_EQ(engine::ConsentService::current().consentStatus(), engine::ConsentStatus::Obtained);
    EXPECT_EQ(scenes, (std::vector<std::string>{"Start", "Init", "Play"}));

    SCOPED_TRACE("step 2: a rewarded offer watched in play grants its coins");
    // A rewarded offer watched in play grants its coins and writes its events.
    driver.frames(5);
    engine::Platform::setInternetReachable(true);
    ASSERT_TRUE(driver.until([&] { return ads->isRewardLoaded(); }, 200));
    auto* items = DBHelper::getDB<UserItemDB>(eDB::Item);
    ASSERT_NE(items, nullptr);
    // Remembered before the offer, so the grant is checked as a difference of 50 whatever the
    // player starts with.
    const int32_t coins = items->getCount(1);
    std::optional<bool> granted;
    ResultAdsOffer::watch(50, [&](bool ok) { granted = ok; });
    auto& sdk = engine::MobileAds::current();
    driver.seconds(sdk.config().rewardedSeconds + 0.2);
    // Must be true: an ad was really up. The coins are not there yet, as the grant follows in a
    // later frame.
    ASSERT_TRUE(sdk.closeShowingAd());
    ASSERT_TRUE(driver.until([&] { return granted.has_value(); }, 10));
    EXPECT_TRUE(*granted);
    EXPECT_EQ(DBHelper::getDB<UserItemDB>(eDB::Item)->getCount(1), coins + 50);
    SCOPED_TRACE("step 3: the watched offer wrote its analytics events");
    const auto lines = analyticsLines(dir);
    // Finds the first event of that name in the lines read above; events logged later are not in
    // that copy. It gives end() when there is none, so each use is asserted before it is
    // dereferenced.
    auto named = [&](const char* name) {
        return std::find_if(lines.begin(), lines.end(),
                            [&](const nlohmann::json& l) { return l["name"] == name; });
    };
    ASSERT_NE(named("paid_ad_impression"), lines.end());
    const auto& paid = (*named("paid_ad_impression"))["parameters"];
    for (const char* key : {"valuemicros", "currency", "precision", "adunitid", "network"})
        EXPECT_TRUE(paid.contains(key)) << key;
    EXPECT_TRUE(paid["valuemicros"].is_number_integer());
    EXPECT_EQ(paid["adunitid"], "tidalo-android-rewarded-0001");
    ASSERT_NE(named("EventAds"), lines.end());
    EXPECT_EQ((*named("EventAds"))["parameters"]["AdsReward"], "AdsResult");

    SCOPED_TRACE("step 4: the no-ads reward is saved and followed, --no-ads holds");
    // A granted no-ads reward lands in the saved record; the manager follows the record when it
    // changes (a load or a restore replaces it).
    ads->noAds();
    EXPECT_TRUE(ads->isNoAds());
    EXPECT_TRUE(DBHelper::getDB<UserInfoDB>(eDB::Info)->isNoAds());
    DBHelper::getDB<UserInfoDB>(eDB::Info)->setNoAds(false);
    // The manager picks up the changed record during a frame, not inside setNoAds(), so one must
    // run before the check.
    driver.frame();
    EXPECT_FALSE(ads->isNoAds());
    GameAdsManager::setForcedNoAds(true);
    driver.frame();
    EXPECT_TRUE(ads->isNoAds()) << "--no-ads holds whatever the record says";
    EXPECT_FALSE(DBHelper::getDB<UserInfoDB>(eDB::Info)->isNoAds());
    // This fixture's teardown does not clear the forced flag, so it is switched off here to keep
    // it from reaching later tests.
    GameAdsManager::setForcedNoAds(false);
}

TEST_F(StartUp, AppTrackerRouteAsksThePermissionThenSetsUpAdsAndPlays) {
    InitScene::setAppTrackerRoute(true);
    // Stores the permission answer in advance, as nobody can answer a prompt in a headless run. It
    // has to follow the reload in SetUp and come before the question is asked.
    engine::Preferences::instance().setString(engine::TrackingPermission::kAnswerKey, "allow");
    engine.loadScene(eScene::Start);
    ASSERT_TRUE(reach(eScene::AppTracker));
    // The cast gives null if the scene was loaded with another kind of data, which the assertion
    // turns into a clear failure.
    auto* data = dynamic_cast<AppTrackerLoadSceneData*>(GameSceneManager::instance()->loadData().get());
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->isFirstInstall);
    driver.frames(30);
    EXPECT_EQ(engine.activeSceneName(), eScene::AppTracker) << "it waits for the continue button";
    auto* ui = GameSceneManager::instance()->getCurrentUI<UIAppTrackerScene>();
    ASSERT_NE(ui, nullptr);
    // The explanation panel's continue button asks; a second press asks nothing more.
    auto* panel = engine.findObjectOfType<UIAppTrackerPanel>();
    ASSERT_NE(panel, nullptr);
    engine::Button* next = nullptr;
    // Looks exactly two levels below the panel. Moving the button to another depth or renaming it
    // leaves `next` null and fails the assertion.
    for (engine::Transform* t : panel->transform().children())
        for (engine::Transform* c : t->children())
            if (c->gameObject().name() == "ButtonContinue")
                next = c->gameObject().getComponent<engine::Button>();
    ASSERT_NE(next, nullptr);
    next->press();
    next->press();
    EXPECT_TRUE(ui->continuePressed());
    ASSERT_TRUE(reach(eScene::Play));
    EXPECT_EQ(engine::TrackingPermission::status(), engine::TrackingStatus::Authorized);
    EXPECT_TRUE(GameAdsManager::instance()->initialized());
    // Play appears once although the button was pressed twice, so the second press started no
    // further load.
    EXPECT_EQ(scenes, (std::vector<std::string>{"Start", "Init", "AppTracker", "Play"}));
    auto* play = dynamic_cast<PlayLoadSceneData*>(GameSceneManager::instance()->loadData().get());
    ASSERT_NE(play, nullptr);
    // The first-install mark must survive the detour: the tracker scene received it and hands it
    // on to the play scene.
    EXPECT_TRUE(play->isFirstInstall);
}

TEST(AdsOptions, NoAdsAndAdFillParseAndRejectBadRates) {
    std::string error;
    auto plain = app::parseOptions({"--headless"}, error);
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->noAds);
    // The rate is optional, so leaving the flag out differs from passing 0.
    EXPECT_FALSE(plain->adFill);
    auto ok = app::parseOptions({"--no-ads", "--ad-fill", "0.25"}, error);
    ASSERT_TRUE(ok);
    EXPECT_TRUE(ok->noAds);
    EXPECT_DOUBLE_EQ(*ok->adFill, 0.25);
    // Covers a missing value, one above 1, one below 0, a word and "nan". The last needs its own
    // case because NaN compares false with both limits, so a plain check for too low or too high
    // would let it through.
    for (std::vector<std::string> bad : std::vector<std::vector<std::string>>{{"--ad-fill"},
                                                                              {"--ad-fill", "1.5"},
                                                                              {"--ad-fill", "-0.1"},
                                                                              {"--ad-fill", "half"},
                                                                              {"--ad-fill", "nan"}})
        EXPECT_FALSE(app::parseOptions(bad, error)) << bad.back();
}

TEST(RemoteDefaults, ComeFromTheSettingsResourceOrTheBuiltInValues) {
    engine::Resources::setRoot(TIDALO_RESOURCES_DIR);
    const auto shipped = GameAnalytics::remoteDefaults();
    EXPECT_EQ(shipped.at(eRemoteConfig::MainMenuInterstitial), 5);
    EXPECT_EQ(shipped.at(eRemoteConfig::ResultInterstitial), 3);

    const testsupport::TempFolder root{"remote-defaults"};
    std::filesystem::create_directories(root / "Settings");
    // Three cases in turn: no file, JSON cut off in the middle, and a valid file. The first two
    // must fall back to 3, and only the third gives 4.
    for (const char* text : {"", R"({"result_interstital": )", R"({"result_interstital": 4})"}) {
        // Empty text writes nothing, so the first pass runs without a file. Each later write
        // replaces the earlier content, as the stream truncates on opening.
        if (*text) std::ofstream(root / "Settings" / "RemoteConfig.json") << text;
        engine::Resources::setRoot(root);
        const auto got = GameAnalytics::remoteDefaults();
        // Only the valid text contains "4}", so this picks out the one case where the file's value
        // must win.
        const bool override = std::string(text).find("4}") != std::string::npos;
        EXPECT_EQ(got.at(eRemoteConfig::ResultInterstitial), override ? 4 : 3) << text;
        // None of the texts name this key, so 5 holds even when the file is valid.
        EXPECT_EQ(got.at(eRemoteConfig::MainMenuInterstitial), 5) << text;
    }
    // The resource root is shared by the whole process and the temporary folder vanishes with this
    // test, so later tests need the real one back.
    engine::Resources::setRoot(TIDALO_RESOURCES_DIR);
}
