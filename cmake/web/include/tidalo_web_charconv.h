// Included first in every source of the browser build: the standard library of its compiler has
// std::to_chars / std::from_chars for integers only. These give the floating-point ones with the
// standard's results (shortest round-trip text, "%.*g" for chars_format::general with a precision,
// the C locale's strtod for reading), so the shared sources compile unchanged.
#pragma once
#ifdef __cplusplus
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace tidalo_web_charconv {

template <class T> T parse(const char* text, char** end);
template <> inline float parse<float>(const char* text, char** end) {
    return std::strtof(text, end);
}
template <> inline double parse<double>(const char* text, char** end) {
    return std::strtod(text, end);
}

template <class T> std::to_chars_result write(char* first, char* last, const char* text, int n) {
    if (n < 0 || n > last - first) return {last, std::errc::value_too_large};
    std::memcpy(first, text, static_cast<size_t>(n));
    return {first + n, std::errc{}};
}

template <class T> std::to_chars_result shortest(char* first, char* last, T value) {
    char sci[64], fixed[400];
    if (!std::isfinite(value)) {
        const int n = std::snprintf(sci, sizeof sci, "%g", static_cast<double>(value));
        return write<T>(first, last, sci, n);
    }
    constexpr int kMax = sizeof(T) == 4 ? 9 : 17;
    int digits = 1;
    for (; digits < kMax; ++digits) {
        std::snprintf(sci, sizeof sci, "%.*e", digits - 1, static_cast<double>(value));
        if (parse<T>(sci, nullptr) == value) break;
    }
    const int sciLength = std::snprintf(sci, sizeof sci, "%.*e", digits - 1, static_cast<double>(value));
    // The same digits without an exponent; the shorter text wins, plain on a tie.
    const char* e = std::strchr(sci, 'e');
    const int exponent = e ? std::atoi(e + 1) : 0;
    const int decimals = digits - 1 - exponent > 0 ? digits - 1 - exponent : 0;
    const int fixedLength = std::snprintf(fixed, sizeof fixed, "%.*f", decimals, static_cast<double>(value));
    if (fixedLength > 0 && fixedLength <= sciLength && parse<T>(fixed, nullptr) == value)
        return write<T>(first, last, fixed, fixedLength);
    return write<T>(first, last, sci, sciLength);
}

template <class T> std::from_chars_result read(const char* first, const char* last, T& value) {
    // The standard's form: an optional minus, no plus, no leading space, no hexadecimal prefix.
    const char* p = first;
    if (p != last && *p == '-') ++p;
    if (p == last || *p == '+' || *p == ' ' || (last - p > 1 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')))
        return {first, std::errc::invalid_argument};
    char buffer[128];
    const size_t length = static_cast<size_t>(last - first) < sizeof buffer - 1
                              ? static_cast<size_t>(last - first)
                              : sizeof buffer - 1;
    std::memcpy(buffer, first, length);
    buffer[length] = '\0';
    char* end = nullptr;
    errno = 0;
    const T parsed = parse<T>(buffer, &end);
    if (end == buffer) return {first, std::errc::invalid_argument};
    if (errno == ERANGE && (parsed == 0 || std::isinf(parsed)))
        return {first + (end - buffer), std::errc::result_out_of_range};
    value = parsed;
    return {first + (end - buffer), std::errc{}};
}

} // namespace tidalo_web_charconv

namespace std {
inline to_chars_result to_chars(char* first, char* last, float value) {
    return tidalo_web_charconv::shortest(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, double value) {
    return tidalo_web_charconv::shortest(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, double value, chars_format, int precision) {
    char text[400];
    const int n = std::snprintf(text, sizeof text, "%.*g", precision, value);
    return tidalo_web_charconv::write<double>(first, last, text, n);
}
inline to_chars_result to_chars(char* first, char* last, float value, chars_format format, int precision) {
    return to_chars(first, last, static_cast<double>(value), format, precision);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general) {
    return tidalo_web_charconv::read(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format = chars_format::general) {
    return tidalo_web_charconv::read(first, last, value);
}
} // namespace std
#endif
