#pragma once

#include <charconv>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace varnik {

// Replaces "{0}", "{1}", … in `pattern` by the arguments in order; unknown or malformed
// placeholders stay as written.
std::string formatIndexed(std::string_view pattern, const std::vector<std::string>& args);
// The same written over `out`, whose room is kept.
void formatIndexedInto(std::string& out, std::string_view pattern, std::span<const std::string_view> args);

template <class T> std::string toText(const T& value) {
    if constexpr (std::is_convertible_v<T, std::string_view>) {
        return std::string(std::string_view(value));
    } else {
        std::ostringstream ss;
        ss << value;
        return ss.str();
    }
}

namespace detail {
// An argument formatInto takes: a text or a number.
template <class T>
inline constexpr bool isPlainArgument =
    std::is_convertible_v<const T&, std::string_view> || std::is_arithmetic_v<T>;
// Room for the text of one number: a stream's default form of any arithmetic value fits.
using NumberRoom = char[40];
// A text or number as a stream would write it, without making a string.
template <class T> std::string_view argumentText(const T& value, NumberRoom& room) {
    if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        return std::string_view(value);
    } else if constexpr (std::is_same_v<T, bool>) {
        return value ? "1" : "0";
    } else if constexpr (std::is_floating_point_v<T>) {
        // A stream's default: six significant digits, fixed or scientific, whichever is shorter.
        const auto r = std::to_chars(room, room + sizeof room, value, std::chars_format::general, 6);
        return std::string_view(room, static_cast<size_t>(r.ptr - room));
    } else {
        static_assert(std::is_arithmetic_v<T>, "formatInto takes texts and numbers");
        const auto r = std::to_chars(room, room + sizeof room, value);
        return std::string_view(room, static_cast<size_t>(r.ptr - room));
    }
}
} // namespace detail

template <class... Args> std::string format(std::string_view pattern, const Args&... args) {
    return formatIndexed(pattern, std::vector<std::string>{toText(args)...});
}

// format() written over `out`: with texts and numbers as arguments it allocates nothing once
// `out` has room.
template <class... Args> void formatInto(std::string& out, std::string_view pattern, const Args&... args) {
    [[maybe_unused]] detail::NumberRoom rooms[sizeof...(Args) + 1];
    [[maybe_unused]] size_t next = 0;
    const std::string_view texts[sizeof...(Args) + 1] = {detail::argumentText(args, rooms[next++])...};
    formatIndexedInto(out, pattern, std::span<const std::string_view>(texts, sizeof...(Args)));
}

} // namespace varnik
