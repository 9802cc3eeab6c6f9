/*
 * Boots the game through its Start scene into the lobby, then plays it through its windows with
 * injected touches and posted state messages, checking the screen, the run's state and the stored
 * records as it goes. The shared fixture gives each test its own engine and data folder; its
 * helpers wait for a window to settle, find a button's place on the screen and tap it. That order
 * matters: a tap lands on whatever is on top at that moment, so a test waits for a window before
 * it reads or presses a button there. Waiting means stepping frames through the driver, so timed
 * effects such as the delay before the revive offer are checked by advancing a known number of
 * seconds. Further down, helpers turn windows and records into plain values, so that a reused
 * window can be compared with a fresh one and the memory with the disk.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "content/scenes.h"
#include "core/data/aes.h"
#include "engine/backends/headless/headless_backend.h"
#include "engine/camera/camera.h"
#include "engine/engine.h"
#include "engine/platform.h"
#include "engine/render/renderers.h"
#include "engine/resources.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"
#include "game/ads/game_ads_policy.h"
#include "game/data/database/user_database_manager.h"
#include "game/data/economy/economy_tables.h"
#include "game/data/economy/system_random.h"
#include "game/data/records/user_item_db.h"
#include "game/data/records/user_player_db.h"
#include "game/data/tables/game_table_manager.h"
#include "game/flow/chest/chest_controller.h"
#include "game/flow/game_report.h"
#include "game/flow/msg/game_msg_manager.h"
#include "game/flow/msg/game_msgs.h"
#include "game/flow/run/run_game.h"
#include "game/flow/scene_names.h"
#include "game/flow/settings.h"
#include "game/ui/e_window.h"
#include "game/ui/game_ui_loading_manager.h"
#include "game/ui/game_ui_manager.h"
#include "game/ui/screen_fit.h"
#include "game/ui/text_counter.h"
#include "game/ui/ui_marker.h"
#include "game/ui/ui_message_window.h"
#include "game/ui/window_create_data.h"
#include "game/ui/window_helper.h"
#include "game/ui/windows/ui_achieve_window.h"
#include "game/ui/windows/ui_item_select_window.h"
#include "game/ui/windows/ui_lobby_window.h"
#include "game/ui/windows/ui_pause_window.h"
#include "game/ui/windows/ui_player_layout_group_item.h"
#include "game/ui/windows/ui_player_select_info_panel.h"
#include "game/ui/windows/ui_player_select_window.h"
#include "game/ui/windows/ui_result_achieve_window.h"
#include "game/ui/windows/ui_result_ads_window.h"
#include "game/ui/windows/ui_result_window.h"
#include "game/ui/windows/ui_revive_window.h"
#include "game/ui/windows/ui_run_game_window.h"
#include "game/ui/windows/ui_shop_window.h"
#include "tests/support/find_named.h"
#include "tests/support/temp_folder.h"

namespace tidalo::test {

namespace {

namespace fs = std::filesystem;
using eState = RunGameStateMachine::eState;

// Searches depth first and returns the first active button of that name, or null. An object that
// has the name but no Button component does not end the search; its children are still looked at.
engine::Button* findButton(engine::Transform& root, const std::string& name) {
    // Tests the whole chain of parents, so a button inside a hidden panel is not found, just as a
    // player could not press it.
    if (root.gameObject().name() == name && root.gameObject().activeInHierarchy())
        if (auto* b = root.gameObject().getComponent<engine::Button>()) return b;
    for (engine::Transform* child : root.children())
        if (engine::Button* b = findButton(*child, name)) return b;
    return nullptr;
}

// The whole game booted into the lobby of the play scene, in a data folder of its own.
struct RunWindowsTest : ::testing::Test {
    // Before the engine, so that it outlives what the engine writes as it goes.
    testsupport::TempFolder temp{"runwin"};
    engine::Engine engine;
    // Holds on to the engine above, so it has to be declared after it.
    engine::FrameDriver driver{engine};
    fs::path data = temp / "data"; // made by the game's first save
    // Borrowed from the game, not owned; null until SetUp has seen the lobby.
    RunGame* run = nullptr;

    // The data path and the resource root are set before the scene loads, because the boot reads
    // from both. A fatal failure in here makes gtest skip the test body, so no test starts with a
    // null run.
    void SetUp() override {
        engine::Platform::setPersistentDataPath(data);
        engine::Resources::setRoot(TIDALO_RESOURCES_DIR);
        GameReport::get().reset();
        // A fixed seed per test keeps the draws from depending on which tests ran earlier in the
        // same process.
        seedGameRandom(1);
        content::registerAll(engine);
        engine.loadScene(eScene::Start);
        ASSERT_TRUE(driver.until(
            [] { return currentRunGame() && currentRunGame()->getCurState() == eState::Lobby; }, 60 * 120));
        run = currentRunGame();
        ASSERT_TRUE(ready(eWindow::LobbyWindow));
    }
    // Runs before the fixture's members are destroyed, so the templates go while this test's
    // engine still exists, and the next test loads its own.
    void TearDown() override { engine::Resources::clearTemplates(); }

    static GameUIManager& ui() { return *GameUIManager::instance(); }
    // The tests read a null from here as "this window is not there", so it is used both to wait
    // for a window and to prove that none came. The caller picks the type that belongs to the
    // path.
    template <class W = UIGameWindow> static W* window(const char* path) {
        return ui().getWindowByPath<W>(path);
    }
    static UserItemDB& items() { return *DBHelper::getDB<UserItemDB>(eDB::Item); }
    // Coins are an ordinary item record with id 1, which is why the tests give and take them with
    // setCount and acquire on that id.
    static int coins() { return items().getCount(1); }
    // Asks for a state through the message manager, the second field left empty. The callers step
    // frames or wait for a window before they check what came of it.
    static void post(eState s) { GameMsgManager::instance()->addMsg(MsgSetRunGameState(s, {})); }

    // Waits until the window is on top and out of its transition.
    bool ready(const char* path) {
        // Looks the window up anew on every frame, since it may not exist yet when the wait
        // begins. Three things must hold at once: it is the top window, its screen block is off,
        // and no loading screen is left. Without the last one a tap could hit a fade lying over a
        // window that is itself finished. The result is false when the limit passes first, so
        // callers wrap it in an assertion.
        return driver.until(
            [path] {
                UIGameWindow* w = window(path);
                GameUILoadingManager* loading = GameUILoadingManager::instance();
                return w && ui().topGameWindow() == w && !w->screenBlock()->activeSelf() &&
                       (!loading || loading->loadingCount() == 0);
            },
            60 * 10);
    }
    // Returns a value, so it can't use a fatal assertion; a missing button is recorded as a
    // failure and gives {-1, -1} in place of a null dereference. The point comes from the button's
    // target graphic: a rectangle at x 100 with width 80 gives 140. It is worked out at the moment
    // of the call, so a test that taps after a window has begun to close takes the point
    // beforehand.
    engine::Vec2 centre(const char* path, const char* button) {
        UIGameWindow* w = window(path);
        engine::Button* b = w ? findButton(w->transform(), button) : nullptr;
        EXPECT_NE(b, nullptr) << button;
        if (!b) return {-1, -1};
        const engine::Rect r = b->targetGraphic->screenRect();
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    // A press and a release at the button's on-screen centre, as a finger makes them.
    void tap(engine::Vec2 at) {
        // The press and the release each get a frame of their own, so that the interface sees the
        // pointer go down before it sees it come up.
        engine.input().injectPointer(true, at);
        driver.frame();
        engine.input().injectPointer(false, at);
        driver.frame();
    }
    void tap(const char* path, const char* button) { tap(centre(path, button)); }

    // From the lobby into a run, through the lobby's start and the item select's confirm.
    void startRun() {
        // The fatal assertions leave just this helper, not the test that called it. On success the
        // run is in Play, but the run window may still be in its transition, so tests that press
        // something on it wait for it with ready first.
        tap(eWindow::LobbyWindow, "ButtonStart");
        ASSERT_TRUE(ready(eWindow::ItemSelectWindow));
        tap(eWindow::ItemSelectWindow, "ButtonConfirm");
        ASSERT_TRUE(driver.until([this] { return run->getCurState() == eState::Play; }, 60 * 5));
    }
};

} // namespace

// Needs no engine, since both match functions work from the numbers alone.
TEST(ScreenFitTest, CanvasMatchFollowsTheScreenProportions) {
    using Mode = CanvasMatchWidthOrHeight::eMode;
    struct Case {
        int w, h;
        float portrait, autoMatch;
    };
    // The two rules switch at different proportions. In portrait 1080x1920 (0.5625) still gives 0
    // while 1200x2000 (0.6) gives 1; the automatic match already gives 1 at 0.5625 and 0 at
    // 1000x2000 (0.5). A change of either threshold past these points shows up here.
    for (const Case& c : {Case{1080, 1920, 0, 1}, Case{1440, 2000, 1, 1}, Case{1000, 2000, 0, 0},
                          Case{900, 2000, 0, 0}, Case{1200, 2000, 1, 1}}) {
        EXPECT_EQ(CanvasMatchWidthOrHeight::matchFor(Mode::Portrait, c.w, c.h), c.portrait)
            << c.w << "x" << c.h;
        EXPECT_EQ(AutoReferenceResolutionMatch::matchFor(c.w, c.h), c.autoMatch) << c.w << "x" << c.h;
    }
    // In landscape the change lies between a width of 1.6 and of 2 times the height.
    EXPECT_EQ(CanvasMatchWidthOrHeight::matchFor(Mode::Landscape, 1600, 1000), 0);
    EXPECT_EQ(CanvasMatchWidthOrHeight::matchFor(Mode::Landscape, 2000, 1000), 1);
}

// Checks that the component carries the computed match over to the real canvas, and that a change
// of the insets reaches an open window without reopening it.
TEST_F(RunWindowsTest, TheSceneCanvasMatchesWidthOrHeightAndTheSafeAreaInsetsTheWindows) {
    engine::GameObject* root = ui().getCanvas();
    ASSERT_NE(root, nullptr);
    auto* canvas = root->getComponent<engine::Canvas>();
    auto* match = root->getComponent<CanvasMatchWidthOrHeight>();
    ASSERT_TRUE(canvas && match);
    // The new size is followed by an explicit apply, so the result is there at once and no frame
    // has to pass.
    engine::Camera::setScreenSize(1080, 1920);
    match->apply();
    EXPECT_EQ(canvas->matchWidthOrHeight, 0);
    engine::Camera::setScreenSize(1440, 2000);
    match->apply();
    EXPECT_EQ(canvas->matchWidthOrHeight, 1);
    // Back to a height of 1920 before the insets are set, because the expected anchor below is
    // worked out against that height.
    engine::Camera::setScreenSize(1080, 1920);
    match->apply();

    // A 96 px notch at the top pulls the lobby's content down by that share of the screen.
    ScreenSafeArea::setInsets({0, 96, 0, 0});
    driver.frame();
    engine::Transform* safe = window(eWindow::LobbyWindow)->transform().find("SafeArea");
    ASSERT_NE(safe, nullptr);
    // The anchor is a share of the parent's height: 96 / 1920 is 0.05, so the upper edge comes
    // down from 1 to 0.95.
    EXPECT_NEAR(static_cast<engine::RectTransform*>(safe)->anchorMax.y, 1 - 96.0f / 1920, 1e-5);
    // The insets are set on the class and not on this test's engine, so they are put back to zero;
    // the check after the frame also shows that the window returns to full height.
    ScreenSafeArea::setInsets({0, 0, 0, 0});
    driver.frame();
    EXPECT_NEAR(static_cast<engine::RectTransform*>(safe)->anchorMax.y, 1, 1e-5);
}

// Covers the number formats, the way the run feeds its window, and which points on the screen
// count as interface.
TEST_F(RunWindowsTest, TheHudCountsAndThePauseButtonTakesTheTouchButTheSeaDoesNot) {
    startRun();
    auto* hud = window<UIRunGameWindow>(eWindow::RunGameWindow);
    ASSERT_NE(hud, nullptr);
    // Writes straight into the window, past the run, to get a number long enough for two
    // separators.
    hud->setGem(1234567);
    hud->setDistance(0);
    const engine::Text* gems = testsupport::findNamed<engine::Text>(hud->gameObject(), "TextGem");
    const engine::Text* distance = testsupport::findNamed<engine::Text>(hud->gameObject(), "TextDistance");
    ASSERT_TRUE(gems && distance);
    EXPECT_EQ(gems->text, "1,234,567");
    EXPECT_EQ(distance->text, "0m");
    // The fraction is cut off, not rounded: 1234.7 must read 1,234 and not 1,235.
    run->setDistance(1234.7f);
    // The run pushes its own total, which replaces the 1,234,567 put into the window above; a
    // window that added up by itself would show 1,234,570.
    run->addGem(3);
    EXPECT_EQ(distance->text, "1,234m");
    EXPECT_EQ(gems->text, "3");
    // The pause button is an interface element; the middle of the sea is not, also while the
    // window is still fading in.
    engine.input().injectPointer(false, {540, 600});
    driver.frame();
    EXPECT_EQ(engine::UISystem::current().raycast({540, 600}), nullptr);
    // From here on the window has finished its transition, so the second look at the same sea
    // point covers the settled state as well as the one before.
    ASSERT_TRUE(ready(eWindow::RunGameWindow));
    const engine::Vec2 pause = centre(eWindow::RunGameWindow, "ButtonPause");
    // The pointer is moved there without a press, so the pause window stays closed and the run
    // goes on.
    engine.input().injectPointer(false, pause);
    driver.frame();
    EXPECT_TRUE(engine.input().isPointerOverInterface());
    engine.input().injectPointer(false, {540, 600});
    driver.frame();
    engine::Graphic* hit = engine::UISystem::current().raycast({540, 600});
    // On failure the message names the graphic that was hit and its parent, which tells which
    // element wrongly takes touches.
    EXPECT_EQ(hit, nullptr) << (hit ? hit->gameObject().name() + " under " +
                                          hit->transform().parent()->gameObject().name()
                                    : "");
}

// Follows one run through two deaths, to its result and back to the lobby, and checks the coins
// after each step where they could be paid or granted twice.
TEST_F(RunWindowsTest, ReviveIsOfferedOnceAndTheResultCoinsAreGrantedOnceAndSaved) {
    startRun();
    const int startCoins = coins();
    // The revive has to be affordable from the start coins, or the tap on the coin button would
    // prove nothing.
    ASSERT_GE(startCoins, GameTableManager::instance().getConfigIntValue(eCommon::ReviveCost));
    SCOPED_TRACE("step 1: the first death offers one revive, paid once");
    // First death: the revive window, one second later. Two taps on the coin revive, the second
    // during the window's closing: one revive, paid once.
    post(eState::Die);
    // Just short of the one-second delay, so the offer must not be there yet; the wait after it
    // then finds the window.
    driver.seconds(0.9);
    EXPECT_EQ(window(eWindow::ReviveWindow), nullptr);
    ASSERT_TRUE(ready(eWindow::ReviveWindow));
    // The offer is counted when the window opens, before anything has been paid.
    EXPECT_EQ(run->reviveCount(), 1);
    // Taken once and used for both taps, because the first tap already starts the closing and the
    // second has to land on the same spot.
    const engine::Vec2 revive = centre(eWindow::ReviveWindow, "ButtonReviveCoin");
    tap(revive);
    tap(revive);
    EXPECT_EQ(coins(), startCoins - GameTableManager::instance().getConfigIntValue(eCommon::ReviveCost));
    EXPECT_EQ(run->getCurState(), eState::Revive);
    // Time for the revive to play out before the next death is posted.
    driver.seconds(1.5);

    SCOPED_TRACE("step 2: the second death goes through the achievements to the result");
    // Second death of the run: no revive, the result-achievement window and then the result.
    post(eState::Die);
    // Longer than the delay of the first offer, so a second offer would have shown itself by now.
    driver.seconds(1.2);
    EXPECT_EQ(window(eWindow::ReviveWindow), nullptr);
    auto* achieve = window<UIResultAchieveWindow>(eWindow::ResultAchieveWindow);
    ASSERT_NE(achieve, nullptr);
    EXPECT_EQ(achieve->items().size(), 3u) << "one item per track with an achievement left";
    ASSERT_TRUE(driver.until([] { return window(eWindow::ResultWindow) != nullptr; }, 60 * 10));
    ASSERT_TRUE(ready(eWindow::ResultWindow));
    auto* result = window<UIResultWindow>(eWindow::ResultWindow);
    const int total = result->resultData().score + result->resultData().extraScore;
    // The score is the gems plus the whole metres of the distance; the cast drops the fraction.
    EXPECT_EQ(result->resultData().score,
              result->resultData().gem + static_cast<int>(result->resultData().distance));
    // A tenth of the total, rounded up: a total of 41 gives 4.1 and so 5 coins, while a total of 0
    // gives none.
    EXPECT_EQ(result->coin(), static_cast<int>(std::ceil(total * 0.1)));
    SCOPED_TRACE("step 3: the result's coins are granted once, whatever the tapping");
    // Read before the tap, because the grant is checked as a difference. The amount is copied too,
    // so the later checks don't depend on the window still being there.
    const int before = coins();
    const int granted = result->coin();
    const engine::Vec2 lobby = centre(eWindow::ResultWindow, "ButtonLobby");
    tap(lobby);
    tap(lobby);
    // A different button after the choice is made must not pay a second time either.
    tap(centre(eWindow::ResultWindow, "ButtonRetry"));
    EXPECT_EQ(coins(), before + granted);
    SCOPED_TRACE("step 4: the item record saved the new count");
    // The record saved itself: its file holds the new count.
    AESSettings::reload();
    const auto& crypto = AESSettings::get().db();
    // A missing file becomes an empty string, and the parser is told not to throw, so an
    // unreadable file gives a value that is not an object and stops at the assertion below instead
    // of ending in an exception.
    const nlohmann::json saved = nlohmann::json::parse(
        varnik::AES::decode(engine::readFile(data / "ItemDB.sav").value_or(""), crypto.iv, crypto.key),
        nullptr, false);
    ASSERT_TRUE(saved.is_object());
    EXPECT_EQ(saved["items"]["1"]["count"].get<int>(), before + granted);
    SCOPED_TRACE("step 5: past the result-ads offer to the lobby");
    // The result-ads offer may come first; closing it goes on to the lobby.
    ASSERT_TRUE(driver.until(
        [&] {
            // The condition acts as well as asks: while the wait goes on it closes the offer
            // whenever one is up. The screen block is checked first, since a tap during the
            // offer's own transition would be lost. If no offer comes, the wait simply ends at the
            // lobby.
            if (UIGameWindow* ads = window(eWindow::ResultAdsWindow);
                ads && !ads->screenBlock()->activeSelf())
                tap(eWindow::ResultAdsWindow, "ButtonClose");
            return run->getCurState() == eState::Lobby;
        },
        60 * 10));
    // Closing the offer adds nothing to the coins the result window granted.
    EXPECT_EQ(coins(), before + granted);
    EXPECT_TRUE(ready(eWindow::LobbyWindow));
}

// Quits in the gap between the death and the revive offer, when the offer is still pending, and
// then looks for it in the places where it could wrongly turn up: the lobby and the following run.
TEST_F(RunWindowsTest, AQuitToTheLobbyJustAfterADeathLeavesNoReviveOfferAndTheFadeTakesEveryTouch) {
    startRun();
    ASSERT_TRUE(ready(eWindow::RunGameWindow));
    // Taken while the run window is on top; the same point is pressed again later, when the fade
    // covers it.
    const engine::Vec2 pauseButton = centre(eWindow::RunGameWindow, "ButtonPause");
    const int startCoins = coins();
    // Paused within the second after the death, then Quit and Yes.
    post(eState::Die);
    // Well inside the one-second delay, so the pause comes before the offer.
    driver.seconds(0.3);
    tap(pauseButton);
    ASSERT_TRUE(ready(eWindow::PauseWindow));
    {
        SCOPED_TRACE("quit asks, and yes leaves through the fade with the run still frozen");
        window<UIPauseWindow>(eWindow::PauseWindow)->onQuit();
        // The lambda is called on the spot: it waits for the question and returns it in its own
        // type. A wait that runs out gives null, which the assertion below reports.
        auto* question = [&]() -> UIMessageWindow* {
            driver.until([] { return window(eWindow::MessageWindow) != nullptr; }, 60);
            return window<UIMessageWindow>(eWindow::MessageWindow);
        }();
        ASSERT_NE(question, nullptr);
        question->onClickYes();
        ASSERT_TRUE(driver.until(
            [] { return GameUILoadingManager::instance()->contains(eUILoading::CircleFade); }, 60 * 2));
        // The pause stopped the run's time, and leaving must not start it again while the fade
        // still covers the run. The driver's frames go on regardless of this scale, which is how
        // the fade can proceed.
        EXPECT_EQ(engine.time().timeScale(), 0) << "the run moves on behind the fade";
    }
    {
        SCOPED_TRACE("a tap on the pause button under the fade reaches nothing");
        // The pointer hovers first, so the interface can be asked what lies under it before
        // anything is pressed.
        engine.input().injectPointer(false, pauseButton);
        driver.frame();
        EXPECT_TRUE(engine.input().isPointerOverInterface());
        engine::Graphic* hit = engine::UISystem::current().raycast(pauseButton);
        ASSERT_NE(hit, nullptr);
        bool underFade = false;
        // The graphic that was hit may sit deep inside the fade, so the search climbs the parents
        // until it meets the fade's own object or runs out of them.
        for (engine::Transform* t = &hit->transform(); t && !underFade; t = t->parent())
            underFade = t->gameObject().name() == eUILoading::CircleFade;
        EXPECT_TRUE(underFade) << hit->gameObject().name();
        // Now the real press, at the place where the pause button would have taken it.
        tap(pauseButton);
        EXPECT_FALSE(ui().isOpenedByPath(eWindow::PauseWindow));
    }
    {
        SCOPED_TRACE("the lobby gets no revive offer, and the next run none either");
        ASSERT_TRUE(driver.until([this] { return run->getCurState() == eState::Lobby; }, 60 * 5));
        ASSERT_TRUE(ready(eWindow::LobbyWindow));
        // The lobby is where time must run normally again after the frozen exit.
        EXPECT_EQ(engine.time().timeScale(), 1);
        // Twice the delay of the offer: one left over from the death would have opened by now. The
        // same wait follows in the next run, in case it was only held back until then.
        driver.seconds(2);
        EXPECT_EQ(window(eWindow::ReviveWindow), nullptr);
        EXPECT_EQ(window(eWindow::ResultAchieveWindow), nullptr);
        EXPECT_EQ(run->getCurState(), eState::Lobby);
        startRun();
        driver.seconds(2);
        EXPECT_EQ(window(eWindow::ReviveWindow), nullptr);
        EXPECT_EQ(run->getCurState(), eState::Play);
        // Neither the abandoned run nor the new one has charged for a revive.
        EXPECT_EQ(coins(), startCoins);
    }
}

namespace {
// Gives the first object of that name, hidden ones included, unlike findButton; the root itself
// counts too. Null when the name is nowhere below it.
engine::Transform* findNamed(engine::Transform& root, std::string_view name) {
    if (root.gameObject().name() == name) return &root;
    for (engine::Transform* child : root.children())
        if (engine::Transform* t = findNamed(*child, name)) return t;
    return nullptr;
}
} // namespace

// Aims at the short time when the lobby is already open and finished underneath while the circle
// has not yet opened over it.
TEST_F(RunWindowsTest, ATapWhileTheCircleFadeIsShutReachesNoneOfTheLobbyBelowIt) {
    // Read while the lobby is settled and uncovered, as it lies at the same place when it comes
    // back under the fade.
    const engine::Vec2 shopButton = centre(eWindow::LobbyWindow, "ButtonShop");
    startRun();
    ASSERT_TRUE(ready(eWindow::RunGameWindow));
    tap(eWindow::RunGameWindow, "ButtonPause");
    ASSERT_TRUE(ready(eWindow::PauseWindow));
    window<UIPauseWindow>(eWindow::PauseWindow)->onQuit();
    ASSERT_TRUE(driver.until([] { return window(eWindow::MessageWindow) != nullptr; }, 60));
    window<UIMessageWindow>(eWindow::MessageWindow)->onClickYes();
    GameUILoadingManager* loading = GameUILoadingManager::instance();
    ASSERT_TRUE(driver.until([&] { return loading->contains(eUILoading::CircleFade); }, 60 * 2));
    // The fade hangs below the loading manager and not in a window, so the search starts there. A
    // fade without a circle stops at the assertion instead of crashing further down.
    engine::Transform* fade = findNamed(loading->transform(), eUILoading::CircleFade);
    engine::Transform* circle = fade ? fade->find("Circle") : nullptr;
    ASSERT_NE(circle, nullptr);
    // The lobby comes up behind the shut circle, which stays shut a moment before it opens: the
    // black around the circle's small hole is all a player sees.
    ASSERT_TRUE(driver.until(
        [&] {
            // Checks the lobby's own screen block and leaves out the loading count, because ready
            // would wait until the fade is gone and so miss the moment this test is about.
            UIGameWindow* lobby = window(eWindow::LobbyWindow);
            return run->getCurState() == eState::Lobby && lobby && !lobby->screenBlock()->activeSelf();
        },
        60 * 5));
    // These two assertions make sure the tap really comes under a shut circle; without them the
    // test could pass after the fade had ended.
    ASSERT_TRUE(loading->contains(eUILoading::CircleFade));
    ASSERT_LT(circle->localScale().x, 1.01f) << "the circle is still shut";
    tap(shopButton);
    // Long enough for a shop window to open if the tap had gone through.
    driver.seconds(1.5);
    EXPECT_FALSE(ui().isOpenedByPath(eWindow::ShopWindow)) << "the shop opened unseen under the fade";
    // Nor may the tap have started a run.
    EXPECT_EQ(run->getCurState(), eState::Lobby);
}

// Takes the other way out of the revive window, without paying, and leaves the result by retry
// instead of by the lobby.
TEST_F(RunWindowsTest, GivingUpLeadsThroughTheResultToARetry) {
    startRun();
    post(eState::Die);
    ASSERT_TRUE(ready(eWindow::ReviveWindow));
    tap(eWindow::ReviveWindow, "ButtonGiveUp");
    EXPECT_EQ(run->reviveCount(), 1) << "declining still uses up the offer";
    ASSERT_TRUE(driver.until([] { return window(eWindow::ResultWindow) != nullptr; }, 60 * 10));
    ASSERT_TRUE(ready(eWindow::ResultWindow));
    // Read before the tap so that exactly one more play can be expected after it.
    const int plays = run->playCount();
    tap(eWindow::ResultWindow, "ButtonRetry");
    // The result-ads offer may come first; closing it also goes on to the retry.
    ASSERT_TRUE(driver.until(
        [&] {
            if (UIGameWindow* ads = window(eWindow::ResultAdsWindow);
                ads && !ads->screenBlock()->activeSelf())
                tap(eWindow::ResultAdsWindow, "ButtonClose");
            return run->getCurState() == eState::Start;
        },
        60 * 10));
    EXPECT_EQ(run->playCount(), plays + 1);
    // A retry goes back to choosing items; it does not drop straight into the run.
    EXPECT_TRUE(ready(eWindow::ItemSelectWindow));
}

// Runs the policy and the window on the same random numbers and expects the same decision and,
// when there is an offer, the same amount of coins.
TEST_F(RunWindowsTest, TheResultWindowOpensTheCoinOfferExactlyWhenTheAdPolicyDrawsIt) {
    // Play count 3 offers at 25 %. Seeds 68 and 269 draw 26 from 0..100 but 25 from 0..99: a window
    // that rolls its own 0..99 draw opens the offer there. Seed 5 opens it either way.
    auto created = WindowHelper::createData<UIResultWindowCreateData>();
    // Opens the result window directly with a score of 100, so no run has to be played and the
    // score is known.
    created->resultData.score = 100;
    auto* result = WindowHelper::openResultWindow<UIResultWindow>(created);
    ASSERT_NE(result, nullptr);
    ASSERT_TRUE(ready(eWindow::ResultWindow));
    std::optional<int32_t> drawn;
    // The order matters: the seeds that make no offer come first, because the loop ends at the
    // first offer, with its window left open for the checks below. Seed 5 closes the list as one
    // that does offer.
    for (uint32_t seed : {1u, 68u, 269u, 4u, 5u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // Set again on every round, so each seed is judged at the same play count.
        run->setPlayCountWithResultAds(3);
        seedGameRandom(seed);
        drawn = ResultAdsOffer::draw(3, 100);
        // Seeding again makes the window draw from the start of the same sequence the policy just
        // used; without it the window would go on with the numbers after those, and the two could
        // differ.
        seedGameRandom(seed);
        ASSERT_EQ(result->checkOpenResultAdsWindow(false), drawn.has_value());
        if (drawn) break;
        EXPECT_EQ(run->playCountWithResultAds(), 3) << "no offer keeps the play count";
    }
    // Fails if none of the seeds made an offer, in which case the checks below would have no
    // window to look at.
    ASSERT_TRUE(drawn);
    // An offer uses up the count, so the next one has to be earned by further plays.
    EXPECT_EQ(run->playCountWithResultAds(), 0);
    ASSERT_TRUE(ready(eWindow::ResultAdsWindow));
    auto* offer = window<UIResultAdsWindow>(eWindow::ResultAdsWindow);
    ASSERT_TRUE(offer->m_textReward);
    EXPECT_EQ(offer->m_textReward->text, std::to_string(*drawn)) << "the coins the policy drew";
}

namespace {
// The badge is a child named Marker below the button. Null comes back for a missing window, a
// hidden or missing button, or a button without a badge, so tests check the ones they keep before
// using them.
UIMarker* markerOn(UIGameWindow* w, const char* button) {
    engine::Button* b = w ? findButton(w->transform(), button) : nullptr;
    engine::Transform* holder = b ? b->transform().find("Marker") : nullptr;
    return holder ? holder->gameObject().getComponent<UIMarker>() : nullptr;
}
} // namespace

// Follows the badge on the lobby's fish button and those inside the selection window from no
// coins, through the exact price, to the purchase.
TEST_F(RunWindowsTest, BadgesShowWhenAFishBecomesAffordableAndClearWhenItIsBought) {
    UIMarker* lobbyFish = markerOn(window(eWindow::LobbyWindow), "ButtonPlayerSelect");
    ASSERT_NE(lobbyFish, nullptr);
    EXPECT_EQ(lobbyFish->markerType(), eMarkerType::PlayerAll);
    // Without coins nothing is affordable (the start coins may pay for the first upgrade).
    items().setCount(1, 0);
    UIMarkerManager::instance()->apply(eMarkerType::PlayerAll);
    ASSERT_FALSE(lobbyFish->isShown()) << "nothing is affordable without coins";
    // Rows are looked up by id, so this is the fish behind ButtonFish2 and not a position in a
    // list.
    const auto* fish = GameTableManager::instance().playerTable()->getRow(2);
    // Exactly the price of the second fish (minus what the player has).
    items().acquire(1, fish->purchasePrice() - coins());
    UIMarkerManager::instance()->apply(eMarkerType::PlayerAll);
    EXPECT_TRUE(lobbyFish->isShown());

    tap(eWindow::LobbyWindow, "ButtonPlayerSelect");
    ASSERT_TRUE(ready(eWindow::PlayerSelectWindow));
    UIGameWindow* select = window(eWindow::PlayerSelectWindow);
    // The coins equal the price exactly, so this also shows that an equal amount counts as enough.
    EXPECT_TRUE(markerOn(select, "ButtonFish2")->isShown());
    EXPECT_FALSE(markerOn(select, "ButtonFish3")->isShown()) << "dearer than the coins";
    tap(eWindow::PlayerSelectWindow, "ButtonFish2");
    driver.seconds(0.3);
    EXPECT_TRUE(markerOn(select, "ButtonBuy")->isShown());
    tap(eWindow::PlayerSelectWindow, "ButtonBuy");
    // The coins were set to the exact price, so one purchase leaves nothing over.
    EXPECT_EQ(coins(), 0);
    EXPECT_FALSE(markerOn(select, "ButtonFish2")->isShown());
    // No apply is called here, unlike after the coin changes above: the purchase itself must bring
    // the badges up to date, also in the lobby window underneath.
    EXPECT_FALSE(lobbyFish->isShown()) << "the last coins went into the fish";

    // A badge whose type changes leaves its old group.
    const size_t before = UIMarkerManager::instance()->listenerCount(eMarkerType::PlayerAll);
    lobbyFish->setData(eMarkerType::AchieveAll, {});
    // Badges are grouped by type so that one apply reaches the whole group. If the badge stayed in
    // the old group as well, it would go on being updated for a type it no longer shows.
    EXPECT_EQ(UIMarkerManager::instance()->listenerCount(eMarkerType::PlayerAll), before - 1);
}

// Checks that badges renew themselves on coin changes and on collected rewards, and that they
// light only for something that can really be had.
TEST_F(RunWindowsTest, BadgesFollowEveryPaymentAndRewardAndCountOnlyWhatCanBeBought) {
    UIMarker* lobbyFish = markerOn(window(eWindow::LobbyWindow), "ButtonPlayerSelect");
    UIMarker* lobbyTrophy = markerOn(window(eWindow::LobbyWindow), "ButtonAchieve");
    ASSERT_NE(lobbyFish, nullptr);
    ASSERT_NE(lobbyTrophy, nullptr);
    UserPlayerDB& players = *DBHelper::getDB<UserPlayerDB>(eDB::Player);
    const int32_t fish = players.curPlayerId();
    {
        SCOPED_TRACE("the upgrade of a fish not owned lights nothing; a coin change re-applies at once");
        // With the fish in use upgraded to the end, its own next upgrade can no longer light the
        // badge, so anything that lights it must come from another fish.
        while (!players.isMaxAbility(fish))
            players.upgradeAbility(fish);
        const auto* second = GameTableManager::instance().playerTable()->getRow(2);
        // With a price of 550 this leaves 500 coins: too few for the fish, and an upgrade of a
        // fish not owned must not count.
        items().setCount(1, second->purchasePrice() - 50); // the second fish's first upgrade, not its price
        EXPECT_FALSE(lobbyFish->isShown());
    }
    {
        SCOPED_TRACE("a reward waiting lights the trophy, and the fish and track holding it");
        // Track 1 is the distance, and 350 lies past its first goal but short of the second, so a
        // single reward is waiting.
        players.setAchieveValue(fish, 1, 350); // the first distance step only
        lobbyTrophy->apply();                  // as the lobby does when it comes back after a run
        ASSERT_TRUE(lobbyTrophy->isShown());
        tap(eWindow::LobbyWindow, "ButtonAchieve");
        ASSERT_TRUE(ready(eWindow::AchieveWindow));
        UIGameWindow* achieve = window(eWindow::AchieveWindow);
        UIMarker* fishBadge = markerOn(achieve, ("ButtonFish" + std::to_string(fish)).c_str());
        UIMarker* trackBadge = markerOn(achieve, "ButtonTrack1");
        // A second track without a waiting reward shows that the badge marks the right track and
        // not the whole list.
        UIMarker* otherTrack = markerOn(achieve, "ButtonTrack2");
        ASSERT_NE(fishBadge, nullptr);
        ASSERT_NE(trackBadge, nullptr);
        ASSERT_NE(otherTrack, nullptr);
        EXPECT_TRUE(fishBadge->isShown());
        EXPECT_TRUE(trackBadge->isShown());
        EXPECT_FALSE(otherTrack->isShown());

        SCOPED_TRACE("taking it clears them all and its coins light the fish badge");
        // The steps come in the order they are reached, so the first one is the one just earned;
        // its id is also part of the collect button's name.
        const int32_t step = UIAchieveWindow::orderedAchieves(fish, 1).front();
        // The coins were set 50 short of the second fish, so the reward must be at least that much
        // for the last check of this test to hold.
        ASSERT_GE(GameTableManager::instance().achieveTable()->getRow(step)->rewardValue(), 50);
        tap(eWindow::AchieveWindow, ("ButtonCollect" + std::to_string(step)).c_str());
        // Fatal, because the badge checks below mean something only if the reward was really
        // taken.
        ASSERT_TRUE(players.isRewarded(fish, 1, step));
        EXPECT_FALSE(lobbyTrophy->isShown());
        EXPECT_FALSE(fishBadge->isShown());
        EXPECT_FALSE(trackBadge->isShown());
        EXPECT_TRUE(lobbyFish->isShown()) << "the reward's coins buy the second fish";
    }
}

// Stands one coin below the price and then exactly on it, to check both sides of the limit on the
// list tile and on the buy button.
TEST_F(RunWindowsTest, AFishNotOwnedShowsALockAndItsPriceGreyedWhileTheCoinsFallShort) {
    {
        const auto* second = GameTableManager::instance().playerTable()->getRow(2);
        items().setCount(1, second->purchasePrice() - 1);
        tap(eWindow::LobbyWindow, "ButtonPlayerSelect");
        ASSERT_TRUE(ready(eWindow::PlayerSelectWindow));
        auto* select = window<UIPlayerSelectWindow>(eWindow::PlayerSelectWindow);
        UIPlayerLayoutGroupItem* owned = nullptr;
        UIPlayerLayoutGroupItem* forSale = nullptr;
        // Picks the tiles by fish id, so the test doesn't depend on their order in the list. The
        // pointers are borrowed from the window.
        for (auto& ref : select->m_items) {
            if (ref->m_playerId == 1) owned = ref.get();
            if (ref->m_playerId == 2) forSale = ref.get();
        }
        ASSERT_TRUE(owned && forSale);
        EXPECT_FALSE(owned->showsLock());
        EXPECT_TRUE(forSale->showsLock());
        EXPECT_EQ(forSale->m_textPrice->text, "550");
        // The coins are one below the price, 549 against 550.
        EXPECT_FALSE(forSale->priceAffordable());
        tap(eWindow::PlayerSelectWindow, "ButtonFish2");
        driver.seconds(0.3);
        EXPECT_FALSE(select->m_infoPanel->buyAffordable()) << "the buy button is greyed too";
        items().acquire(1, 1);
        // The coin came straight into the record; refresh has the open window work out its greyed
        // prices again, now at 550 against 550.
        select->refresh();
        EXPECT_TRUE(forSale->priceAffordable());
        EXPECT_TRUE(select->m_infoPanel->buyAffordable());
        tap(eWindow::PlayerSelectWindow, "ButtonBuy");
        EXPECT_FALSE(forSale->showsLock()) << "bought, the lock goes";
    }
}

// Uses the second, untouched panel as the picture of an unchosen item and compares the first one
// with it before and after each tap.
TEST_F(RunWindowsTest, OnlyAChosenItemHasTheTickTheTintedTileAndTheRim) {
    {
        items().setCount(101, 2);
        tap(eWindow::LobbyWindow, "ButtonStart");
        ASSERT_TRUE(ready(eWindow::ItemSelectWindow));
        auto* select = window<UIItemSelectWindow>(eWindow::ItemSelectWindow);
        ASSERT_EQ(select->m_panels.size(), 2u);
        UIItemSelectPanel& shield = *select->m_panels[0].get();
        UIItemSelectPanel& rocket = *select->m_panels[1].get();
        // Gathers the three signs of a choice into one value, so that two panels can be compared
        // as a whole. Tick and rim are asked through the hierarchy, so one hidden by its parent
        // counts as not shown.
        auto looks = [](UIItemSelectPanel& p) {
            return std::tuple{p.m_checkIcon->gameObject().activeInHierarchy(), p.m_tile->color,
                              p.m_chosenRim->activeInHierarchy()};
        };
        EXPECT_FALSE(std::get<0>(looks(shield))) << "nothing chosen shows no tick";
        tap(eWindow::ItemSelectWindow, "ButtonItemShield");
        // The choice itself has to be in place before its looks are judged, otherwise a missed tap
        // would pass for a drawing error.
        ASSERT_TRUE(shield.useItem());
        EXPECT_TRUE(std::get<0>(looks(shield)));
        EXPECT_TRUE(std::get<2>(looks(shield)));
        EXPECT_FALSE(std::get<0>(looks(rocket)));
        EXPECT_FALSE(std::get<2>(looks(rocket)));
        EXPECT_NE(std::get<1>(looks(shield)), std::get<1>(looks(rocket)));
        tap(eWindow::ItemSelectWindow, "ButtonItemShield");
        // The second tap takes the choice back, and all three signs must go together; one left
        // behind would make the panels differ.
        EXPECT_EQ(looks(shield), looks(rocket)) << "unchosen again, it looks as the other";
    }
}

// Checks the rule for a new best distance on plain numbers first, then opens the result windows
// with a prepared run.
TEST_F(RunWindowsTest, TheResultsTickOnlyGoalsReachedAndMarkANewBestDistance) {
    struct Case {
        float distance, previousBest;
        bool newBest;
    };
    // The cases fit a comparison in whole metres: 412 beats 411.5 (412 against 411), but 0.5 does
    // not beat 0 (0 against 0), and an equal distance is no new best.
    for (const Case& c : {Case{412, 0, true}, Case{412, 411.5f, true}, Case{412, 412, false},
                          Case{300, 412, false}, Case{0.5f, 0, false}})
        EXPECT_EQ(UIResultWindow::isNewBestDistance(c.distance, c.previousBest), c.newBest)
            << c.distance << " after " << c.previousBest;

    UserPlayerDB& players = *DBHelper::getDB<UserPlayerDB>(eDB::Player);
    const int32_t fish = players.curPlayerId();
    players.setAchieveValue(fish, 1, 200); // the best before this run
    auto create = WindowHelper::createData<UIResultAchieveWindowCreateData>();
    create->resultData.distance = 350; // past the first distance goal; no gems, no score
    auto* results = WindowHelper::openResultAchieveWindow<UIResultAchieveWindow>(create);
    ASSERT_NE(results, nullptr);
    // Time for the items to appear, but short enough to look at them before the window moves on.
    driver.seconds(0.5);
    ASSERT_EQ(results->items().size(), 3u);
    EXPECT_TRUE(results->items()[0]->showsTick()) << "the distance goal is reached";
    EXPECT_FALSE(results->items()[1]->showsTick()) << "no tick on a goal not reached";
    EXPECT_FALSE(results->items()[2]->showsTick());
    // Nothing is tapped here: the achievement window goes on to the result by itself and must
    // bring the run's data and the earlier best along.
    ASSERT_TRUE(ready(eWindow::ResultWindow));
    EXPECT_TRUE(window<UIResultWindow>(eWindow::ResultWindow)->showsNewBest()) << "350 m beats 200 m";
}

// First presses buy without enough coins, then with them, and compares the coins and the ownership
// in the record after each.
TEST_F(RunWindowsTest, ARefusedPurchaseChangesNothingAndSelectingTheSameFishTwiceDoesNothing) {
    tap(eWindow::LobbyWindow, "ButtonPlayerSelect");
    ASSERT_TRUE(ready(eWindow::PlayerSelectWindow));
    auto* select = window<UIPlayerSelectWindow>(eWindow::PlayerSelectWindow);
    EXPECT_EQ(select->selectedIndex(), 0) << "the equipped fish is chosen";
    tap(eWindow::PlayerSelectWindow, "ButtonFish2");
    driver.seconds(0.3);
    // The index counts from 0 and the fish ids from 1, so the second fish is index 1 here and id 2
    // in the panel below.
    EXPECT_EQ(select->selectedIndex(), 1);
    EXPECT_EQ(select->gameObject().getComponentInChildren<UIPlayerSelectInfoPanel>()->playerId(), 2);

    const int before = coins();
    const auto* fish = GameTableManager::instance().playerTable()->getRow(2);
    // The start coins must not reach the price, or the tap would be a valid purchase and not a
    // refusal.
    ASSERT_GT(fish->purchasePrice(), before);
    tap(eWindow::PlayerSelectWindow, "ButtonBuy");
    EXPECT_TRUE(ui().isOpenedByPath(eWindow::ToastWindow)) << "the refusal is shown";
    EXPECT_EQ(coins(), before);
    EXPECT_FALSE(DBHelper::getDB<UserPlayerDB>(eDB::Player)->isAcquired(2));

    // With the coins the same tap buys it once, however often it is tapped.
    items().acquire(1, fish->purchasePrice());
    // The toast would stay the top window while it is open, so ready could not succeed before it
    // is gone.
    ASSERT_TRUE(driver.until([] { return !ui().isOpenedByPath(eWindow::ToastWindow); }, 60 * 5));
    ASSERT_TRUE(ready(eWindow::PlayerSelectWindow));
    // One point for both taps; after the first the button may have changed, and the second must
    // not buy or charge again.
    const engine::Vec2 buy = centre(eWindow::PlayerSelectWindow, "ButtonBuy");
    tap(buy);
    tap(buy);
    EXPECT_TRUE(DBHelper::getDB<UserPlayerDB>(eDB::Player)->isAcquired(2));
    // The price was added to the earlier coins and paid once, which leads back to the same number.
    EXPECT_EQ(coins(), before);
}

namespace {
// Dies at once and leaves through give up and the result's lobby button.
void finishRun(RunWindowsTest& t) {
    // Gives up at the first death, so no coins go into a revive and each call counts as exactly
    // one finished run.
    t.post(eState::Die);
    ASSERT_TRUE(t.ready(eWindow::ReviveWindow));
    t.tap(eWindow::ReviveWindow, "ButtonGiveUp");
    ASSERT_TRUE(
        t.driver.until([] { return RunWindowsTest::window(eWindow::ResultWindow) != nullptr; }, 60 * 10));
    ASSERT_TRUE(t.ready(eWindow::ResultWindow));
    t.tap(eWindow::ResultWindow, "ButtonLobby");
    ASSERT_TRUE(t.driver.until(
        [&] {
            // As in the tests above, an offer that comes up on the way is closed once its
            // transition is over, and the wait goes on to the lobby.
            if (UIGameWindow* ads = RunWindowsTest::window(eWindow::ResultAdsWindow);
                ads && !ads->screenBlock()->activeSelf())
                t.tap(eWindow::ResultAdsWindow, "ButtonClose");
            return t.run->getCurState() == eState::Lobby;
        },
        60 * 10));
    ASSERT_TRUE(t.ready(eWindow::LobbyWindow));
}
} // namespace

// Follows the play counter over two runs to the chest, then the chest's drift, its pause and its
// removal at the next start.
TEST_F(RunWindowsTest, ARunCountChestDriftsThroughTheLobbyAfterItsRunAndGoesAtTheNextStart) {
    ChestController* chests = run->chestController();
    ASSERT_NE(chests, nullptr);
    // The second chest row wants four runs; two are already counted.
    const ChestRow* row = GameTableManager::instance().chestTable()->getRow(2);
    // The test relies on this row's numbers, so a changed table stops it here with a clear reason
    // instead of at a chest that fails to come.
    ASSERT_EQ(row->type(), eChest::PlayCount);
    ASSERT_EQ(row->typeValue(), 4);
    // Starting at 2, the first run makes 3 and the second reaches the 4 the row asks for.
    run->setPlayCountWithChest(2);
    startRun();
    finishRun(*this);
    EXPECT_EQ(chests->chest(), nullptr) << "three runs are not enough";
    EXPECT_EQ(run->playCountWithChest(), 3);
    startRun();
    finishRun(*this);
    ASSERT_NE(chests->chest(), nullptr) << "the lobby after the fourth run offers the chest";
    EXPECT_EQ(chests->chest()->chestRow(), row);
    EXPECT_EQ(run->playCountWithChest(), 0) << "the counter starts again";
    ASSERT_NE(chests->uiTracker(), nullptr);
    // It drifts, except while its window would be up.
    const float x0 = chests->chest()->transform().position().x;
    // One second is to move it by half a unit; the tolerance of 0.05 leaves room for the frames at
    // both ends.
    driver.seconds(1);
    const float x1 = chests->chest()->transform().position().x;
    EXPECT_NEAR(x1 - x0, 0.5f, 0.05f);
    // Sent as a message, the way a window would hold the chest while it is up; after another
    // second the position must not have changed at all.
    GameMsgManager::instance()->addMsg(MsgPauseChestController());
    driver.seconds(1);
    EXPECT_FLOAT_EQ(chests->chest()->transform().position().x, x1);
    GameMsgManager::instance()->addMsg(MsgResumeChestController());
    // The next lobby entry offers no second chest of the cooling row, and a run start removes it.
    startRun();
    EXPECT_EQ(chests->chest(), nullptr);
    EXPECT_EQ(chests->uiTracker(), nullptr);
    EXPECT_FALSE(chests->isShowing());
}

namespace {
// The comparisons are strict, so boxes that only share an edge don't overlap: one from 0 to 10 and
// one starting at 10 are clear of each other. Both must be in the same coordinates, here those of
// the screen.
bool overlaps(const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}
// For failure messages only; the fractions of a pixel are cut off.
std::string describe(const engine::Rect& r) {
    return "(" + std::to_string(int(r.x)) + ", " + std::to_string(int(r.y)) + ") " +
           std::to_string(int(r.width)) + "x" + std::to_string(int(r.height));
}
// The on-screen box of a world sprite, as the main camera shows it.
engine::Rect screenBox(const engine::SpriteRenderer& sprite) {
    const engine::Camera* camera = engine::Camera::main();
    const engine::Transform& t = sprite.transform();
    // Starts inside out, with the lower limits huge and the upper ones hugely negative, so the
    // first corner replaces all four.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (float u : {0.0f, 1.0f})
        for (float v : {0.0f, 1.0f}) {
            // Walks the four corners, measured from the pivot: with a pivot of 0.5 and a size of 2
            // they lie at -1 and 1. Each goes through the sprite's transform and the camera, so
            // scale and rotation are included, and the result is the upright box around them.
            const engine::Vec3 local{(u - sprite.pivot.x) * sprite.size.x,
                                     (v - sprite.pivot.y) * sprite.size.y, 0};
            const engine::Vec3 p = camera->worldToScreenPoint(t.transformPoint(local));
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        }
    return {x0, y0, x1 - x0, y1 - y0};
}
} // namespace

// Lets the chest cross the whole view and checks at each stop, on four screen shapes, that neither
// the chest nor its marker meets the title or the start prompt.
TEST_F(RunWindowsTest, TheDriftingChestAndItsMarkerKeepClearOfTheTitleAndTheStartPrompt) {
    ChestController* chests = run->chestController();
    ASSERT_NE(chests, nullptr);
    // Delivered as a player meets it: the lobby after the run that reaches the row's count.
    run->setPlayCountWithChest(GameTableManager::instance().chestTable()->getRow(2)->typeValue() - 1);
    // The counter was set one below the row's count, so this single run brings the chest.
    startRun();
    finishRun(*this);
    ASSERT_NE(chests->chest(), nullptr);
    engine::GameObject& lobby = window(eWindow::LobbyWindow)->gameObject();
    const auto* title = testsupport::findNamed<engine::Image>(lobby, "Emblem");
    const auto* prompt = testsupport::findNamed<engine::Image>(lobby, "StartPrompt");
    const auto* model = chests->chest()->m_root->gameObject().getComponent<engine::SpriteRenderer>();
    const auto* marker =
        testsupport::findNamed<engine::Image>(chests->uiTracker()->gameObject(), "ButtonChest");
    ASSERT_TRUE(title && prompt && model && marker);
    auto* match = ui().getCanvas()->getComponent<CanvasMatchWidthOrHeight>();
    ASSERT_NE(match, nullptr);
    // Phone shapes from squat to tall; the path is walked end to end on each at every half second.
    const std::vector<std::pair<int, int>> screens{{1080, 1920}, {1080, 2400}, {1440, 1920}, {1200, 1600}};
    float firstX = chests->chest()->transform().position().x, lastX = firstX;
    // The loop is bounded by the chest itself: it ends when the chest has left and is no longer
    // shown.
    while (chests->isShowing()) {
        for (const auto& [w, h] : screens) {
            engine::Camera::setScreenSize(w, h);
            match->apply();
            // The marker follows its chest through the camera as it was after the last frame.
            driver.frames(2);
            // The chest may leave during those two frames, and then there is nothing left to
            // measure.
            if (!chests->chest()) break;
            const std::string at = std::to_string(w) + "x" + std::to_string(h) + " at x " +
                                   std::to_string(chests->chest()->transform().position().x);
            for (const engine::Rect& thing : {screenBox(*model), marker->screenRect()}) {
                EXPECT_FALSE(overlaps(thing, title->screenRect()))
                    << at << ": " << describe(thing) << " behind the title " << describe(title->screenRect());
                EXPECT_FALSE(overlaps(thing, prompt->screenRect()))
                    << at << ": " << describe(thing) << " behind the prompt "
                    << describe(prompt->screenRect());
            }
            // Kept up to date while the chest exists, because its position can't be asked any more
            // once the loop has ended.
            lastX = chests->chest()->transform().position().x;
        }
        driver.seconds(0.5);
    }
    // From the left edge of the view, where it was on the lobby's first frame, to its end.
    EXPECT_LT(firstX, -1.5f);
    // Proves that the chest really crossed the view; had it vanished early, the overlap checks
    // would have passed after seeing only part of the way.
    EXPECT_GT(lastX, 3.2f);
    // The screen size belongs to the camera class, so the usual shape is put back after the last
    // one tried.
    engine::Camera::setScreenSize(1080, 1920);
    match->apply();
}

// Accepts two outcomes, since the score of a run that ends at once is not fixed here: either it
// reached the row's value or it is kept for later.
TEST_F(RunWindowsTest, TheLastRunsScoreFeedsTheScoreChest) {
    startRun();
    finishRun(*this);
    // The result window handed over the run's total score, which the lobby then used up or kept.
    const ChestRow* scoreRow = GameTableManager::instance().chestTable()->getRow(3);
    ASSERT_EQ(scoreRow->type(), eChest::TotalScore);
    ChestController* chests = run->chestController();
    if (chests->chest()) {
        // A chest came, so it must be the score row's, and the score that paid for it is used up.
        EXPECT_EQ(chests->chest()->chestRow(), scoreRow);
        EXPECT_EQ(run->prevScore(), 0);
    } else {
        EXPECT_GT(run->prevScore(), 0);
        // No chest came, which is right only if the kept score is still below the row's value.
        EXPECT_LT(run->prevScore(), scoreRow->typeValue());
    }
}

namespace {

// What a player sees of a window: every active object's placement, texts, pictures, colours,
// fades and button states, in hierarchy order. Hidden objects are left out with what they hold.
void describe(engine::Transform& t, const std::string& path, std::vector<std::string>& out) {
    engine::GameObject& o = t.gameObject();
    // The object's own flag is enough: the walk never enters a hidden object, so everything above
    // this one is active.
    if (!o.activeSelf()) return;
    const std::string here = path + "/" + o.name();
    auto num = [](float v) {
        char b[32];
        // Two decimals hide tiny differences left by tweens. Values nearer to zero than 0.005 are
        // printed as plain zero, because -0.001 would otherwise come out as "-0.00" and differ
        // from "0.00" in the text.
        std::snprintf(b, sizeof b, "%.2f", std::abs(v) < 0.005f ? 0.0f : v);
        return std::string(b);
    };
    auto colour = [&](engine::Color c) {
        return num(c.r) + "," + num(c.g) + "," + num(c.b) + "," + num(c.a);
    };
    std::string line = here + " scale " + num(t.localScale().x) + "," + num(t.localScale().y);
    // Interface objects are placed by anchored position and size, others by their local position.
    if (engine::RectTransform* rt = o.rectTransform())
        line += " at " + num(rt->anchoredPosition.x) + "," + num(rt->anchoredPosition.y) + " size " +
                num(rt->sizeDelta.x) + "," + num(rt->sizeDelta.y);
    else
        line += " at " + num(t.localPosition().x) + "," + num(t.localPosition().y);
    if (auto* text = o.getComponent<engine::Text>())
        line += " text '" + text->text + "' " + colour(text->color);
    if (auto* image = o.getComponent<engine::Image>())
        line += " image " + image->sprite + " " + colour(image->color);
    if (auto* group = o.getComponent<engine::CanvasGroup>()) line += " alpha " + num(group->alpha);
    if (auto* button = o.getComponent<engine::Button>())
        line += button->interactable ? " button" : " button off";
    // The parent goes in before its children, so line i of two lists stands for the same object as
    // long as both trees have the same shape.
    out.push_back(line);
    for (engine::Transform* child : t.children())
        describe(*child, here, out);
}
// Starts at the window's own object with an empty path, so each line begins with the window's
// name.
std::vector<std::string> describe(UIGameWindow& w) {
    std::vector<std::string> out;
    describe(w.transform(), "", out);
    return out;
}

// One window of the run loop and how the game opens it.
struct ReopenCase {
    const char* name;
    const char* path;
    // Opens the window with its data prepared, fresh on every call, since the test calls it three
    // times per case.
    std::function<UIGameWindow*()> open;
};

// Builds the score by the same rule the result window is checked against: 37 gems and 512 m give
// 549.
RunGame::Result resultOf(int gem, float distance) {
    RunGame::Result r;
    r.gem = gem;
    r.distance = distance;
    r.score = gem + static_cast<int>(distance);
    return r;
}

} // namespace

// A window opened again from memory shows exactly what a fresh one shows, right at its opening
// and once its transitions are over, after its first opening has run its course.
TEST_F(RunWindowsTest, AWindowOpenedAgainFromMemoryLooksLikeAFreshOne) {
    // The lobby comes first on purpose of the loop below: it is closed for its own case, and the
    // fresh one it ends with stays open beneath the others.
    const std::vector<ReopenCase> cases = {
        {"lobby", eWindow::LobbyWindow, [] { return WindowHelper::openLobbyWindow<UILobbyWindow>(); }},
        {"item select", eWindow::ItemSelectWindow,
         [] { return WindowHelper::openItemSelectWindow<UIItemSelectWindow>(); }},
        {"run", eWindow::RunGameWindow, [] { return WindowHelper::openRunGameWindow<UIRunGameWindow>(); }},
        {"revive", eWindow::ReviveWindow, [] { return WindowHelper::openReviveWindow<UIReviveWindow>(); }},
        {"result achievements", eWindow::ResultAchieveWindow,
         [] {
             auto d = WindowHelper::createData<UIResultAchieveWindowCreateData>();
             return WindowHelper::openResultAchieveWindow<UIResultAchieveWindow>(d);
         }},
        {"result", eWindow::ResultWindow,
         [] {
             auto d = WindowHelper::createData<UIResultWindowCreateData>();
             d->resultData = resultOf(37, 512);
             return WindowHelper::openResultWindow<UIResultWindow>(d);
         }},
        {"result ads", eWindow::ResultAdsWindow,
         [] {
             auto d = WindowHelper::createData<UIResultAdsWindowCreateData>();
             d->rewardCount = 120;
             return WindowHelper::openResultAdsWindow<UIResultAdsWindow>(d);
         }},
        {"fish select", eWindow::PlayerSelectWindow,
         [] { return WindowHelper::openPlayerSelectWindow<UIPlayerSelectWindow>(); }},
        {"toast", eWindow::ToastWindow, [] { return WindowHelper::openToastWindow("Saved", nullptr, 30); }},
        {"message", eWindow::MessageWindow,
         [] {
             auto d = WindowHelper::createData<UIMessageWindowCreateData>();
             d->messageType = UIMessageWindowCreateData::eType::YesNo;
             d->desc = "Quit the run?";
             return WindowHelper::openMessageWindow(d);
         }},
    };
    // Kept windows are asked for by this short name, open ones by their path, so the loop needs
    // both.
    const std::string_view lobbyName = GameUIManager::fileNameView(eWindow::LobbyWindow);
    for (const ReopenCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string_view name = GameUIManager::fileNameView(c.path);
        // Waits until the window counts as closed and then a little longer, so that it has come to
        // rest in memory. An assertion in here leaves only the lambda.
        auto close = [&](UIGameWindow* w) {
            ASSERT_NE(w, nullptr);
            w->onClose();
            ASSERT_TRUE(driver.until([&] { return !ui().isOpenedByPath(c.path); }, 60 * 3));
            driver.seconds(0.2);
        };
        // Each case opens over the lobby, the lobby's own case over nothing.
        if (name == lobbyName) close(window(eWindow::LobbyWindow));
        // Returns both looks in one list, first the moment of opening and then 1.2 seconds later.
        // What the first opening left behind may show in just one of them: an old text at once, a
        // stopped tween only at the end.
        auto seen = [&](UIGameWindow* w) {
            std::vector<std::string> atOpening = describe(*w);
            driver.seconds(1.2);
            std::vector<std::string> settled = describe(*w);
            atOpening.insert(atOpening.end(), settled.begin(), settled.end());
            return atOpening;
        };
        SCOPED_TRACE("first opening, then kept in memory");
        // The first opening runs its course (transitions, tweens, routines), then closes.
        UIGameWindow* first = c.open();
        ASSERT_NE(first, nullptr);
        // Lets the first opening get further than the later looks do, so that whatever it changes
        // on the window has been changed before it is kept.
        driver.seconds(1.5);
        close(first);
        ASSERT_EQ(ui().keptWindow(name), first) << "kept in memory after it closed";
        SCOPED_TRACE("opened again from memory");
        UIGameWindow* again = c.open();
        // The same pointer proves that this is the kept window and not a new one; otherwise the
        // comparison would set two fresh windows side by side.
        ASSERT_EQ(again, first) << "opened from memory";
        const std::vector<std::string> reused = seen(again);
        close(again);
        SCOPED_TRACE("a fresh one from the template, compared line by line");
        // A fresh window from the template, for comparison.
        engine::GameObject::destroy(&first->gameObject());
        // Gives the destruction a frame to take effect; the manager must then have forgotten the
        // window, or the next opening would not come from the template.
        driver.frame();
        ASSERT_EQ(ui().keptWindow(name), nullptr);
        UIGameWindow* fresh = c.open();
        ASSERT_NE(fresh, nullptr);
        const std::vector<std::string> made = seen(fresh);
        EXPECT_EQ(reused.size(), made.size());
        // Stops at the shorter list, so a difference in length is reported above without reading
        // past an end.
        for (size_t i = 0; i < std::min(reused.size(), made.size()); ++i)
            EXPECT_EQ(reused[i], made[i]) << "line " << i;
        if (name != lobbyName) close(fresh);
    }
}

namespace {
// What a purchase from the windows changes, as the records hold it.
struct Held {
    // The defaults describe a player with nothing bought; held fills in all four fields.
    int coins = 0;
    bool owned = false;
    int32_t ability = 0;
    int shields = 0;
    // Compares field by field, so a purchase that changed one of them and not the others is
    // noticed.
    bool operator==(const Held&) const = default;
};
// gtest finds this by its name and argument type and uses it in failure messages, which then show
// the fields and not raw bytes.
void PrintTo(const Held& h, std::ostream* os) {
    *os << "{coins " << h.coins << ", fish 2 owned " << h.owned << ", ability " << h.ability << ", shields "
        << h.shields << "}";
}
// Reads the records in memory. The ability is asked for only when fish 2 is owned and is 0
// otherwise, so that buying and upgrading each show as a change of their own.
Held held() {
    const auto* players = DBHelper::getDB<UserPlayerDB>(eDB::Player);
    const auto* items = DBHelper::getDB<UserItemDB>(eDB::Item);
    return {items->getCount(1), players->isAcquired(2), players->isAcquired(2) ? players->getAbilityId(2) : 0,
            items->getCount(101)};
}
// A coin counter's text: "20,000".
std::string coinText(int coins) {
    std::string digits = std::to_string(coins), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where a multiple of three digits is left: in 20000 that is at i = 2,
        // with three to come. The check for i > 0 keeps 550 from becoming ",550".
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}
// The records as the next start reads them from the folder.
Held heldOnDisk() {
    // Replaces the records in memory with those read from the folder, so a later call of held sees
    // the stored state as well.
    UserDatabaseManager::instance()->loadAllDB();
    return held();
}
} // namespace

// Makes each purchase twice, first with every file step refused and then with the disk working,
// and compares memory, screen and disk after both.
TEST_F(RunWindowsTest, PurchasesFromTheWindowsAreWholeOrNotMadeWhenTheDiskFails) {
    items().setCount(1, 20000);
    // Written out at once, so that the first comparison of memory and disk starts from equal
    // records.
    items().save();
    tap(eWindow::LobbyWindow, "ButtonPlayerSelect");
    ASSERT_TRUE(ready(eWindow::PlayerSelectWindow));
    tap(eWindow::PlayerSelectWindow, "ButtonFish2");
    driver.seconds(0.3);
    // The order counts: the upgrade needs the fish bought in the round before it. Each press runs
    // twice, so it must leave its window in a state where it can be pressed again.
    const struct {
        const char* name;
        std::function<void()> press;
    } purchases[] = {
        {"buy a fish", [&] { tap(eWindow::PlayerSelectWindow, "ButtonBuy"); }},
        {"upgrade it", [&] { tap(eWindow::PlayerSelectWindow, "ButtonUpgrade"); }},
        {"buy a shop row",
         [&] {
             auto* shop = window<UIShopWindow>(eWindow::ShopWindow);
             // Opened by the first press and found still open by the second, which then goes
             // straight to the button.
             if (!shop) {
                 shop = WindowHelper::openShopWindow<UIShopWindow>();
                 driver.seconds(0.5);
                 shop->setTab(eShopType::Item);
             }
             tap(eWindow::ShopWindow, "ButtonBuy21");
         }},
    };
    for (const auto& purchase : purchases) {
        SCOPED_TRACE(purchase.name);
        const Held before = held();
        // Memory and disk must agree before the disk fails, or a difference found afterwards could
        // not be laid to this purchase.
        ASSERT_EQ(heldOnDisk(), before);
        // No write reaches the disk: the purchase is not made, on screen or at the next start.
        engine::setFileStepHook([](engine::FileStep, const fs::path&) { return false; });
        purchase.press();
        // The hook applies to all file writing, so it is lifted right after the press, before
        // anything else saves.
        engine::setFileStepHook({});
        EXPECT_EQ(held(), before) << "a purchase that was not stored is not kept";
        // The coin counters on screen roll back to the coins held.
        driver.seconds(1);
        std::vector<ItemTextCounterListener*> counters;
        engine.findObjectsOfType(counters);
        int coinCounters = 0;
        for (const ItemTextCounterListener* c : counters)
            if (c->m_itemId == 1 && c->m_text) {
                ++coinCounters;
                // A counter may already have begun to run towards the lower number, so its final
                // text is compared and not only the record behind it.
                EXPECT_EQ(c->m_text->text, coinText(before.coins));
            }
        // Without a counter on the screen the loop would have checked nothing and still passed.
        EXPECT_GT(coinCounters, 0);
        EXPECT_EQ(heldOnDisk(), before);
        // Stored, it is whole at the next start.
        driver.until([] { return !ui().isOpenedByPath(eWindow::ToastWindow); }, 60 * 5);
        purchase.press();
        const Held after = held();
        // Makes sure the second press really bought something; an ignored tap would leave memory
        // and disk equal too.
        EXPECT_NE(after, before) << "the purchase was made";
        EXPECT_EQ(heldOnDisk(), after);
        // Waits for the notice to go, so that it doesn't lie over the button the next purchase has
        // to press.
        driver.until([] { return !ui().isOpenedByPath(eWindow::AcquireToastWindow); }, 60 * 5);
    }
}

} // namespace tidalo::test
