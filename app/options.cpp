/*
 * Turns command-line arguments into one settings object and builds the help text, both from a
 * single table of entries. parseOptions walks the arguments, looks each one up with findOption and
 * passes the next argument to the entry's apply function when the entry names a value. An entry
 * judges only its own value; rules that tie options together run after the loop, so the order of
 * the arguments does not matter to them. The first problem ends parsing with a message in error
 * and no settings returned. The usage text reads the same table, so a new entry is parsed and
 * listed without further work.
 */
#include "app/options.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

namespace tidalo::app {

namespace {
// Lower bound for --frame-time. Its error message spells the same limit out as 0.0001, so the two
// have to change together.
constexpr double kMinFrameTime = 1.0 / 10000.0;

// Accepts the text only if all of it is one finite number. from_chars stops at the first character
// it can't use, so "1.5s" parses as 1.5 and is refused by the pointer test. It also reads "inf"
// and "nan", which isfinite turns away. A refused text may still have changed out.
bool parseNumber(const std::string& text, double& out) {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size() && std::isfinite(out);
}
// Whole decimal numbers from 0 to 4294967295. Empty text, a leading minus or plus, spaces and
// trailing characters all fail, and 4294967296 fails as out of range instead of wrapping.
bool parseUnsigned(const std::string& text, uint32_t& out) {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
}
// Splits at the first lowercase x: "540x960" gives 540 and 960, while in "540x960x2" the second
// part is "960x2" and fails. Width and height are written only once both numbers have passed, so a
// refusal leaves the earlier size in place.
bool parseSize(const std::string& text, int& width, int& height) {
    const size_t x = text.find('x');
    if (x == std::string::npos) return false;
    uint32_t w = 0, h = 0;
    if (!parseUnsigned(text.substr(0, x), w) || !parseUnsigned(text.substr(x + 1), h)) return false;
    // The limits are tested while the values are still unsigned, which also keeps the casts to int
    // below from overflowing. The --size error message repeats them.
    if (w < 16 || h < 16 || w > 8192 || h > 8192) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

using eLevel = varnik::Console::eLevel;
// Pairs a lowercase name with its console level. parseLogLevel lowers its input before comparing,
// so an entry with a capital letter here would never match.
struct LevelName {
    const char* name;
    eLevel level;
};
constexpr LevelName kLevelNames[] = {
    {"off", eLevel::Off},   {"fatal", eLevel::Fatal}, {"error", eLevel::Error}, {"warn", eLevel::Warn},
    {"info", eLevel::Info}, {"debug", eLevel::Debug}, {"trace", eLevel::Trace}, {"max", eLevel::Max},
};

// The options, one entry each, in the order --help lists them.
const std::vector<OptionSpec> kOptions = {
    {"--headless", nullptr, "run without a window, in virtual time",
     [](Options& o, const std::string&, std::string&) {
         o.headless = true;
         return true;
     }},
    {"--offscreen", nullptr, "draw every frame with no display, in virtual time (for screenshots)",
     [](Options& o, const std::string&, std::string&) {
         o.offscreen = true;
         return true;
     }},
    {"--size", "WxH", "window or offscreen size in pixels (default 540x960)",
     [](Options& o, const std::string& v, std::string& error) {
         if (!parseSize(v, o.width, o.height)) {
             error = "--size takes WIDTHxHEIGHT in pixels from 16 to 8192, not '" + v + "'";
             return false;
         }
         return true;
     }},
    {"--screenshot", "FILE", "write a PNG of the last frame at exit",
     [](Options& o, const std::string& v, std::string& error) {
         // An empty file name must be refused, because an empty screenshotFile is how the rest of
         // the program tells that no screenshot was asked for.
         if (v.empty()) {
             error = "--screenshot needs a file";
             return false;
         }
         o.screenshotFile = v;
         return true;
     }},
    {"--screenshot-at", "S", "with --screenshot: take it after S seconds of unscaled time instead",
     [](Options& o, const std::string& v, std::string& error) {
         double s = 0;
         // Zero is allowed. As screenshotAt is an optional, 0 stays distinct from "not given" and
         // makes the picture due at the first check after a frame.
         if (!parseNumber(v, s) || s < 0) {
             error = "--screenshot-at takes a number of seconds, not '" + v + "'";
             return false;
         }
         o.screenshotAt = s;
         return true;
     }},
    {"--seconds", "S", "stop after S seconds of unscaled time",
     [](Options& o, const std::string& v, std::string& error) {
         double s = 0;
         if (!parseNumber(v, s) || s < 0) {
             error = "--seconds takes a number of seconds, not '" + v + "'";
             return false;
         }
         o.seconds = s;
         return true;
     }},
    {"--frame-time", "DT", "length of a headless frame in seconds (default 1/60)",
     [](Options& o, const std::string& v, std::string& error) {
         // Below a ten-thousandth of a second a session would take forever to get anywhere.
         if (!parseNumber(v, o.frameTime) || o.frameTime < kMinFrameTime || o.frameTime > 1) {
             error = "--frame-time takes seconds from 0.0001 to 1, not '" + v + "'";
             return false;
         }
         return true;
     }},
    {"--data-dir", "DIR", "folder for saves and preferences",
     [](Options& o, const std::string& v, std::string& error) {
         if (v.empty()) {
             error = "--data-dir needs a folder";
             return false;
         }
         o.dataDir = v;
         return true;
     }},
    {"--seed", "N", "seed of the game's random source",
     [](Options& o, const std::string& v, std::string& error) {
         uint32_t seed = 0;
         // The seed is parsed into a local and stored only on success. Since o.seed is an
         // optional, seed 0 is a real choice and differs from giving no seed.
         if (!parseUnsigned(v, seed)) {
             error = "--seed takes a whole number, not '" + v + "'";
             return false;
         }
         o.seed = seed;
         return true;
     }},
    {"--report", "FILE", "write a JSON report at exit (missing folders are made)",
     [](Options& o, const std::string& v, std::string& error) {
         if (v.empty()) {
             error = "--report needs a file name";
             return false;
         }
         o.reportFile = v;
         return true;
     }},
    {"--autoplay", "N", "a built-in player plays N runs from the lobby, then the game quits",
     [](Options& o, const std::string& v, std::string& error) {
         uint32_t runs = 0;
         // Zero is refused because autoplayRuns == 0 means "no built-in player" to the checks in
         // parseOptions. The upper limit keeps the cast to int in range.
         if (!parseUnsigned(v, runs) || runs == 0 || runs > 100000) {
             error = "--autoplay takes a number of runs from 1 to 100000, not '" + v + "'";
             return false;
         }
         o.autoplayRuns = static_cast<int>(runs);
         return true;
     }},
    {"--revive", nullptr, "the built-in player takes the revive offer (default: declines)",
     [](Options& o, const std::string&, std::string&) {
         o.autoplayRevive = true;
         return true;
     }},
    {"--autoplay-spend", nullptr,
     "the built-in player spends coins between runs (fish, upgrades, pre-run items)",
     [](Options& o, const std::string&, std::string&) {
         o.autoplaySpend = true;
         return true;
     }},
    {"--autoplay-skill", "SKILL",
     "how well the built-in player plays: careful (default) or casual (reacts later, misjudges distance)",
     [](Options& o, const std::string& v, std::string& error) {
         // The comparison is exact, so "Casual" is refused. An empty autoplaySkill stands for "not
         // given", and parseOptions relies on that.
         if (v != "careful" && v != "casual") {
             error = "--autoplay-skill is careful or casual, not '" + v + "'";
             return false;
         }
         o.autoplaySkill = v;
         return true;
     }},
    {"--autoplay-rocket", nullptr, "the built-in player takes a rocket into every run while it has one",
     [](Options& o, const std::string&, std::string&) {
         o.autoplayRocket = true;
         return true;
     }},
    {"--safe-area", "L,T,R,B", "inset the screen's safe area by these pixels (a phone notch on the desktop)",
     [](Options& o, const std::string& v, std::string& error) {
         // The four numbers are gathered here first, so o.safeArea is set either whole or not at
         // all.
         std::array<int, 4> insets{};
         size_t start = 0;
         for (size_t i = 0; i < 4; ++i) {
             // The first three numbers must end at a comma, the fourth runs to the end of the
             // text. With "0,40,0,20" the fields start at 0, 2, 5 and 7. "1,2,3" fails at the
             // third field, which has no comma, and "1,2,3,4,5" fails at the fourth, which reads
             // "4,5".
             const size_t comma = i < 3 ? v.find(',', start) : v.size();
             uint32_t n = 0;
             // The npos test has to come first: it keeps a missing comma from being used as a
             // length in substr. Empty fields, as in "1,,3,4", are refused by parseUnsigned.
             if (comma == std::string::npos || !parseUnsigned(v.substr(start, comma - start), n) ||
                 n > 4096 || (i == 3 && comma != v.size())) {
                 error = "--safe-area takes four pixel counts L,T,R,B from 0 to 4096, not '" + v + "'";
                 return false;
             }
             insets[i] = static_cast<int>(n);
             // A found comma lies inside the text, so start is at most v.size() on the next round,
             // which substr still accepts as an empty field.
             start = comma + 1;
         }
         o.safeArea = insets;
         return true;
     }},
    {"--record-audio", "FILE", "write the game's sound to a WAV file, on virtual time",
     [](Options& o, const std::string& v, std::string& error) {
         if (v.empty()) {
             error = "--record-audio needs a file";
             return false;
         }
         o.recordAudio = v;
         return true;
     }},
    {"--no-ads", nullptr, "play with the no-ads flag on (the saved flag is left alone)",
     [](Options& o, const std::string&, std::string&) {
         o.noAds = true;
         return true;
     }},
    {"--ad-fill", "R", "chance from 0 to 1 that an ad request fills (default 1)",
     [](Options& o, const std::string& v, std::string& error) {
         double fill = 0;
         if (!parseNumber(v, fill) || fill < 0 || fill > 1) {
             error = "--ad-fill takes a fill rate from 0 to 1, not '" + v + "'";
             return false;
         }
         o.adFill = fill;
         return true;
     }},
    {"--day", "T", "day position from 0 to 1 at the intro and in the lobby (overrides the config)",
     [](Options& o, const std::string& v, std::string& error) {
         double t = 0;
         // Parsed and checked as a double, then narrowed to float. Both ends, 0 and 1, are
         // accepted.
         if (!parseNumber(v, t) || t < 0 || t > 1) {
             error = "--day takes a day position from 0 to 1, not '" + v + "'";
             return false;
         }
         o.day = static_cast<float>(t);
         return true;
     }},
    {"--log-level", "LEVEL",
     "console level for this session only: off, fatal, error, warn, info, debug, trace, max or a number",
     [](Options& o, const std::string& v, std::string& error) {
         // The optional result is stored as it comes, so its emptiness serves as both the failure
         // test and the return value.
         o.logLevel = parseLogLevel(v);
         if (!o.logLevel)
             error = "--log-level takes off, fatal, error, warn, info, debug, trace, max or a number, not '" +
                     v + "'";
         return o.logLevel.has_value();
     }},
    {"--record", "FILE",
     "write a replay of this session to FILE (the seed is drawn when --seed is not given)",
     [](Options& o, const std::string& v, std::string& error) {
         if (v.empty()) {
             error = "--record needs a file";
             return false;
         }
         o.recordFile = v;
         return true;
     }},
    {"--replay", "FILE", "play back a replay made with --record (or a script) and end with its report",
     [](Options& o, const std::string& v, std::string& error) {
         if (v.empty()) {
             error = "--replay needs a file";
             return false;
         }
         o.replayFile = v;
         return true;
     }},
    {"--no-ghost", nullptr, "no ghost of the fish's best run in this session",
     [](Options& o, const std::string&, std::string&) {
         o.noGhost = true;
         return true;
     }},
    {"--balance", "FILE",
     "with --headless: play seeded runs of both players for every fish and level, write FILE.md, .json, "
     ".csv, .svg",
     [](Options& o, const std::string& v, std::string& error) {
         if (v.empty()) {
             error = "--balance needs a file name";
             return false;
         }
         o.balanceFile = v;
         return true;
     }},
    {"--balance-runs", "N", "with --balance: runs per fish and ability level (default 200)",
     [](Options& o, const std::string& v, std::string& error) {
         uint32_t runs = 0;
         // Zero is refused because balanceRuns uses it for "the default"; accepting it would make
         // the option look as if it had not been given.
         if (!parseUnsigned(v, runs) || runs == 0 || runs > 10000) {
             error = "--balance-runs takes a number of runs from 1 to 10000, not '" + v + "'";
             return false;
         }
         o.balanceRuns = static_cast<int>(runs);
         return true;
     }},
    {"--balance-levels", "N", "with --balance: only the first N ability levels of each fish (default all)",
     [](Options& o, const std::string& v, std::string& error) {
         uint32_t levels = 0;
         // Zero is kept out here too, since balanceLevels == 0 stands for all levels.
         if (!parseUnsigned(v, levels) || levels == 0 || levels > 64) {
             error = "--balance-levels takes a number of levels from 1 to 64, not '" + v + "'";
             return false;
         }
         o.balanceLevels = static_cast<int>(levels);
         return true;
     }},
    {"--version", nullptr, "print the game's version and exit",
     [](Options& o, const std::string&, std::string&) {
         o.version = true;
         return true;
     }},
    {"--help", nullptr, "print this help and exit (also -h)",
     [](Options& o, const std::string&, std::string&) {
         o.help = true;
         return true;
     }},
};

// Finds the entry whose name equals the argument exactly, or returns null. Shortened names and the
// "--size=540x960" form are not recognized. The pointer leads into kOptions, which is constant, so
// it stays valid while the program runs.
const OptionSpec* findOption(const std::string& name) {
    // The two branches yield a temporary string, a copy of name in the usual case, and binding it
    // to a const reference keeps it alive until the function returns.
    const std::string& wanted = name == "-h" ? std::string("--help") : name;
    for (const OptionSpec& option : kOptions)
        if (wanted == option.name) return &option;
    return nullptr;
}

// Lays the table out in two columns, first measuring the widest left part and then padding each
// entry to it. The widest is "--autoplay-skill SKILL" with 22 characters, so "--headless" with 10
// gets 14 spaces, and each help text starts after 26 characters.
std::string makeUsage() {
    std::string text = "usage: tidalo [options]\n";
    size_t width = 0;
    for (const OptionSpec& option : kOptions)
        width = std::max(width, std::string(option.name).size() +
                                    (option.value ? std::string(option.value).size() + 1 : 0));
    for (const OptionSpec& option : kOptions) {
        std::string left = option.name;
        if (option.value) left += std::string(" ") + option.value;
        // width is the maximum over these same strings, so the subtraction can't go below zero.
        // The measuring loop and the text built here must therefore count the same parts,
        // including the space before the value name.
        text += "  " + left + std::string(width - left.size() + 2, ' ') + option.help + "\n";
    }
    text += "exit status: 0 done, 1 a report, replay, screenshot, sound recording or window failed, 2 bad "
            "options\n"
            "             or a replay refused, 3 a save or ghost track was not written (headless sessions), "
            "4 the\n"
            "             built-in player gave up on a stuck game, 5 a replay ended differently from its "
            "recording,\n"
            "             130/143 stopped by SIGINT/SIGTERM (the report is written)\n";
    return text;
}
} // namespace

// Hands out the table itself, not a copy. It is filled during static initialization, so it should
// be used from main onwards, not from another source file's static objects.
const std::vector<OptionSpec>& optionTable() {
    return kOptions;
}

const char* usage() {
    // Built on the first call and kept, so the returned pointer stays valid after the function
    // ends and later calls give the same text.
    static const std::string text = makeUsage();
    return text.c_str();
}

// Tries the names first, then a number. "Warn" becomes "warn" and matches an entry; "3" matches no
// name and is converted to the level with that value.
std::optional<varnik::Console::eLevel> parseLogLevel(std::string_view text) {
    std::string lower(text);
    // The unsigned char parameter matters: tolower is undefined for negative values, which a plain
    // char can hold for bytes outside ASCII.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const LevelName& entry : kLevelNames)
        if (lower == entry.name) return entry.level;
    int32_t number = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    // Refuses trailing characters, negative numbers and anything too large for 32 bits. No upper
    // level is tested, so the result need not be one of those in kLevelNames.
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size() || number < 0)
        return std::nullopt;
    return static_cast<varnik::Console::eLevel>(number);
}

// Works in two passes: the loop applies the options one by one, then the checks below compare the
// finished settings. An option given twice is applied twice, so the later value wins. --help and
// --version only set flags here, and the other arguments are still parsed and checked.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error) {
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const OptionSpec* option = findOption(a);
        if (!option) {
            error = "unknown option '" + a + "'";
            return std::nullopt;
        }
        std::string value;
        if (option->value) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return std::nullopt;
            }
            // Takes the next argument whatever it looks like and moves past it: in "--report
            // --headless" the file name is "--headless" and headless stays off.
            value = args[++i];
        }
        // The entry has already set error when it returns false. The partly filled settings are
        // dropped, so a value that was written before being refused never reaches the caller.
        if (!option->apply(o, value, error)) return std::nullopt;
    }
    // Options that change the built-in player are refused without it, since autoplayRuns is 0 only
    // when --autoplay was not given.
    if (o.autoplayRevive && o.autoplayRuns == 0) {
        error = "--revive goes with --autoplay";
        return std::nullopt;
    }
    if ((!o.autoplaySkill.empty() || o.autoplayRocket) && o.autoplayRuns == 0) {
        // If both were given without --autoplay, the message names only the rocket option.
        error = (o.autoplayRocket ? "--autoplay-rocket" : "--autoplay-skill") +
                std::string(" goes with --autoplay");
        return std::nullopt;
    }
    if (o.autoplaySpend && o.autoplayRuns == 0) {
        error = "--autoplay-spend goes with --autoplay";
        return std::nullopt;
    }
    if (o.headless && o.offscreen) {
        error = "--headless and --offscreen exclude each other";
        return std::nullopt;
    }
    if (o.headless && !o.screenshotFile.empty()) {
        error = "--screenshot needs drawing: use --offscreen or a window, not --headless";
        return std::nullopt;
    }
    // seed and day are tested for presence, not value, so "--seed 0" and "--day 0" conflict with a
    // replay as well.
    if (!o.replayFile.empty() && (o.seed || o.autoplayRuns > 0 || o.day)) {
        error = "--replay takes the seed, the built-in player and the day from its file: drop --seed, "
                "--autoplay and --day";
        return std::nullopt;
    }
    if (!o.balanceFile.empty() &&
        (!o.headless || !o.recordFile.empty() || !o.replayFile.empty() || o.autoplayRuns > 0)) {
        error =
            "--balance runs headless on its own: use it with --headless (and neither --record, --replay nor "
            "--autoplay)";
        return std::nullopt;
    }
    // Both balance numbers are above 0 only when given, as the table refuses 0 for them.
    if (o.balanceLevels > 0 && o.balanceFile.empty()) {
        error = "--balance-levels goes with --balance";
        return std::nullopt;
    }
    if (o.balanceRuns > 0 && o.balanceFile.empty()) {
        error = "--balance-runs goes with --balance";
        return std::nullopt;
    }
    // Has to wait until all arguments are read, because --size may come after --safe-area and the
    // insets are measured against the final size.
    if (o.safeArea) {
        const auto& [left, top, right, bottom] = *o.safeArea;
        // A notch or a bar takes an edge; insets that leave less than half the screen are a typo.
        if (2 * (left + right) > o.width || 2 * (top + bottom) > o.height) {
            error = "--safe-area insets must leave at least half the screen (" + std::to_string(o.width) +
                    "x" + std::to_string(o.height) + ")";
            return std::nullopt;
        }
    }
    if (o.screenshotAt && o.screenshotFile.empty()) {
        error = "--screenshot-at goes with --screenshot";
        return std::nullopt;
    }
    return o;
}

} // namespace tidalo::app
