/*
 * Runs the built game program as a child process with its built-in player and judges it by the
 * files it leaves. One helper builds the command line, waits for the exit and loads the report and
 * the analytics lines; the test then searches them for window and event names.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// The game program headless with the built-in player: its report and its analytics lines.
struct Played {
    nlohmann::json report;
    std::string analytics;
};

// Data, report and log all land in dir. The paths are quoted for the shell, while args goes in
// bare so that it can carry several options.
Played play(const std::string& args, const fs::path& dir) {
    const fs::path report = dir / "report.json";
    const std::string command = std::string(TIDALO_GAME_BINARY) + " --headless --seconds 1800 --data-dir '" +
                                (dir / "data").string() + "' --report '" + report.string() + "' " + args +
                                " > '" + (dir / "log.txt").string() + "' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    Played out;
    std::ifstream in(report);
    // With exceptions off, a missing or broken report becomes a discarded value, which the test's
    // is_object check then catches.
    out.report = nlohmann::json::parse(in, nullptr, false);
    out.analytics = testsupport::readFile(dir / "data" / "analytics.jsonl");
    return out;
}

} // namespace

TEST(AutoTourTest, BetweenRunsTheBotVisitsEveryLobbyWindowAndWatchesTheChestAd) {
    const testsupport::TempFolder dir{"tour"};
    const Played played = play("--autoplay 10 --seed 2", dir);
    ASSERT_TRUE(played.report.is_object());
    EXPECT_EQ(played.report["runs"].size(), 10u);
    const auto& windows = played.report["windows"];
    for (const char* name : {"UIShopWindow", "UIAchieveWindow", "UIOptionWindow", "UIChestWindow",
                             "UIPauseWindow", "UIMessageWindow", "UIToastWindow", "UIAcquireToastWindow"})
        EXPECT_NE(std::find(windows.begin(), windows.end(), name), windows.end()) << name;
    // The chest's advertisement was watched to its end and paid for, offline as headless runs are.
    EXPECT_NE(played.analytics.find("\"EventAds\""), std::string::npos);
    EXPECT_NE(played.analytics.find("\"paid_ad_impression\""), std::string::npos);
}
