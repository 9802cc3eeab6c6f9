#pragma once

#include <exception>
#include <string>
#include <string_view>

#include "core/text_format.h"

namespace varnik {

// The game's logger. A call of level L writes only while the console is active and its level is L
// or higher; every text is prefixed with `prefix`.
class Console {
public:
    enum class eLevel : int {
        Off = 0,
        Fatal = 100,
        Error = 200,
        Warn = 300,
        Info = 400,
        Debug = 500,
        Trace = 600,
        Max = 2147483647
    };

    // The level in force: the session's override when there is one, else the level last set.
    static eLevel level();
    static void setLevel(eLevel level);
    // Holds the level for the rest of the session (a command-line choice): setLevel still records
    // the settings' level but changes nothing until the override is cleared.
    static void overrideLevel(eLevel level);
    static void clearLevelOverride();
    static bool isActive();
    static void setActive(bool active);
    static const std::string& prefix();
    static void setPrefix(std::string prefix);

    static void trace(std::string_view text) { write(eLevel::Trace, text); }
    static void debug(std::string_view text) { write(eLevel::Debug, text); }
    static void info(std::string_view text) { write(eLevel::Info, text); }
    static void warning(std::string_view text) { write(eLevel::Warn, text); }
    static void error(std::string_view text) { write(eLevel::Error, text); }
    static void fatal(std::string_view text) { write(eLevel::Fatal, text); }

    template <class... A> static void trace(std::string_view f, const A&... a) { trace(format(f, a...)); }
    template <class... A> static void debug(std::string_view f, const A&... a) { debug(format(f, a...)); }
    template <class... A> static void info(std::string_view f, const A&... a) { info(format(f, a...)); }
    template <class... A> static void warning(std::string_view f, const A&... a) { warning(format(f, a...)); }
    template <class... A> static void error(std::string_view f, const A&... a) { error(format(f, a...)); }
    template <class... A> static void fatal(std::string_view f, const A&... a) { fatal(format(f, a...)); }

    // Logged whenever the console is active, whatever the level.
    static void exception(const std::exception& e);
    // Kept for callers that state assumptions; it checks nothing.
    static void assertThat(bool, std::string_view = {}) {}

private:
    static void write(eLevel level, std::string_view text);
};

} // namespace varnik
