/*
 * Boots the whole game into its lobby and measures the buttons and toggles of the lobby, and of
 * the windows opened over it, against the least height a finger needs. The fixture's SetUp plays
 * the start scene until the lobby stands ready. Then each window is opened, waited for by ready,
 * walked by collectTargets and closed before the next one opens. Heights are compared in reference
 * units, so the canvas scale drops out of the result.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "content/scenes.h"
#include "engine/backends/headless/headless_backend.h"
#include "engine/camera/camera.h"
#include "engine/engine.h"
#include "engine/platform.h"
#include "engine/resources.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"
#include "game/data/economy/system_random.h"
#include "game/data/tables/game_table_manager.h"
#include "game/flow/game_report.h"
#include "game/flow/msg/game_msgs.h"
#include "game/flow/run/run_game.h"
#include "game/flow/scene_names.h"
#include "game/ui/e_window.h"
#include "game/ui/game_ui_loading_manager.h"
#include "game/ui/game_ui_manager.h"
#include "game/ui/ui_build.h"
#include "game/ui/window_create_data.h"
#include "game/ui/window_helper.h"
#include "game/ui/windows/ui_achieve_window.h"
#include "game/ui/windows/ui_chest_window.h"
#include "game/ui/windows/ui_item_select_window.h"
#include "game/ui/windows/ui_option_window.h"
#include "game/ui/windows/ui_pause_window.h"
#include "game/ui/windows/ui_player_select_window.h"
#include "game/ui/windows/ui_result_achieve_window.h"
#include "game/ui/windows/ui_result_ads_window.h"
#include "game/ui/windows/ui_result_window.h"
#include "game/ui/windows/ui_revive_window.h"
#include "game/ui/windows/ui_shop_window.h"
#include "tests/support/temp_folder.h"

namespace tidalo::test {

namespace {

namespace fs = std::filesystem;
using eState = RunGameStateMachine::eState;

// Every button and toggle shown in `root`, with its height in reference pixels (canvas units
// of the 1080x1920 reference screen).
struct Target {
    std::string name;
    float height;
};
// Walks depth first and stops at an inactive object, so hidden tabs and panels are left out with
// all their children. A target without a graphic or outside a canvas is not collected, and so does
// not count towards the expected minimum either.
void collectTargets(engine::Transform& root, std::vector<Target>& out) {
    engine::GameObject& o = root.gameObject();
    if (!o.activeInHierarchy()) return;
    engine::Selectable* s = o.getComponent<engine::Button>();
    if (!s) s = o.getComponent<engine::Toggle>();
    if (s) {
        // The target graphic is measured, not the object's own rect. Its screen height divided by
        // the canvas scale gives reference units: 150 pixels at a scale of 1.5 count as 100.
        const engine::Graphic* g = s->targetGraphic.get();
        const engine::Canvas* canvas = engine::Canvas::of(o);
        if (g && canvas) out.push_back({o.name(), g->screenRect().height / canvas->scaleFactor()});
    }
    for (engine::Transform* child : root.children())
        collectTargets(*child, out);
}

// The whole game booted into the lobby on a screen of the reference size.
struct TouchTargetTest : ::testing::Test {
    // Before the engine, so that it outlives what the engine writes as it goes.
    testsupport::TempFolder temp{"touch"};
    engine::Engine engine;
    engine::FrameDriver driver{engine};
    fs::path data = temp / "data"; // made by the game's first save

    void SetUp() override {
        // The data path is set before the game starts, so that its saves go into the temporary
        // folder and not into a real player's data.
        engine::Platform::setPersistentDataPath(data);
        engine::Resources::setRoot(TIDALO_RESOURCES_DIR);
        GameReport::get().reset();
        // A fixed seed makes the game's random draws repeat from run to run.
        seedGameRandom(1);
        content::registerAll(engine);
        engine.loadScene(eScene::Start);
        ASSERT_TRUE(driver.until(
            [] { return currentRunGame() && currentRunGame()->getCurState() == eState::Lobby; }, 60 * 120));
        // Reaching the lobby state is not enough: the window must also be on top and out of its
        // transition. A fatal failure here keeps the test body from running.
        ASSERT_NE(ready(eWindow::LobbyWindow), nullptr);
    }
    void TearDown() override { engine::Resources::clearTemplates(); }

    static GameUIManager& ui() { return *GameUIManager::instance(); }
    // The window once it is on top and out of its transition.
    UIGameWindow* ready(const char* path) {
        // Stays null when the wait runs out, and the callers treat that as a failure.
        UIGameWindow* found = nullptr;
        driver.until(
            [path, &found] {
                UIGameWindow* w = ui().getWindowByPath<UIGameWindow>(path);
                GameUILoadingManager* loading = GameUILoadingManager::instance();
                if (w && ui().topGameWindow() == w && !w->screenBlock()->activeSelf() &&
                    (!loading || loading->loadingCount() == 0))
                    found = w;
                return found != nullptr;
            },
            60 * 10);
        return found;
    }
    // Every target of the open window at `path` is at least a finger tall; `minimum` counts the
    // targets expected, so a window that showed none is not passed by an empty walk.
    void expectFingerSized(const char* path, size_t minimum) {
        SCOPED_TRACE(path);
        UIGameWindow* w = ready(path);
        // Returns from this helper alone, so the remaining windows are still measured.
        ASSERT_NE(w, nullptr);
        driver.frame();
        std::vector<Target> targets;
        collectTargets(w->transform(), targets);
        EXPECT_GE(targets.size(), minimum);
        // Half a unit of slack absorbs rounding in the layout and in the division by the scale.
        for (const Target& t : targets)
            EXPECT_GE(t.height, uib::kTouchHeight - 0.5f) << t.name;
    }
    void closeTop(const char* path) {
        // A window that did not open is skipped here. The 60 frames let the closing transition
        // end, because the next window has to become the top one.
        if (UIGameWindow* w = ui().getWindowByPath<UIGameWindow>(path)) w->onClose();
        driver.frames(60);
    }
};

} // namespace

TEST_F(TouchTargetTest, EveryButtonAndToggleOfEveryWindowIsAtLeastAFingerTall) {
    engine::Camera::setScreenSize(1080, 1920);
    driver.frames(2);
    expectFingerSized(eWindow::LobbyWindow, 5);

    // The lobby's windows, one at a time over the lobby.
    const struct {
        const char* path;
        size_t minimum;
        // Runs only when the loop reaches the entry, so each window's data is made just before it
        // shows.
        std::function<void()> open;
    } windows[] = {
        {eWindow::ShopWindow, 4, [] { WindowHelper::openShopWindow<UIShopWindow>(); }},
        {eWindow::ShopWindow, 4,
         [] {
             // The second shop entry switches to the item tab, whose targets may be inactive, and
             // so unmeasured, in a shop opened plainly.
             if (auto* w = WindowHelper::openShopWindow<UIShopWindow>()) w->setTab(eShopType::Item);
         }},
        {eWindow::ChestWindow, 1,
         [] {
             // Without the table nothing opens, and the wait for the window then fails the test.
             if (const ChestTable* chests = GameTableManager::instance().chestTable())
                 WindowHelper::openChestWindow<UIChestWindow>(chests->getRow(3));
         }},
        {eWindow::AchieveWindow, 2, [] { WindowHelper::openAchieveWindow<UIAchieveWindow>(); }},
        {eWindow::OptionWindow, 10, [] { WindowHelper::openOptionWindow<UIOptionWindow>(); }},
        {eWindow::PauseWindow, 2, [] { WindowHelper::openPauseWindow<UIPauseWindow>(); }},
        {eWindow::PlayerSelectWindow, 3,
         [] { WindowHelper::openPlayerSelectWindow<UIPlayerSelectWindow>(); }},
        {eWindow::ItemSelectWindow, 3, [] { WindowHelper::openItemSelectWindow<UIItemSelectWindow>(); }},
        {eWindow::ReviveWindow, 3, [] { WindowHelper::openReviveWindow<UIReviveWindow>(); }},
        {eWindow::ResultWindow, 2,
         [] {
             auto d = WindowHelper::createData<UIResultWindowCreateData>();
             d->resultData.distance = 200;
             d->resultData.score = 300;
             WindowHelper::openResultWindow<UIResultWindow>(d);
         }},
        {eWindow::ResultAdsWindow, 2,
         [] {
             auto d = WindowHelper::createData<UIResultAdsWindowCreateData>();
             d->rewardCount = 100;
             WindowHelper::openResultAdsWindow<UIResultAdsWindow>(d);
         }},
        {eWindow::MessageWindow, 1,
         [] {
             auto d = WindowHelper::createData<UIMessageWindowCreateData>();
             d->desc = "?";
             WindowHelper::openMessageWindow(d);
         }},
    };
    for (const auto& w : windows) {
        w.open();
        expectFingerSized(w.path, w.minimum);
        closeTop(w.path);
    }
}

} // namespace tidalo::test
