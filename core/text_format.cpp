/*
 * Fills numbered placeholders in one left-to-right pass over the pattern; the string-returning
 * form wraps the one that writes into a caller's buffer.
 */
#include "core/text_format.h"

namespace varnik {

void formatIndexedInto(std::string& out, std::string_view pattern, std::span<const std::string_view> args) {
    // No argument may view `out`, since it is cleared before the arguments are read.
    out.clear();
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '{') {
            const size_t close = pattern.find('}', i + 1);
            if (close != std::string_view::npos && close > i + 1) {
                const std::string_view digits = pattern.substr(i + 1, close - i - 1);
                // Runs longer than three digits or holding a non-digit are rejected, so a wrapped
                // index is never used; "{12}" gives 1 * 10 + 2 = 12.
                bool numeric = digits.size() <= 3;
                size_t index = 0;
                for (char c : digits) {
                    if (c < '0' || c > '9') numeric = false;
                    index = index * 10 + static_cast<size_t>(c - '0');
                }
                if (numeric && index < args.size()) {
                    out += args[index];
                    // The loop's ++i then steps past the brace.
                    i = close;
                    continue;
                }
            }
        }
        out += pattern[i];
    }
}

std::string formatIndexed(std::string_view pattern, const std::vector<std::string>& args) {
    std::vector<std::string_view> views(args.begin(), args.end());
    std::string out;
    out.reserve(pattern.size() + 16);
    formatIndexedInto(out, pattern, views);
    return out;
}

} // namespace varnik
