// The real window under a virtual X server: SDL pointer events pushed into its queue steer the fish
// of a run of the real game.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "content/scenes.h"
#include "core/console.h"
#include "engine/backends/sdl/sdl_backend.h"
#include "engine/camera/camera.h"
#include "engine/engine.h"
#include "engine/platform.h"
#include "engine/preferences.h"
#include "engine/resources.h"
#include "engine/services/consent_service.h"
#include "game/data/economy/system_random.h"
#include "game/flow/game_scene_manager.h"
#include "game/flow/game_scenes.h"
#include "game/flow/msg/game_msg_manager.h"
#include "game/flow/msg/game_msgs.h"
#include "game/flow/run/run_game.h"
#include "game/flow/scene_names.h"
#include "game/player/player.h"
#include "game/ui/e_window.h"
#include "game/ui/game_ui_manager.h"
#include "game/ui/windows/ui_item_select_window.h"
#include "game/ui/windows/ui_lobby_window.h"
#include "tests/support/temp_folder.h"
#include "tests/support/virtual_display.h"

namespace {

namespace fs = std::filesystem;
using tidalo::RunGameStateMachine;

// This variable marks the inner process. The test sets it to 1 on its child's command line, and
// the test body in the child then plays the game; without the mark each child would launch a
// further one.
constexpr const char* kInside = "TIDALO_WINDOW_TEST_DISPLAY";

// Gives null while there is no scene manager or the current scene is not a PlayScene, so the
// waiting conditions below can call it from the very first frame.
tidalo::RunGame* currentRun() {
    tidalo::GameSceneManager* scenes = tidalo::GameSceneManager::instance();
    tidalo::PlayScene* scene = scenes ? scenes->getCurrentScene<tidalo::PlayScene>() : nullptr;
    return scene ? scene->runGame() : nullptr;
}

template <class W> W* openWindow(const char* path) {
    tidalo::GameUIManager* ui = tidalo::GameUIManager::instance();
    return ui ? ui->getWindowByPath<W>(path) : nullptr;
}

// The window's frames on virtual time, as the game's loop runs them.
void frames(engine::Engine& engine, int count) {
    // A quit request ends the loop early, so fewer than count frames may run.
    for (int i = 0; i < count && !engine.quitRequested(); ++i) {
        // Events are taken in before the step, so a press pushed by the test is there for the
        // frame that follows it.
        engine.backend()->pollEvents(engine);
        engine.step(1.0 / 60.0);
    }
}

// The condition is tested before each frame, so one that already holds costs no frame.
template <class Pred> bool framesUntil(engine::Engine& engine, Pred pred, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (pred()) return true;
        frames(engine, 1);
    }
    // One more look after the last frame; otherwise a condition met by exactly that frame would
    // count as missed.
    return pred();
}

void pushButton(SDL_Window* window, bool down) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = SDL_GetWindowID(window);
    e.button.which = 0;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    // The place is worked out from the window's real size: 600 by 800 gives x 300 and y 600,
    // counted from the top left.
    e.button.x = w / 2;
    e.button.y = h * 3 / 4; // low on the screen, away from the interface at the top
    // SDL returns 1 only when the event was queued; 0 means a filter dropped it. A failed
    // assertion leaves this helper alone, and the caller carries on.
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

// Runs inside the virtual display: the game in its real window.
void playInTheWindow() {
    const testsupport::TempFolder temp{"window"};
    const fs::path data = temp / "data"; // made by the first save
    engine::Platform::setPersistentDataPath(data);
    // The player of this test does not read the first start's consent form: answered beforehand.
    engine::Preferences::instance().reload();
    engine::Preferences::instance().setString(engine::PreferenceConsentPresenter::kAnswerKey, "agree");
    engine::Resources::setRoot(TIDALO_RESOURCES_DIR);
    varnik::Console::setLevel(varnik::Console::eLevel::Warn);
    tidalo::seedGameRandom(7);

    engine::Engine engine;
    engine::SdlBackend::Options options;
    options.vsync = false;
    std::string error;
    auto backend = engine::SdlBackend::create(options, error);
    ASSERT_TRUE(backend) << error;
    ASSERT_STREQ(backend->name(), "window");
    SDL_Window* window = backend->window();
    engine.setBackend(std::move(backend));
    tidalo::content::registerAll(engine);
    engine.loadScene(tidalo::eScene::Start);

    ASSERT_TRUE(framesUntil(
        engine,
        [] { return currentRun() && currentRun()->getCurState() == RunGameStateMachine::eState::Lobby; },
        60 * 60));
    // Through the windows, as a person starts a run: the lobby's start, the item select's confirm.
    frames(engine, 30);
    ASSERT_TRUE(framesUntil(
        engine, [] { return openWindow<tidalo::UILobbyWindow>(tidalo::eWindow::LobbyWindow); }, 600));
    openWindow<tidalo::UILobbyWindow>(tidalo::eWindow::LobbyWindow)->onStartGame();
    ASSERT_TRUE(framesUntil(
        engine, [] { return openWindow<tidalo::UIItemSelectWindow>(tidalo::eWindow::ItemSelectWindow); },
        600));
    frames(engine, 30);
    openWindow<tidalo::UIItemSelectWindow>(tidalo::eWindow::ItemSelectWindow)->onUse();
    ASSERT_TRUE(framesUntil(
        engine,
        [] { return currentRun() && currentRun()->getCurState() == RunGameStateMachine::eState::Play; },
        600));
    tidalo::Player* fish = currentRun()->player();
    ASSERT_NE(fish, nullptr);
    engine::Transform& body = fish->transform();
    // Let go: the fish levels out under the surface; then hold the button down in the window.
    frames(engine, 90);
    const float released = body.position().y;
    pushButton(window, true);
    frames(engine, 40);
    EXPECT_TRUE(engine.input().getMouseButton(0)) << "the pushed press reached the engine's pointer";
    const float held = body.position().y;
    EXPECT_LT(held, released - 1.0f) << "the fish dives while the button is held";
    const float noseAngle = body.eulerAngles().z;
    EXPECT_GT(noseAngle, 180.0f) << "nose down while diving (" << noseAngle << " degrees)";
    pushButton(window, false);
    frames(engine, 60);
    EXPECT_FALSE(engine.input().getMouseButton(0));
    EXPECT_GT(body.position().y, held) << "and turns back up once it is let go";

    // Losing the focus pauses the application and no frame runs until the focus is back.
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.windowID = SDL_GetWindowID(window);
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    ASSERT_EQ(SDL_PushEvent(&focus), 1);
    std::thread later([focus]() mutable {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
        SDL_PushEvent(&focus);
    });
    const auto before = std::chrono::steady_clock::now();
    engine.backend()->pollEvents(engine);
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
    later.join();
    EXPECT_GE(waited, 0.25) << "the loop waited in the background";
    EXPECT_FALSE(engine.applicationPaused()) << "and resumed with the focus";
    engine::Camera::setScreenSize(1080, 1920);
}

TEST(WindowTest, HoldingTheButtonInTheRealWindowMakesTheFishDive) {
    if (testsupport::insideVirtualDisplay(kInside)) {
        playInTheWindow();
        return;
    }
    const auto run = testsupport::runInVirtualDisplay(
        kInside, "WindowTest.HoldingTheButtonInTheRealWindowMakesTheFishDive", "800x1200x24");
    if (!run.available) GTEST_SKIP() << "xvfb-run is not installed (scripts/install-deps installs it)";
    EXPECT_TRUE(run.passed()) << run.log;
}

} // namespace
