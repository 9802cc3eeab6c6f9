#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "core/console.h"
#include "engine/log.h"
#include "tests/support/log_capture.h"

using varnik::Console;

// A session's level (the command line's) holds against the settings' level set later at start-up,
// and Off through it silences the engine's own logger too.
TEST(ConsoleTest, AnOverriddenLevelHoldsUntilCleared) {
    testsupport::LogCapture capture;
    Console::overrideLevel(Console::eLevel::Warn);
    Console::setLevel(Console::eLevel::Max); // what the settings say
    EXPECT_EQ(Console::level(), Console::eLevel::Warn);
    Console::info("hidden");
    Console::warning("shown");

    Console::overrideLevel(Console::eLevel::Off);
    EXPECT_FALSE(engine::Log::enabled());
    Console::fatal("off");
    engine::Log::error("engine, off");

    Console::clearLevelOverride();
    EXPECT_EQ(Console::level(), Console::eLevel::Max) << "the settings' level comes back";
    EXPECT_TRUE(engine::Log::enabled());
    Console::info("back");
    EXPECT_EQ(capture.lines, (std::vector<std::string>{"shown", "back"}));
}

// Lines are put together over room the console keeps: each one comes whole with the prefix,
// whatever came before it (a longer line, a line from another thread), and arguments of other
// kinds than texts and numbers still format as a stream writes them.
TEST(ConsoleTest, FormattedLinesComeWholeOverTheKeptRoom) {
    testsupport::LogCapture capture;
    Console::overrideLevel(Console::eLevel::Max);
    const std::string oldPrefix = Console::prefix();
    Console::setPrefix("[p] ");
    const std::string longText(700, 'x');
    Console::debug("{0}/{1}", longText, 7);
    Console::info("{0} of {1} at {2}", "three", 4, 2.5);
    std::thread other([] { Console::warning("from {0} {1}", "elsewhere", -1L); });
    other.join();
    Console::error("{0}{1}", "z", std::string_view("!"));
    Console::setPrefix(oldPrefix);
    Console::clearLevelOverride();
    EXPECT_EQ(capture.lines, (std::vector<std::string>{"[p] " + longText + "/7", "[p] three of 4 at 2.5",
                                                       "[p] from elsewhere -1", "[p] z!"}));
}
