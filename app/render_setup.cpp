/*
 * Picks the backend a session runs on, takes its screenshots and describes its drawing for the
 * report. Only the SDL backend draws, so the later steps find it with a dynamic_cast on the
 * engine's backend and treat a null result as a session without pictures. A screenshot goes
 * through one private step, reached either from the frame loop at a set time or at exit, and a
 * flag keeps it to one attempt.
 */
#include "app/render_setup.h"

#include <cstdio>

#include "engine/backends/headless/headless_backend.h"
#include "engine/backends/sdl/sdl_backend.h"
#include "engine/render/gl_render_server.h"
#include "engine/render/screen_capture.h"
#include "game/flow/settings.h"

namespace tidalo::app {

std::unique_ptr<engine::Backend> makeBackend(const Options& options, std::string& error) {
    if (options.headless) return std::make_unique<engine::HeadlessBackend>(options.frameTime);
    engine::SdlBackend::Options sdl;
    sdl.offscreen = options.offscreen;
    sdl.width = options.width;
    sdl.height = options.height;
    sdl.frameTime = options.frameTime;
    std::string why;
    auto backend = engine::SdlBackend::create(sdl, why);
    if (!backend) {
        error = why + "; --headless runs without drawing, --offscreen draws without a display";
        return nullptr;
    }
    return backend;
}

// A time of -1 stands for no --screenshot-at, which leaves the picture to atExit.
Screenshots::Screenshots(const Options& options, engine::Engine& engine)
    : m_file(options.screenshotFile), m_at(options.screenshotAt.value_or(-1)) {
    if (dynamic_cast<engine::SdlBackend*>(engine.backend()))
        engine.service<engine::ScreenCapture>().inGameFile = GameSettings::get().file.getScreenShotPath();
}

bool Screenshots::take(engine::Engine& engine) {
    // Set before the attempt, so a failed capture is not tried again on each later frame.
    m_taken = true;
    auto* sdl = dynamic_cast<engine::SdlBackend*>(engine.backend());
    // This text survives only when there is no SDL backend, since the && then skips captureNow.
    std::string error = "there is no picture without drawing";
    if (sdl && sdl->captureNow(engine, m_file, error)) {
        std::printf("Screenshot: %s\n", m_file.c_str());
        std::fflush(stdout);
        return true;
    }
    std::fprintf(stderr, "tidalo: screenshot %s: %s\n", m_file.c_str(), error.c_str());
    m_failed = true;
    return false;
}

void Screenshots::afterFrame(engine::Engine& engine) {
    if (m_file.empty() || m_taken || m_at < 0) return;
    // Summed frame times can land a hair below the target, such as 0.9999999999 for 1.0; the
    // tolerance keeps the picture from slipping one frame.
    if (engine.time().unscaledTime() + 1e-9 >= m_at) take(engine);
}

bool Screenshots::atExit(engine::Engine& engine) {
    if (!m_file.empty() && !m_taken) {
        if (m_at >= 0)
            std::fprintf(stderr,
                         "tidalo: the game ended after %.1f s, before --screenshot-at %.1f; the screenshot "
                         "shows the last frame\n",
                         engine.time().unscaledTime(), m_at);
        take(engine);
    }
    // Also reports a timed screenshot that failed earlier in the session.
    return !m_failed;
}

nlohmann::json renderReport(engine::Engine& engine) {
    nlohmann::json r;
    auto* sdl = dynamic_cast<engine::SdlBackend*>(engine.backend());
    r["backend"] = engine.backend() ? engine.backend()->name() : "none";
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
    return r;
}

} // namespace tidalo::app
