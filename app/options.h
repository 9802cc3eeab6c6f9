#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/console.h"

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
    bool autoplaySpend = false;  // the built-in player spends coins between runs
    std::string autoplaySkill;   // "careful" (the default) or "casual"
    bool autoplayRocket = false; // the built-in player takes a rocket into every run it has one for
    // Safe-area insets in pixels from the left, top, right and bottom edges.
    std::optional<std::array<int, 4>> safeArea;
    std::optional<varnik::Console::eLevel> logLevel;
    // Writes the game's mix to this WAV file (virtual-time runs).
    std::string recordAudio;
    bool noAds = false;           // play with the no-ads flag on
    std::optional<double> adFill; // fill rate of the stand-in ad network, 0..1
    bool help = false;
    bool version = false;
    // Drawing: with no display, the window size, and the screenshots.
    bool offscreen = false;
    int width = 540;
    int height = 960;
    std::string screenshotFile;
    std::optional<double> screenshotAt;
    std::optional<float> day; // day position at the intro and in the lobby, in [0, 1]
    // Replays: record this session to a file, or play one back.
    std::string recordFile;
    std::string replayFile;
    bool noGhost = false;    // no ghost of the best run
    std::string balanceFile; // write a balancing report (FILE.md, .csv, .svg) and exit
    int balanceRuns = 0;     // runs per fish and ability level (0: the default)
    int balanceLevels = 0;   // the first this many ability levels of each fish (0: all)
};

// One command-line option: its name, the name of its value (none for a switch), its line of help
// and what it does to the options. Every option is one entry of the table in options.cpp; the
// usage text is made from that table.
struct OptionSpec {
    const char* name;
    const char* value; // nullptr: a switch without a value
    const char* help;
    // Applies the option; false with `error` set when the value is not acceptable.
    bool (*apply)(Options& options, const std::string& value, std::string& error);
};

const std::vector<OptionSpec>& optionTable();

// Parses the command line; on a malformed or unknown option returns none and sets `error`.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error);
// The usage text, made from the option table.
const char* usage();
// The level of a --log-level value: a level's name (any case) or a number from 0 up.
std::optional<varnik::Console::eLevel> parseLogLevel(std::string_view text);

} // namespace tidalo::app
