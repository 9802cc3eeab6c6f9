#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "app/options.h"
#include "engine/engine.h"

namespace tidalo::app {

// The backend the options ask for: headless (no drawing at all), offscreen (drawing with no
// display, on virtual time) or a window. None, with a one-line reason, when drawing was asked for
// and no GL context can be made.
std::unique_ptr<engine::Backend> makeBackend(const Options& options, std::string& error);

// The screenshots of the command line: at a moment of unscaled time, or of the last frame at exit;
// and the in-game screenshot file the platform's screenshot key writes.
class Screenshots {
public:
    Screenshots(const Options& options, engine::Engine& engine);
    // After every frame: takes the timed screenshot once its moment has come.
    void afterFrame(engine::Engine& engine);
    // Before the engine quits: the screenshot of the last frame, if no timed one was asked for.
    // False when a screenshot was asked for and could not be written.
    bool atExit(engine::Engine& engine);

private:
    bool take(engine::Engine& engine);
    std::string m_file;
    double m_at = -1;
    bool m_taken = false;
    bool m_failed = false;
};

// Wall-clock milestones of the start, from the moment the process began: the first frame drawn, the
// Lobby state of the run reached and the lobby window ready for a tap (open, on top, its transition
// over, no loading screen up). Looks at the game once a frame until the lobby is ready, then not again.
class StartupClock {
public:
    void afterFrame(engine::Engine& engine);
    // {"firstFrame", "lobbyState", "lobbyInteractive"} in milliseconds of wall time, and
    // "lobbyInteractiveGameTime", the game's unscaled time then: in a session on virtual time, the
    // designed waits of the start (fades, the splash, frame-by-frame steps) and nothing else. A
    // milestone not reached is null.
    nlohmann::json report() const;

private:
    double m_firstFrameMs = -1, m_lobbyStateMs = -1, m_lobbyInteractiveMs = -1, m_lobbyInteractiveGameMs = -1;
};

// Milliseconds since the process began (its start as the kernel recorded it).
double millisecondsSinceProcessStart();

// The "render" section of the report: backend, GL renderer, size, frames drawn, median draw calls,
// median milliseconds per frame on the CPU and on the GPU, texture uploads per frame, the peak
// resident memory of the process and, when given, the start-up milestones.
nlohmann::json renderReport(engine::Engine& engine, const StartupClock* startup = nullptr);

} // namespace tidalo::app
