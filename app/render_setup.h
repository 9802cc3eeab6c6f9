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

// The "render" section of the report: backend, GL renderer, size, frames drawn, median draw calls
// and median milliseconds per frame.
nlohmann::json renderReport(engine::Engine& engine);

} // namespace tidalo::app
