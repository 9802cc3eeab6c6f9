#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/data/aes.h"
#include "engine/platform.h"
#include "engine/resources.h"
#include "game/flow/settings.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// The built-in player goes through the windows of every run, and the coins it saw granted and
// spent add up to what the saved item record holds.
TEST(RunWindowsProgram, EveryRunShowsItsWindowsAndTheSavedCoinsAddUp) {
    const testsupport::TempFolder dir{"runwindows"};
    const std::string command =
        std::string(TIDALO_GAME_BINARY) +
        " --headless --seconds 1500 --autoplay 5 --seed 1 --autoplay-spend --data-dir '" +
        (dir / "data").string() + "' --report '" + (dir / "report.json").string() + "' > '" +
        (dir / "log.txt").string() + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream in(dir / "report.json");
    const nlohmann::json report = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(report.is_object());
    ASSERT_EQ(report["runs"].size(), 5u);

    // Each run: lobby, item select, (the run window once), revive or result-achievement, result.
    const std::vector<std::string> windows = report["windows"];
    int lobbies = 0, itemSelects = 0, results = 0, deaths = 0;
    for (const std::string& w : windows) {
        lobbies += w == "UILobbyWindow";
        itemSelects += w == "UIItemSelectWindow";
        results += w == "UIResultWindow";
        deaths += w == "UIReviveWindow";
    }
    EXPECT_EQ(std::count(windows.begin(), windows.end(), "UIRunGameWindow"), 1) << "opened once, kept open";
    EXPECT_EQ(lobbies, 6); // before every run and after the last
    EXPECT_EQ(itemSelects, 5);
    EXPECT_EQ(deaths, 5); // every first death offers the revive
    EXPECT_EQ(results, 5);
    // The bot pressed the real buttons.
    int starts = 0;
    for (const auto& tap : report["taps"])
        starts += tap["button"] == "ButtonStart";
    EXPECT_EQ(starts, 5);

    const nlohmann::json& coins = report["coins"];
    const long long start = coins["start"], granted = coins["granted"], spent = coins["spent"];
    EXPECT_GT(granted, 0);
    tidalo::AESSettings::reload();
    engine::Resources::setRoot(TIDALO_RESOURCES_DIR);
    const auto& crypto = tidalo::AESSettings::get().db();
    const nlohmann::json items =
        nlohmann::json::parse(varnik::AES::decode(engine::readFile(dir / "data" / "ItemDB.sav").value_or(""),
                                                  crypto.iv, crypto.key),
                              nullptr, false);
    ASSERT_TRUE(items.is_object());
    EXPECT_EQ(items["items"]["1"]["count"].get<long long>(), start + granted - spent);
    EXPECT_EQ(coins["end"].get<long long>(), start + granted - spent);
}

} // namespace
