#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tidalo::app {

// The page's query string ("?autoplay=2&seed=1&autoplay-spend") as command-line arguments for
// parseOptions. Only the options a player or a test of the page needs are taken; the others are
// named in `unknown`, and a value that parseOptions refuses is named with its reason in `refused`.
// "lang" is known but read by the page itself (it sets the language the game sees).
struct QueryArguments {
    std::vector<std::string> args;
    std::vector<std::string> unknown;
    std::vector<std::string> refused;
};
QueryArguments argumentsFromQuery(std::string_view query);

} // namespace tidalo::app
