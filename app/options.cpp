#include "app/options.h"

#include <charconv>
#include <cmath>

namespace tidalo::app {

namespace {
bool parseNumber(const std::string& text, double& out) {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size() && std::isfinite(out);
}
bool parseUnsigned(const std::string& text, uint32_t& out) {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
}
bool parseSize(const std::string& text, int& width, int& height) {
    const size_t x = text.find('x');
    if (x == std::string::npos) return false;
    uint32_t w = 0, h = 0;
    if (!parseUnsigned(text.substr(0, x), w) || !parseUnsigned(text.substr(x + 1), h)) return false;
    if (w < 16 || h < 16 || w > 8192 || h > 8192) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}
} // namespace

const char* usage() {
    return "usage: tidalo [--headless] [--seconds S] [--frame-time DT] [--data-dir DIR] [--seed N]\n"
           "              [--report FILE] [--autoplay N [--revive]] [--offscreen] [--size WxH]\n"
           "              [--screenshot FILE [--screenshot-at S]]\n"
           "  --headless        run without a window, in virtual time\n"
           "  --seconds S       stop after S seconds of unscaled time\n"
           "  --frame-time DT   length of a headless or offscreen frame in seconds (default 1/60)\n"
           "  --data-dir DIR    folder for saves and preferences\n"
           "  --seed N          seed of the game's random source\n"
           "  --report FILE     write a JSON report at exit\n"
           "  --autoplay N      a built-in player plays N runs from the lobby, then the game quits\n"
           "  --revive          the built-in player takes the revive offer (default: declines)\n"
           "  --offscreen       draw every frame with no display, in virtual time\n"
           "  --size WxH        size of the window, or of the offscreen picture in pixels (default 540x960)\n"
           "  --screenshot FILE write a PNG of the last frame at exit\n"
           "  --screenshot-at S take the screenshot after S seconds of unscaled time instead\n";
}

std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error) {
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--seconds") {
            double s = 0;
            if (!value(v)) return std::nullopt;
            if (!parseNumber(v, s) || s < 0) {
                error = "--seconds takes a number of seconds, not '" + v + "'";
                return std::nullopt;
            }
            o.seconds = s;
        } else if (a == "--frame-time") {
            if (!value(v)) return std::nullopt;
            if (!parseNumber(v, o.frameTime) || o.frameTime <= 0 || o.frameTime > 1) {
                error = "--frame-time takes seconds in (0, 1], not '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return std::nullopt;
            if (o.dataDir.empty()) {
                error = "--data-dir needs a folder";
                return std::nullopt;
            }
        } else if (a == "--seed") {
            uint32_t seed = 0;
            if (!value(v)) return std::nullopt;
            if (!parseUnsigned(v, seed)) {
                error = "--seed takes a whole number, not '" + v + "'";
                return std::nullopt;
            }
            o.seed = seed;
        } else if (a == "--autoplay") {
            uint32_t runs = 0;
            if (!value(v)) return std::nullopt;
            if (!parseUnsigned(v, runs) || runs == 0 || runs > 100000) {
                error = "--autoplay takes a number of runs from 1 to 100000, not '" + v + "'";
                return std::nullopt;
            }
            o.autoplayRuns = static_cast<int>(runs);
        } else if (a == "--revive") {
            o.autoplayRevive = true;
        } else if (a == "--report") {
            if (!value(o.reportFile)) return std::nullopt;
        } else if (a == "--offscreen") {
            o.offscreen = true;
        } else if (a == "--size") {
            if (!value(v)) return std::nullopt;
            if (!parseSize(v, o.width, o.height)) {
                error = "--size takes WIDTHxHEIGHT in pixels from 16 to 8192, not '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--screenshot") {
            if (!value(o.screenshotFile)) return std::nullopt;
            if (o.screenshotFile.empty()) {
                error = "--screenshot needs a file";
                return std::nullopt;
            }
        } else if (a == "--screenshot-at") {
            double s = 0;
            if (!value(v)) return std::nullopt;
            if (!parseNumber(v, s) || s < 0) {
                error = "--screenshot-at takes a number of seconds, not '" + v + "'";
                return std::nullopt;
            }
            o.screenshotAt = s;
        } else {
            error = "unknown option '" + a + "'";
            return std::nullopt;
        }
    }
    if (o.autoplayRevive && o.autoplayRuns == 0) {
        error = "--revive goes with --autoplay";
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
    if (o.screenshotAt && o.screenshotFile.empty()) {
        error = "--screenshot-at goes with --screenshot";
        return std::nullopt;
    }
    return o;
}

} // namespace tidalo::app
