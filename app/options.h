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
    bool noAds = false;           // play with the no-ads flag on
    std::optional<double> adFill; // fill rate of the stand-in ad network, 0..1
    bool help = false;
};

// Parses the command line; on a malformed or unknown option returns none and sets `error`.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error);
const char* usage();

} // namespace tidalo::app
