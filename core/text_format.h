#pragma once

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace varnik {

// Replaces "{0}", "{1}", … in `pattern` by the arguments in order; unknown or malformed
// placeholders stay as written.
std::string formatIndexed(std::string_view pattern, const std::vector<std::string>& args);

template <class T> std::string toText(const T& value) {
    if constexpr (std::is_convertible_v<T, std::string_view>) {
        return std::string(std::string_view(value));
    } else {
        std::ostringstream ss;
        ss << value;
        return ss.str();
    }
}

template <class... Args> std::string format(std::string_view pattern, const Args&... args) {
    return formatIndexed(pattern, std::vector<std::string>{toText(args)...});
}

} // namespace varnik
