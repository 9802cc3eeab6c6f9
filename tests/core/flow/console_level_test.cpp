#include <gtest/gtest.h>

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
