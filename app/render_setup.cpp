/*
 * Connects the command-line settings to the engine's drawing side: it picks the backend, takes the
 * requested screenshot, times the way to the lobby and fills the render part of the report.
 * Whether anything is drawn is decided by casting the backend to SdlBackend; when that fails,
 * screenshots fail with a message and the report shrinks to a few fields. Screenshots and
 * StartupClock are both driven by a call after each frame, and they keep negative times for "not
 * set". Screenshots also needs atExit, which takes a picture that is still owed and gives the
 * final result.
 */
#include "app/render_setup.h"

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/backends/headless/headless_backend.h"
#include "engine/backends/sdl/sdl_backend.h"
#include "engine/platform.h"
#include "engine/render/gl_render_server.h"
#include "engine/render/screen_capture.h"
#include "game/flow/game_scene_manager.h"
#include "game/flow/game_scenes.h"
#include "game/flow/run/run_game.h"
#include "game/flow/settings.h"
#include "game/ui/e_window.h"
#include "game/ui/game_ui_loading_manager.h"
#include "game/ui/game_ui_manager.h"
#include "game/ui/window_ready.h"

namespace tidalo::app {

// A headless session gets its backend at once and leaves error alone. Otherwise the SDL backend is
// set up, and null comes back with error filled when it can't be created.
std::unique_ptr<engine::Backend> makeBackend(const Options& options, std::string& error) {
    if (options.headless) return std::make_unique<engine::HeadlessBackend>(options.frameTime);
    engine::SdlBackend::Options sdl;
    sdl.offscreen = options.offscreen;
    sdl.width = options.width;
    sdl.height = options.height;
    sdl.frameTime = options.frameTime;
    // The session's data folder, named only: nothing is written there unless the drawing starts.
    const std::filesystem::path data = options.dataDir.empty() ? engine::Platform::persistentDataPath()
                                                               : std::filesystem::path(options.dataDir);
    sdl.programCache = data / "cache" / "programs";
    std::string why;
    auto backend = engine::SdlBackend::create(sdl, why);
    if (!backend) {
        // Adds the ways out to the backend's own reason, as a machine without a display can still
        // run with either option.
        error = why + "; --headless runs without drawing, --offscreen draws without a display";
        return nullptr;
    }
    return backend;
}

// A missing time becomes -1, which afterFrame and atExit read as "at the end". The parser refuses
// negative times, so a given value can't be mistaken for it.
Screenshots::Screenshots(const Options& options, engine::Engine& engine)
    : m_file(options.screenshotFile), m_at(options.screenshotAt.value_or(-1)) {
    if (dynamic_cast<engine::SdlBackend*>(engine.backend()))
        engine.service<engine::ScreenCapture>().inGameFile = GameSettings::get().file.getScreenShotPath();
}

bool Screenshots::take(engine::Engine& engine) {
    // Set before the attempt, so a failed capture is not tried again on later frames or at exit.
    m_taken = true;
    auto* sdl = dynamic_cast<engine::SdlBackend*>(engine.backend());
    // This message stands when there is no SDL backend; otherwise captureNow receives the string
    // to report its own reason.
    std::string error = "there is no picture without drawing";
    if (sdl && sdl->captureNow(engine, m_file, error)) {
        std::printf("Screenshot: %s\n", m_file.c_str());
        // Flushed so that a program reading the output through a pipe sees the line now and not
        // only at exit.
        std::fflush(stdout);
        return true;
    }
    std::fprintf(stderr, "tidalo: screenshot %s: %s\n", m_file.c_str(), error.c_str());
    m_failed = true;
    return false;
}

void Screenshots::afterFrame(engine::Engine& engine) {
    if (m_file.empty() || m_taken || m_at < 0) return;
    // Time added up from steps such as 1/60 can end a hair below the wanted second. The small
    // tolerance keeps the picture from slipping to the next frame.
    if (engine.time().unscaledTime() + 1e-9 >= m_at) take(engine);
}

// Takes the picture if none was tried yet, with a warning when the game ended before the wanted
// time. The result also covers a timed shot that failed earlier, because take records that in
// m_failed.
bool Screenshots::atExit(engine::Engine& engine) {
    if (!m_file.empty() && !m_taken) {
        if (m_at >= 0)
            std::fprintf(stderr,
                         "tidalo: the game ended after %.1f s, before --screenshot-at %.1f; the screenshot "
                         "shows the last frame\n",
                         engine.time().unscaledTime(), m_at);
        take(engine);
    }
    return !m_failed;
}

namespace {

// When static objects are made: the fallback when the kernel's record of the start is unreadable.
const auto gLoaded = std::chrono::steady_clock::now();

// The process's start on the boot clock, in milliseconds, from /proc/self/stat (field 22, in clock
// ticks since boot); negative when it cannot be read.
double processStartBootMs() {
    std::ifstream in("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The command name is in parentheses and may hold spaces: fields are counted after it.
    const size_t close = text.rfind(')');
    if (close == std::string::npos) return -1;
    // Skips the parenthesis and the space after it, so the first word read is field 3, where the
    // loop starts counting.
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    for (int i = 3; i <= 22 && fields >> field; ++i)
        if (i == 22) return std::stod(field) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
    return -1;
}

// Read once while static objects are made, as the start of the process does not change.
const double gStartBootMs = processStartBootMs();

// Stricter than lobbyState: the lobby window must be ready too, not just the run's state. Any link
// missing along the way, as during loading, counts as not ready.
bool lobbyReady() {
    const GameSceneManager* scenes = GameSceneManager::instance();
    const PlayScene* scene = scenes ? scenes->getCurrentScene<PlayScene>() : nullptr;
    const RunGame* run = scene ? scene->runGame() : nullptr;
    if (!run || run->getCurState() != RunGame::eState::Lobby) return false;
    return readyGameWindow(eWindow::LobbyWindow) != nullptr;
}

bool lobbyState() {
    const GameSceneManager* scenes = GameSceneManager::instance();
    const PlayScene* scene = scenes ? scenes->getCurrentScene<PlayScene>() : nullptr;
    const RunGame* run = scene ? scene->runGame() : nullptr;
    return run && run->getCurState() == RunGame::eState::Lobby;
}

// Rounds to a tenth, so 1234.56 becomes 1234.6. A milestone that was not reached is null in the
// JSON, which keeps it apart from a time of 0.
nlohmann::json milestone(double ms) {
    if (ms < 0) return nullptr;
    return std::round(ms * 10) / 10;
}

} // namespace

double millisecondsSinceProcessStart() {
    timespec now{};
    // The boot clock counts from the same point as the start time read from the kernel, so the two
    // can be subtracted. The fallback below counts from gLoaded and so leaves out the time before
    // static objects were made.
    if (gStartBootMs >= 0 && clock_gettime(CLOCK_BOOTTIME, &now) == 0)
        return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6 -
               gStartBootMs;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - gLoaded).count();
}

void StartupClock::afterFrame(engine::Engine& engine) {
    // The lobby becoming interactive is the last milestone, so nothing is looked up once it is
    // known. A first frame not seen by then stays null, as in a headless session.
    if (m_lobbyInteractiveMs >= 0) return;
    if (m_firstFrameMs < 0) {
        const auto* sdl = dynamic_cast<engine::SdlBackend*>(engine.backend());
        if (sdl && sdl->framesDrawn() > 0) m_firstFrameMs = millisecondsSinceProcessStart();
    }
    if (m_lobbyStateMs < 0 && lobbyState()) m_lobbyStateMs = millisecondsSinceProcessStart();
    // Not an else branch: when the window is ready at once, both lobby milestones are set in the
    // same call.
    if (m_lobbyStateMs >= 0 && lobbyReady()) {
        m_lobbyInteractiveMs = millisecondsSinceProcessStart();
        // The same moment on the game's clock, which can differ from the real time above when the
        // session runs in virtual time.
        m_lobbyInteractiveGameMs = engine.time().unscaledTime() * 1000.0;
    }
}

nlohmann::json StartupClock::report() const {
    return {{"firstFrame", milestone(m_firstFrameMs)},
            {"lobbyState", milestone(m_lobbyStateMs)},
            {"lobbyInteractive", milestone(m_lobbyInteractiveMs)},
            {"lobbyInteractiveGameTime", milestone(m_lobbyInteractiveGameMs)}};
}

nlohmann::json renderReport(engine::Engine& engine, const StartupClock* startup) {
    nlohmann::json r;
    auto* sdl = dynamic_cast<engine::SdlBackend*>(engine.backend());
    r["backend"] = engine.backend() ? engine.backend()->name() : "none";
    // Without drawing the report ends here, so the size, the timings, the memory figure and
    // startupMs are absent, not zero.
    if (!sdl) {
        r["renderer"] = "none";
        r["framesDrawn"] = 0;
        return r;
    }
    r["renderer"] = sdl->glServer().deviceName();
    r["size"] = {sdl->drawableWidth(), sdl->drawableHeight()};
    r["framesDrawn"] = sdl->framesDrawn();
    r["medianDrawCalls"] = sdl->medianDrawCalls();
    r["medianFrameMs"] = sdl->medianFrameMilliseconds();
    // The GPU time is optional; null tells a reader that there was no measurement.
    if (const auto gpu = sdl->medianGpuFrameMilliseconds())
        r["medianGpuFrameMs"] = *gpu;
    else
        r["medianGpuFrameMs"] = nullptr;
    r["uploadsPerFrame"] = sdl->uploadsPerFrame();
    rusage usage{};
    r["peakRssMb"] =
        getrusage(RUSAGE_SELF, &usage) == 0 ? static_cast<double>(usage.ru_maxrss) / 1024.0 : 0.0;
    if (startup) r["startupMs"] = startup->report();
    return r;
}

} // namespace tidalo::app
