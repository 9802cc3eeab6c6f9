/*
 * Turns a page's query string into command-line arguments, one name and value at a time. Each pair
 * is split off, decoded and looked up in a short table, then ends up as arguments, as an unknown
 * name, as a refusal with its reason, or is dropped. Accepted arguments keep the order of the
 * query.
 */
#include "app/web_options.h"

#include <array>

#include "app/options.h"

namespace tidalo::app {
namespace {

struct QueryOption {
    const char* name;
    bool takesValue;
};
// The 7 must match the entries: a larger number would leave a null name, which the comparison in
// argumentsFromQuery cannot take.
constexpr std::array<QueryOption, 7> kQueryOptions{{{"seed", true},
                                                    {"autoplay", true},
                                                    {"autoplay-spend", false},
                                                    {"no-ads", false},
                                                    {"day", true},
                                                    {"log-level", true},
                                                    {"lang", true}}};

// Gives 0 to 15 in either case, 'b' being 11, and -1 for other characters, which decode() uses to
// spot a broken escape.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// application/x-www-form-urlencoded: '+' is a space, %XX a byte; a broken escape stays as it is.
std::string decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && hexDigit(text[i + 1]) >= 0 &&
                   hexDigit(text[i + 2]) >= 0) {
            // "%41" gives 4 * 16 + 1 = 65, an 'A'. The result is not scanned again, so "%2B" stays
            // a plus sign.
            out += static_cast<char>(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

QueryArguments argumentsFromQuery(std::string_view query) {
    QueryArguments result;
    if (!query.empty() && query.front() == '?') query.remove_prefix(1);
    while (!query.empty()) {
        // Splitting comes before decoding, so an escaped "%26" or "%3D" stays part of its name or
        // value.
        const size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
        if (pair.empty()) continue;
        // Only the first '=' separates, so "a=b=c" has the value "b=c".
        const size_t eq = pair.find('=');
        const std::string name = decode(pair.substr(0, eq));
        const bool hasValue = eq != std::string_view::npos;
        const std::string value = hasValue ? decode(pair.substr(eq + 1)) : std::string();
        const QueryOption* option = nullptr;
        for (const QueryOption& o : kQueryOptions)
            if (name == o.name) option = &o;
        if (!option) {
            result.unknown.push_back(name);
            continue;
        }
        if (name == "lang") continue;
        std::vector<std::string> args{"--" + name};
        // "autoplay-spend" alone, with an empty value, or with 1 or true adds just the switch;
        // "autoplay-spend=yes" is refused.
        if (option->takesValue) {
            args.push_back(value);
        } else if (hasValue && value != "1" && value != "true" && !value.empty()) {
            // "autoplay-spend=0" turns the switch off.
            if (value == "0" || value == "false") continue;
            result.refused.push_back(name + ": a switch takes no value but 1, true, 0 or false");
            continue;
        }
        // A value is checked on its own; how switches go together is the whole line's matter.
        std::string error;
        // The trial parse sees this option alone, so one bad value is left out without costing the
        // others.
        if (option->takesValue && !parseOptions(args, error)) {
            result.refused.push_back(name + ": " + error);
            continue;
        }
        // Repeated options are all passed on: "seed=1&seed=2" gives both, in that order.
        result.args.insert(result.args.end(), args.begin(), args.end());
    }
    return result;
}

} // namespace tidalo::app
