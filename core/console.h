#pragma once

#include <exception>
#include <span>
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

    template <class... A> static void trace(std::string_view f, const A&... a) {
        put(eLevel::Trace, f, a...);
    }
    template <class... A> static void debug(std::string_view f, const A&... a) {
        put(eLevel::Debug, f, a...);
    }
    template <class... A> static void info(std::string_view f, const A&... a) { put(eLevel::Info, f, a...); }
    template <class... A> static void warning(std::string_view f, const A&... a) {
        put(eLevel::Warn, f, a...);
    }
    template <class... A> static void error(std::string_view f, const A&... a) {
        put(eLevel::Error, f, a...);
    }
    template <class... A> static void fatal(std::string_view f, const A&... a) {
        put(eLevel::Fatal, f, a...);
    }

    // Whether a call of `level` writes anything now.
    static bool writes(eLevel level);

    // Logged whenever the console is active, whatever the level.
    static void exception(const std::exception& e);
    // Kept for callers that state assumptions; it checks nothing.
    static void assertThat(bool, std::string_view = {}) {}

private:
    static void write(eLevel level, std::string_view text);
    // Writes `pattern` with `args` put in, formatted over room the console keeps.
    static void writeFormatted(eLevel level, std::string_view pattern,
                               std::span<const std::string_view> args);

    // A line is only put together when it is written; with texts and numbers as arguments it is
    // formatted over the console's kept room, so logging in play allocates nothing.
    template <class... A> static void put(eLevel level, std::string_view f, const A&... a) {
        if (!writes(level)) return;
        if constexpr ((detail::isPlainArgument<A> && ...)) {
            [[maybe_unused]] detail::NumberRoom rooms[sizeof...(A) + 1];
            [[maybe_unused]] size_t next = 0;
            const std::string_view texts[sizeof...(A) + 1] = {detail::argumentText(a, rooms[next++])...};
            writeFormatted(level, f, std::span<const std::string_view>(texts, sizeof...(A)));
        } else {
            write(level, format(f, a...));
        }
    }
};

} // namespace varnik
