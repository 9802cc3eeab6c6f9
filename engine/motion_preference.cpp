/*
 * Turns the text of several settings sources into an optional answer: true for less motion, false
 * for normal motion, none when the text says neither. The desktop settings state whether
 * animations are enabled, so their meaning is inverted on the way, while the environment value is
 * taken directly. The detected answer is then held for the life of the process.
 */
#include "engine/motion_preference.h"

#include <string>

namespace engine {

namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\'' || s.front() == '"'))
        s.remove_prefix(1);
    // Unlike the front, the back also loses line breaks, so a command's output ending in one still
    // equals the bare word.
    while (!s.empty() && (s.back() == ' ' || s.back() == '\n' || s.back() == '\r' || s.back() == '\t' ||
                          s.back() == '\'' || s.back() == '"'))
        s.remove_suffix(1);
    return s;
}

// "false"/"0" → animations off.
std::optional<bool> animationsOff(std::string_view value) {
    value = trim(value);
    if (value == "false" || value == "0") return true;
    if (value == "true" || value == "1") return false;
    return std::nullopt;
}

} // namespace

std::optional<bool> reducedMotionFromEnvironment(const char* value) {
    if (!value || !*value) return std::nullopt;
    const std::string_view v = trim(value);
    if (v == "1" || v == "true" || v == "yes") return true;
    if (v == "0" || v == "false" || v == "no") return false;
    return std::nullopt;
}

std::optional<bool> reducedMotionFromGsettings(std::string_view output) {
    return animationsOff(output);
}

std::optional<bool> reducedMotionFromGtkSettings(std::string_view ini) {
    constexpr std::string_view key = "gtk-enable-animations";
    for (size_t start = 0; start < ini.size();) {
        size_t end = ini.find('\n', start);
        if (end == std::string_view::npos) end = ini.size();
        std::string_view line = trim(ini.substr(start, end - start));
        start = end + 1;
        if (!line.starts_with(key)) continue;
        line.remove_prefix(key.size());
        line = trim(line);
        // A longer name that merely begins with the key, such as gtk-enable-animations-x=0, fails
        // here and the scan goes on.
        if (!line.starts_with('=')) continue;
        line.remove_prefix(1);
        // The first matching line decides, even when its value is not recognised and gives none.
        return animationsOff(line);
    }
    return std::nullopt;
}

bool platformPrefersReducedMotion() {
    static const bool reduced = detectReducedMotion();
    return reduced;
}

} // namespace engine
