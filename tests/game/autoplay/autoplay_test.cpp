/*
 * Starts the built game program through the shell and judges it from outside, by its exit status,
 * its JSON report and its log. Each test owns a temporary folder and places the program's data
 * folder inside it, so play begins as a new player unless the test has already played into that
 * folder. autoplay() covers the plain headless case, while tests that need the exit code, a copied
 * game, a second log or a window build their own command line. Reports are parsed without
 * exceptions, so a broken one shows up as a value that is not an object.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include "core/data/aes.h"
#include "engine/platform.h"
#include "engine/resources.h"
#include "game/flow/settings.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Runs the game program headless with the built-in player and returns its report.
nlohmann::json autoplay(const std::string& extraArgs, const fs::path& dir) {
    // The folder has to exist first: the shell opens log.txt inside it before it starts the
    // program.
    fs::create_directories(dir);
    const fs::path report = dir / "report.json";
    const std::string command = std::string(TIDALO_GAME_BINARY) + " --headless --seconds 900 --data-dir '" +
                                (dir / "data").string() + "' --report '" + report.string() + "' " +
                                extraArgs + " > '" + (dir / "log.txt").string() + "' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream in(report);
    // An absent or cut-off report gives a discarded value, for which is_object() is false, so a
    // caller can stop there before it indexes into the report.
    return nlohmann::json::parse(in, nullptr, false);
}

} // namespace

TEST(AutoPlayTest, TheSameSeedPlaysTheSameRunsAndEveryRunEndsInADeath) {
    const testsupport::TempFolder temp{"autoplay"};
    // Separate data folders keep the second program from starting with the progress the first one
    // saved. Equal reports then show that the seed alone fixes the play.
    const nlohmann::json first = autoplay("--autoplay 3 --seed 11", temp / "a");
    const nlohmann::json second = autoplay("--autoplay 3 --seed 11", temp / "b");
    ASSERT_TRUE(first.is_object());
    ASSERT_EQ(first["runs"].size(), 3u);
    EXPECT_EQ(first, second);
    for (const auto& run : first["runs"]) {
        EXPECT_GT(run["distance"].get<double>(), 0);
        // The distance is cut to a whole number before it is added: 12 gems and a distance of
        // 345.9 make a score of 357.
        EXPECT_EQ(run["score"].get<int>(),
                  run["gem"].get<int>() + static_cast<int>(run["distance"].get<double>()));
        EXPECT_FALSE(run["revived"].get<bool>());
        EXPECT_FALSE(run["cause"].get<std::string>().empty());
    }
    // The program stops by itself once the runs are done, long before the time limit.
    EXPECT_LT(first["simulatedSeconds"].get<double>(), 900);
}

TEST(AutoPlayTest, TakingTheReviveShowsInTheRunAndTheStates) {
    const testsupport::TempFolder temp{"autoplay"};
    const nlohmann::json report = autoplay("--autoplay 1 --revive --seed 5", temp / "r");
    ASSERT_EQ(report["runs"].size(), 1u);
    EXPECT_TRUE(report["runs"][0]["revived"].get<bool>());
    std::vector<std::string> states = report["runState"];
    const auto revive = std::find(states.begin(), states.end(), "Revive");
    ASSERT_NE(revive, states.end());
    // Counting starts at the revive, so the death that led to it is left out: in Die, Revive, Die
    // the count is 1.
    EXPECT_EQ(std::count(revive, states.end(), "Die"), 1) << "one death after the revive ends the run";
}

namespace {
// The game's own program and resources in a folder of their own, for a test to take data away.
fs::path copiedGame(const fs::path& dir) {
    // The folder must not hold a binary yet, because copy_file throws when its target exists.
    fs::create_directories(dir);
    const fs::path binary = dir / "tidalo";
    fs::copy_file(TIDALO_GAME_BINARY, binary);
    fs::copy(TIDALO_RESOURCES_DIR, dir / "resources", fs::copy_options::recursive);
    return binary;
}
} // namespace

// Without the fish table no run can start: the game says so once, the built-in player gives up
// within its bound instead of spinning, and the program exits with a failure.
TEST(AutoPlayTest, AGameThatCannotStartARunEndsWithAFailureAndAReason) {
    const testsupport::TempFolder temp{"autoplay"};
    const fs::path dir = temp / "missing";
    const fs::path binary = copiedGame(dir);
    // The table is removed from the copy, which leaves the shared resources whole for the other
    // tests.
    fs::remove(dir / "resources" / "Table" / "PlayerTable.txt");
    const fs::path report = dir / "report.json", log = dir / "log.txt";
    const std::string command = binary.string() + " --headless --seconds 900 --autoplay 2 --data-dir '" +
                                (dir / "data").string() + "' --report '" + report.string() + "' > '" +
                                log.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    // std::system returns a wait status, not an exit code; WEXITSTATUS has a meaning once
    // WIFEXITED holds.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 4);
    std::ifstream in(report);
    const nlohmann::json r = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(r.is_object());
    EXPECT_EQ(r["autoplayFailure"], "the run has no fish to steer");
    EXPECT_LT(r["simulatedSeconds"].get<double>(), 120) << "bounded, far below the time limit";
    const std::string text = testsupport::readFile(log);

    // The first search insists on PlayerTable, the later ones accept the message for whatever
    // table follows it. One report of the missing table gives 1, and a repeat or a follow-up
    // complaint gives 2 or more.
    size_t said = 0;
    for (size_t at = text.find("The game data is incomplete: PlayerTable"); at != std::string::npos;
         at = text.find("The game data is incomplete", at + 1))
        ++said;
    EXPECT_EQ(said, 1u) << text;
    EXPECT_NE(text.find("AutoPlay: gave up"), std::string::npos) << text;
}

// A save whose current fish is not in the fish table plays with the default fish.
TEST(AutoPlayTest, ASaveNamingAnUnknownFishPlaysWithTheDefaultFish) {
    const testsupport::TempFolder temp{"autoplay"};
    const fs::path dir = temp / "fish999";
    // This first play writes the save that is edited below, so the rest of the test has no use
    // without it.
    ASSERT_EQ(autoplay("--autoplay 1 --seed 3", dir)["runs"].size(), 1u);
    const fs::path save = dir / "data" / "PlayerDB.sav";
    tidalo::AESSettings::reload();
    engine::Resources::setRoot(TIDALO_RESOURCES_DIR);
    // The save is encrypted with this key and iv, so the edited text must go back through the same
    // pair for the program to read it.
    const auto& crypto = tidalo::AESSettings::get().db();
    nlohmann::json player = nlohmann::json::parse(
        varnik::AES::decode(engine::readFile(save).value_or(""), crypto.iv, crypto.key));
    ASSERT_TRUE(player.is_object());
    player["curPlayerId"] = 999;
    ASSERT_TRUE(engine::writeFileAtomically(save, varnik::AES::encode(player.dump(), crypto.iv, crypto.key)));

    // The second play replaces report.json. It asks for two runs where the first asked for one, so
    // a report left over from the first play would fail the size check.
    const fs::path report = dir / "report.json";
    const std::string command = std::string(TIDALO_GAME_BINARY) + " --headless --seconds 900 --autoplay 2 " +
                                "--seed 3 --data-dir '" + (dir / "data").string() + "' --report '" +
                                report.string() + "' > '" + (dir / "log2.txt").string() + "' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(report);
    const nlohmann::json r = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(r.is_object());
    EXPECT_EQ(r["runs"].size(), 2u);
    EXPECT_FALSE(r.contains("autoplayFailure"));
}

TEST(AutoPlayTest, TheCasualPlayerPlaysOtherRunsAndARocketIsTakenWhileThereIsOne) {
    const testsupport::TempFolder temp{"autoplay"};
    // Both players get the same seed and a fresh data folder, which leaves the skill as the one
    // difference between the two reports.
    const nlohmann::json careful = autoplay("--autoplay 3 --seed 11", temp / "careful");
    const nlohmann::json casual = autoplay("--autoplay 3 --seed 11 --autoplay-skill casual", temp / "casual");
    ASSERT_TRUE(careful.is_object());
    ASSERT_TRUE(casual.is_object());
    ASSERT_EQ(casual["runs"].size(), 3u);
    EXPECT_NE(careful["runs"], casual["runs"]) << "a later reaction plays other runs on the same seas";

    // A new player holds one rocket: the first run takes it, the others find none.
    const nlohmann::json rocket = autoplay("--autoplay 2 --seed 11 --autoplay-rocket", temp / "rocket");
    ASSERT_TRUE(rocket.is_object());
    int rocketTaps = 0;
    // Searching the dumped text of the whole tap finds the button whichever member holds its name.
    for (const auto& tap : rocket["taps"])
        if (tap.dump().find("ButtonItemRocket") != std::string::npos) ++rocketTaps;
    EXPECT_EQ(rocketTaps, 1);
    // Asking for two runs here and three above does no harm, as the first runs alone are compared,
    // both on seed 11.
    EXPECT_NE(rocket["runs"][0], careful["runs"][0]) << "the dash changes the first run";
}

// In a real window a first start asks for ads consent before the lobby; the built-in player
// answers it like a person instead of waiting for ever.
TEST(AutoPlayTest, InAWindowTheBuiltInPlayerAnswersTheConsentFormOfAFirstStart) {
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run is not installed (scripts/install-deps installs it)";
    const testsupport::TempFolder temp{"autoplay"};
    const fs::path report = temp / "report.json";
    // Leak detection is turned off because a leak report at exit would turn the status nonzero and
    // fail the check below. The -a option lets xvfb-run pick a free display number, so several can
    // run side by side.
    const std::string command = "LSAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 540x960x24' " +
                                std::string(TIDALO_GAME_BINARY) +
                                " --autoplay 1 --seconds 12 --seed 1 --data-dir '" +
                                (temp / "data").string() + "' --report '" + report.string() + "' > '" +
                                (temp / "log.txt").string() + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << testsupport::readFile(temp / "log.txt");
    std::ifstream in(report);
    const nlohmann::json result = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(result.is_object());
    const std::vector<std::string> windows = result["windows"];
    // Guards the two index reads below; the order matters, with consent shown before the lobby.
    ASSERT_GE(windows.size(), 2u);
    EXPECT_EQ(windows[0], "UIConsentWindow");
    EXPECT_EQ(windows[1], "UILobbyWindow");
    const std::vector<std::string> states = result["runState"];
    EXPECT_NE(std::find(states.begin(), states.end(), "Lobby"), states.end());
}
