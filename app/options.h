#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tidalo::app {

struct Options {
    bool headless = false;
    std::optional<double> seconds;
    double frameTime = 1.0 / 60.0;
    std::string dataDir;
    std::optional<uint32_t> seed;
    std::string reportFile;
    int autoplayRuns = 0;
    bool autoplayRevive = false;
    bool help = false;
    // Drawing: with no display, the window size, and the screenshots.
    bool offscreen = false;
    int width = 540;
    int height = 960;
    std::string screenshotFile;
    std::optional<double> screenshotAt;
};

// Parses the command line; on a malformed or unknown option returns none and sets `error`.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error);
const char* usage();

} // namespace tidalo::app
