#include <gtest/gtest.h>

#include "app/web_options.h"

namespace tidalo::app {
namespace {

using Strings = std::vector<std::string>;

struct QueryCase {
    const char* query;
    Strings args;
    Strings unknown;
    size_t refused;
};

TEST(WebQueryOptions, BecomeCommandLineArguments) {
    const QueryCase cases[] = {
        {"", {}, {}, 0},
        {"?", {}, {}, 0},
        {"?autoplay=2&seed=1&autoplay-spend", {"--autoplay", "2", "--seed", "1", "--autoplay-spend"}, {}, 0},
        {"?no-ads=1&day=0.25&log-level=debug", {"--no-ads", "--day", "0.25", "--log-level", "debug"}, {}, 0},
        // The page reads the language itself; an explicit "off" drops a switch.
        {"?lang=ko&autoplay-spend=0", {}, {}, 0},
        // Escapes and "+" are decoded before the value is checked ("Warn " is no level).
        {"?seed=%31%32&log-level=%57arn+", {"--seed", "12"}, {}, 1},
        {"?log-level=%57arn", {"--log-level", "Warn"}, {}, 0},
        // Unknown names are listed and ignored; empty pairs are skipped.
        {"?bogus=1&&seed=3&x", {"--seed", "3"}, {"bogus", "x"}, 0},
        // Options the page does not take are unknown there, even if the desktop has them.
        {"?data-dir=/etc&balance=out", {}, {"data-dir", "balance"}, 0},
        // Values the desktop parser refuses are refused one by one; the rest still apply.
        {"?seed=abc&autoplay=2&day=7&no-ads=maybe&log-level=", {"--autoplay", "2"}, {}, 4},
        // A switch alone passes here; parseOptions then judges the whole line.
        {"?autoplay-spend", {"--autoplay-spend"}, {}, 0},
        {"?seed=1%", {}, {}, 1},
    };
    for (const QueryCase& c : cases) {
        SCOPED_TRACE(c.query);
        const QueryArguments got = argumentsFromQuery(c.query);
        EXPECT_EQ(got.args, c.args);
        EXPECT_EQ(got.unknown, c.unknown);
        EXPECT_EQ(got.refused.size(), c.refused);
    }
}

} // namespace
} // namespace tidalo::app
