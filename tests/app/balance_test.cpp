// The balancing report: a small one, played by the real program over child processes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// POSIX leaves this declaration to the program; it lets the child inherit the test's environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// Runs the game to its end and returns its exit status, or -1 when it could not be started or was
// ended by a signal. The arguments come by value because the program path is put in front and argv
// points into these very strings, which must stay in place until the spawn.
int play(std::vector<std::string> args, const fs::path& log) {
    args.insert(args.begin(), TIDALO_GAME_BINARY);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    // Comes after the redirection of standard output, so the error stream is copied from the log
    // file and both streams end up in it.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) return -1;
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// A file that cannot be opened reads as empty text, so a missing report fails the checks on its
// content.
std::string read(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

} // namespace

TEST(BalanceTest, EveryFishAtEveryLevelGetsARowAndTheUpgradesOfACoinFishShowInItsCoins) {
    // mkdtemp() replaces the X's in place, so afterwards the string holds the name of the folder
    // it made.
    std::string pattern = (fs::temp_directory_path() / "tidalo-balance-test-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    // A path without extension: the run adds .csv, .md and .svg to it. The "out" folder does not
    // exist yet, so the run has to create it.
    const fs::path base = dir / "out" / "balance";
    ASSERT_EQ(play({"--headless", "--balance", base.string(), "--balance-runs", "2"}, dir / "log.txt"), 0)
        << read(dir / "log.txt");

    const std::vector<std::string> csv = lines(read(base.string() + ".csv"));
    ASSERT_GT(csv.size(), 6u);
    // rfind() from position 0 can match only at the start, which fixes the order of these columns;
    // the ones below may stand anywhere in the header.
    EXPECT_EQ(csv[0].rfind("fish,level,ability_id,ability,runs,distance_q1,distance_median,distance_q3,"
                           "gems_per_minute,score_mean,coins_per_run,next_level_cost,runs_to_next_level",
                           0),
              0u);
    EXPECT_NE(csv[0].find(",deaths_"), std::string::npos);
    EXPECT_NE(csv[0].find(",deaths_field"), std::string::npos);
    EXPECT_NE(csv[0].find(",runs_to_afford_fish2"), std::string::npos);
    // Fish 1 raises the result's coins by level: same seas, same runs, more coins at each level.
    std::vector<double> coins;
    for (const std::string& row : csv) {
        // The comma keeps fish 10 and above out, and the header row does not match either.
        if (row.rfind("1,", 0) != 0) continue;
        std::vector<std::string> cells;
        std::istringstream in(row);
        for (std::string cell; std::getline(in, cell, ',');)
            cells.push_back(cell);
        // Counting from 0, cell 4 is runs and cell 10 is coins_per_run, so a row needs at least
        // eleven cells.
        ASSERT_GT(cells.size(), 10u);
        EXPECT_EQ(cells[4], "2") << "runs of the set";
        coins.push_back(std::stod(cells[10]));
    }
    // With fewer than two levels the loop below would compare nothing and pass.
    ASSERT_GT(coins.size(), 1u);
    for (size_t i = 1; i < coins.size(); ++i)
        EXPECT_GT(coins[i], coins[i - 1]) << "level " << i + 1;

    const std::string md = read(base.string() + ".md");
    EXPECT_NE(md.find("| fish | level | ability | distance Q1 |"), std::string::npos);
    EXPECT_NE(md.find("## Runs needed to afford each fish"), std::string::npos);
    EXPECT_NE(md.find("## Causes of death"), std::string::npos);
    const std::string svg = read(base.string() + ".svg");
    EXPECT_EQ(svg.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\"", 0), 0u);
    EXPECT_NE(svg.find("<polyline"), std::string::npos);
    EXPECT_NE(svg.find("</svg>"), std::string::npos);
    fs::remove_all(dir);
}

// Each refused combination must exit with status 2. Every play() truncates the log, so a read sees
// the messages of the latest run alone.
TEST(BalanceTest, ItRunsHeadlessOnItsOwn) {
    const fs::path log = fs::temp_directory_path() / ("tidalo-balance-usage-" + std::to_string(::getpid()));
    EXPECT_EQ(play({"--balance", "x"}, log), 2);
    EXPECT_NE(read(log).find("--balance runs headless on its own"), std::string::npos);
    EXPECT_EQ(play({"--headless", "--balance", "x", "--autoplay", "2"}, log), 2);
    EXPECT_EQ(play({"--headless", "--balance-runs", "3"}, log), 2);
    EXPECT_NE(read(log).find("--balance-runs goes with --balance"), std::string::npos);
    fs::remove(log);
}
