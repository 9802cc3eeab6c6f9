// A stop asked for from outside the loop (what a signal handler does) ends the wait of a real
// window in the background. Runs inside a virtual X server.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

#include "engine/backends/sdl/sdl_backend.h"
#include "engine/backends/stop_request.h"
#include "engine/camera/camera.h"
#include "engine/engine.h"
#include "engine/platform.h"
#include "tests/support/temp_folder.h"
#include "tests/support/virtual_display.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kInside = "TIDALO_WINDOW_STOP_TEST_DISPLAY";
// Far longer than a wait that heeds the stop; one that ignores it takes this long.
constexpr auto kHeldUp = std::chrono::seconds(20);

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Runs `call` on this thread while another raises the stop a moment after it began, as a signal
// handler would; the seconds it took.
template <class Call> double secondsWithAStop(Call call) {
    engine::StopRequest::clear();
    std::thread stopper([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        engine::StopRequest::raise(SIGINT);
    });
    const Clock::time_point before = Clock::now();
    call();
    const double seconds = secondsSince(before);
    stopper.join();
    engine::StopRequest::clear();
    return seconds;
}

void stopInTheWindow() {
    const testsupport::TempFolder temp{"window-stop"};
    engine::Platform::setPersistentDataPath(temp / "data");
    engine::Engine engine;
    engine::SdlBackend::Options options;
    options.vsync = false;
    options.width = 90;
    options.height = 160;
    std::string error;
    auto made = engine::SdlBackend::create(options, error);
    ASSERT_TRUE(made) << error;
    engine::SdlBackend& backend = *made;
    engine.setBackend(std::move(made));
    backend.pollEvents(engine);

    // The window loses the focus: the application pauses and the backend waits for it to come back.
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.windowID = SDL_GetWindowID(backend.window());
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    ASSERT_EQ(SDL_PushEvent(&focus), 1);
    // Should the wait ignore the stop, the focus comes back much later and ends it anyway.
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    std::thread giveBack([&, focus]() mutable {
        std::unique_lock lock(mutex);
        if (done.wait_for(lock, kHeldUp, [&] { return finished; })) return;
        focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
        SDL_PushEvent(&focus);
    });
    // The wait runs on the thread that made the window, as SDL wants.
    const double paused = secondsWithAStop([&] { backend.pollEvents(engine); });
    EXPECT_TRUE(engine.applicationPaused()) << "the wait ended while the window was still in the background";
    EXPECT_LT(paused, 10.0) << "the background wait ended on the stop, not when the focus came back";
    {
        std::lock_guard lock(mutex);
        finished = true;
    }
    done.notify_all();
    giveBack.join();
    // Back in the foreground, as it was.
    focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    ASSERT_EQ(SDL_PushEvent(&focus), 1);
    backend.pollEvents(engine);
    EXPECT_FALSE(engine.applicationPaused());

    engine::Camera::setScreenSize(1080, 1920);
}

TEST(WindowStopTest, AStopEndsTheWaitOfAWindowInTheBackground) {
    if (testsupport::insideVirtualDisplay(kInside)) {
        stopInTheWindow();
        return;
    }
    // The system's D-Bus library, which SDL's video start opens, keeps a buffer it never frees.
    const auto run =
        testsupport::runInVirtualDisplay(kInside, "WindowStopTest.*", "400x400x24", "leak:libdbus-1.so\n");
    if (!run.available) GTEST_SKIP() << "xvfb-run is not installed (scripts/install-deps installs it)";
    EXPECT_TRUE(run.passed()) << run.log;
}

} // namespace
