#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace {

namespace fs = std::filesystem;

// Runs the game program headless with the built-in player and returns its report.
nlohmann::json autoplay(const std::string& extraArgs, const fs::path& dir) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path report = dir / "report.json";
    const std::string command = std::string(TIDALO_GAME_BINARY) + " --headless --seconds 900 --data-dir '" +
                                (dir / "data").string() + "' --report '" + report.string() + "' " +
                                extraArgs + " > '" + (dir / "log.txt").string() + "' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream in(report);
    return nlohmann::json::parse(in, nullptr, false);
}

fs::path scratch(const char* name) {
    return fs::temp_directory_path() / ("tidalo-autoplay-" + std::to_string(::getpid()) + "-" + name);
}

} // namespace

TEST(AutoPlayTest, TheSameSeedPlaysTheSameRunsAndEveryRunEndsInADeath) {
    const nlohmann::json first = autoplay("--autoplay 3 --seed 11", scratch("a"));
    const nlohmann::json second = autoplay("--autoplay 3 --seed 11", scratch("b"));
    ASSERT_TRUE(first.is_object());
    ASSERT_EQ(first["runs"].size(), 3u);
    EXPECT_EQ(first, second);
    for (const auto& run : first["runs"]) {
        EXPECT_GT(run["distance"].get<double>(), 0);
        EXPECT_EQ(run["score"].get<int>(),
                  run["gem"].get<int>() + static_cast<int>(run["distance"].get<double>()));
        EXPECT_FALSE(run["revived"].get<bool>());
        EXPECT_FALSE(run["cause"].get<std::string>().empty());
    }
    // The program stops by itself once the runs are done, long before the time limit.
    EXPECT_LT(first["simulatedSeconds"].get<double>(), 900);
    fs::remove_all(scratch("a"));
    fs::remove_all(scratch("b"));
}

TEST(AutoPlayTest, TakingTheReviveShowsInTheRunAndTheStates) {
    const nlohmann::json report = autoplay("--autoplay 1 --revive --seed 5", scratch("r"));
    ASSERT_EQ(report["runs"].size(), 1u);
    EXPECT_TRUE(report["runs"][0]["revived"].get<bool>());
    std::vector<std::string> states = report["runState"];
    const auto revive = std::find(states.begin(), states.end(), "Revive");
    ASSERT_NE(revive, states.end());
    EXPECT_EQ(std::count(revive, states.end(), "Die"), 1) << "one death after the revive ends the run";
    fs::remove_all(scratch("r"));
}
