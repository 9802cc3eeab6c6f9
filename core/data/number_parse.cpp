/*
 * Turns number text into int32 or float values independently of the locale, and narrows doubles to
 * float with a defined result for every input. Both parsers trim the text, take off one sign by
 * hand and then require the whole remainder to match, so a partial match such as "12abc" gives
 * nullopt. Floats are parsed as double and leave through toFloatClamped, which is what turns
 * excess magnitude into infinity.
 */
#include "core/data/number_parse.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace varnik {
namespace {
bool isWhite(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The result is a view into the caller's characters, so it is valid only as long as they are.
std::string_view trim(std::string_view s) {
    while (!s.empty() && isWhite(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isWhite(s.back()))
        s.remove_suffix(1);
    return s;
}
} // namespace

std::optional<int32_t> parseInvariantInt(std::string_view text) {
    std::string_view s = trim(text);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // Catches blank text and a lone sign. White space after the sign is not trimmed, so "- 5"
    // fails at the digit check.
    if (s.empty()) return std::nullopt;
    int64_t value = 0;
    for (char c : s) {
        if (!isDigit(c)) return std::nullopt;
        value = value * 10 + (c - '0');
        // Checking after each digit keeps value small enough that the next multiplication can't
        // overflow int64, however long the text. The limit is one above the int32 maximum because
        // the sign is applied later: "-2147483648" passes here and is accepted, while "2147483648"
        // passes here and is refused by the final range check.
        if (value > int64_t(std::numeric_limits<int32_t>::max()) + 1) return std::nullopt;
    }
    if (negative) value = -value;
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return static_cast<int32_t>(value);
}

float toFloatClamped(double value) {
    if (std::isnan(value)) return std::numeric_limits<float>::quiet_NaN();
    if (value > double(std::numeric_limits<float>::max())) return std::numeric_limits<float>::infinity();
    if (value < -double(std::numeric_limits<float>::max())) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

std::optional<float> parseInvariantFloat(std::string_view text) {
    std::string_view s = trim(text);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // These names are case-sensitive and are compared after the sign is gone, so "-Infinity" works
    // too.
    if (s == "Infinity")
        return negative ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
    if (s == "NaN") return std::numeric_limits<float>::quiet_NaN();
    // Check the shape: digits [. digits] [e [sign] digits], at least one mantissa digit.
    size_t p = 0;
    // Counts digits on both sides of the point, so "." and "e5" are refused. This also stops a
    // second sign, as in "+-5", which from_chars alone would accept as -5.
    size_t mantissaDigits = 0;
    while (p < s.size() && isDigit(s[p]))
        ++p, ++mantissaDigits;
    if (p < s.size() && s[p] == '.') {
        ++p;
        while (p < s.size() && isDigit(s[p]))
            ++p, ++mantissaDigits;
    }
    if (mantissaDigits == 0) return std::nullopt;
    if (p < s.size() && (s[p] == 'e' || s[p] == 'E')) {
        ++p;
        if (p < s.size() && (s[p] == '+' || s[p] == '-')) ++p;
        size_t expDigits = 0;
        while (p < s.size() && isDigit(s[p]))
            ++p, ++expDigits;
        if (expDigits == 0) return std::nullopt;
    }
    if (p != s.size()) return std::nullopt;
    double value = 0;
    const auto result = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // Too large gives infinity, too small gives zero (as the runtime's parser does).
        bool tiny = false;
        const size_t e = s.find_first_of("eE");
        if (e != std::string_view::npos && e + 1 < s.size() && s[e + 1] == '-') tiny = true;
        // from_chars leaves value unchanged on a range error, so it has to be assigned here.
        value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    } else if (result.ec != std::errc() || result.ptr != s.data() + s.size()) {
        return std::nullopt;
    }
    // A number can fit a double but not a float: "-1e39" becomes negative infinity here.
    return toFloatClamped(negative ? -value : value);
}

} // namespace varnik
