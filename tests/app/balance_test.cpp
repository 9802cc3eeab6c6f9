// The balancing report: a small one, played by the real program over child processes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

// Handed to posix_spawn, so the child sees this process's environment, the job cap set by the test
// included.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// Runs the game with `args`, waits for it to end and returns its exit code, or -1 when it could
// not be started or did not exit normally (a signal, for example). Both output streams land in
// `log`.
int play(std::vector<std::string> args, const fs::path& log) {
    args.insert(args.begin(), TIDALO_GAME_BINARY);
    std::vector<char*> argv;
    // The pointers refer to the strings inside `args`, so `args` must not change between here and
    // the spawn.
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // O_TRUNC makes a log that several runs share hold the output of the latest run alone.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    // File actions run in the order they are added: stdout already points at the log here, so
    // stderr follows it there.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) return -1;
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

std::string read(const fs::path& file) {
    return testsupport::readFile(file);
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// Sorts its own copy; an even count averages the middle two, so {50, 10, 40, 20} gives (20 + 40) /
// 2 = 30. `v` must not be empty.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The figures of one set, recomputed from its runs in the report's JSON.
struct Figures {
    double median = 0, coins = 0;
    int price = 0;
};

// Distance is the median over the runs, coins the mean: runs with 10 and 30 coins give 20. The set
// needs at least one run.
Figures figuresOf(const nlohmann::json& set) {
    std::vector<double> distances;
    double coins = 0;
    for (const auto& run : set["runs"]) {
        distances.push_back(run["distance"].get<double>());
        coins += run["coins"].get<double>();
    }
    return {median(distances), coins / static_cast<double>(distances.size()), set["price"].get<int>()};
}

// The row of the Markdown goal table that starts with `text`: its careful and casual cells.
std::pair<std::string, std::string> goalRow(const std::string& md, const std::string& text) {
    // The bars and spaces around `text` make it match a whole cell, not a part of a longer one.
    const size_t at = md.find("| " + text + " | ");
    if (at == std::string::npos) return {};
    const std::string row = md.substr(at, md.find('\n', at) - at);
    // The row's leading bar yields an empty cell 0, so the goal's text is cell 1, careful cell 2
    // and casual cell 3.
    std::vector<std::string> cells;
    std::istringstream in(row);
    for (std::string cell; std::getline(in, cell, '|');)
        cells.push_back(cell);
    return cells.size() >= 4 ? std::pair{cells[2], cells[3]} : std::pair<std::string, std::string>{};
}

} // namespace

TEST(BalanceTest, BothPlayersPlayEveryFishAndLevelAndTheGoalsComeFromTheRuns) {
    const testsupport::TempFolder dir{"balance-test"};
    const fs::path base = dir / "out" / "balance";
    SCOPED_TRACE("step 1: the balancing run ends well and says where its report is");
    ::setenv("TIDALO_BALANCE_JOBS", "6", 0); // a cap set by the caller holds
    ASSERT_EQ(play({"--headless", "--balance", base.string(), "--balance-runs", "2", "--balance-levels", "2"},
                   dir / "log.txt"),
              0)
        << read(dir / "log.txt");
    EXPECT_NE(read(dir / "log.txt").find(base.string() + ".md"), std::string::npos)
        << "it says where the report is";

    SCOPED_TRACE("step 2: the JSON report's sets: both players, every fish and level");
    // With exceptions off, malformed JSON gives a discarded value, which is no object, so the next
    // assertion fails instead of the parse throwing.
    const nlohmann::json report = nlohmann::json::parse(read(base.string() + ".json"), nullptr, false);
    ASSERT_TRUE(report.is_object());
    // Plain sets: both players, every fish at every level, two runs each.
    std::map<std::string, std::map<int, std::vector<const nlohmann::json*>>> plain;
    // Rocket sets: a carried rocket in every run, for each level of an ability that acts on carried
    // boosts, and for nothing else.
    int rocketSets = 0, boostLevels = 0;
    for (const auto& set : report["sets"]) {
        EXPECT_EQ(set["runs"].size(), 2u);
        const bool boost = set["ability"].get<std::string>().rfind("BuffTimeUp", 0) == 0;
        if (set["series"] == "rocket") {
            EXPECT_TRUE(boost) << set["ability"];
            ++rocketSets;
            continue;
        }
        // Counts plain sets of both players, as rocketSets does for the rocket ones, so the two
        // totals can be compared after the loop.
        boostLevels += boost;
        auto& levels = plain[set["player"].get<std::string>()][set["fish"].get<int>()];
        // Relies on the report's order: a fish's first plain set must be level 1, its next one
        // level 2, and so on.
        EXPECT_EQ(set["level"].get<size_t>(), levels.size() + 1) << "levels in order";
        // The pointers lead into `report`, which is const and outlives them.
        levels.push_back(&set);
    }
    ASSERT_EQ(plain.size(), 2u);
    ASSERT_TRUE(plain.count("careful") && plain.count("casual"));
    EXPECT_EQ(plain["careful"].size(), plain["casual"].size());
    EXPECT_GT(plain["careful"].size(), 1u);
    EXPECT_EQ(rocketSets, boostLevels) << "each level of a boost ability is played with a rocket too";
    // Fish 1 raises the result's coins by level: same seas, same runs, more coins at each level.
    const auto& starter = plain["careful"][1];
    for (size_t i = 1; i < starter.size(); ++i)
        EXPECT_GT(figuresOf(*starter[i]).coins, figuresOf(*starter[i - 1]).coins) << "level " << i + 1;

    SCOPED_TRACE("step 3: the goals say what the runs say, in the JSON and the Markdown");
    // The goals say what the runs say.
    std::map<std::string, const nlohmann::json*> goals;
    for (const auto& goal : report["goals"])
        goals[goal["id"].get<std::string>()] = &goal;
    for (const char* id :
         {"distance", "coins", "abilities", "smooth", "second", "last", "hazards", "short", "revive"})
        EXPECT_TRUE(goals.count(id)) << id;
    const std::string md = read(base.string() + ".md");
    for (const std::string player : {"careful", "casual"}) {
        SCOPED_TRACE(player);
        std::vector<Figures> firsts;
        // The front set is level 1, as the order check above expects, so the fish are compared
        // without upgrades.
        for (const auto& [fish, levels] : plain[player])
            firsts.push_back(figuresOf(*levels.front()));
        // Goals compare fish from cheapest to dearest; fish of equal price keep their id order
        // from the map.
        std::stable_sort(firsts.begin(), firsts.end(),
                         [](const Figures& a, const Figures& b) { return a.price < b.price; });
        // A goal is met when no fish falls below the next cheaper one: medians 100, 120, 120 pass,
        // 100, 90 do not.
        bool farther = true, richer = true;
        for (size_t i = 1; i < firsts.size(); ++i) {
            farther = farther && firsts[i].median >= firsts[i - 1].median;
            richer = richer && firsts[i].coins >= firsts[i - 1].coins;
        }
        EXPECT_EQ((*goals["distance"])[player]["met"].get<bool>(), farther) << player;
        EXPECT_EQ((*goals["coins"])[player]["met"].get<bool>(), richer) << player;
        // The revive cost in runs of the cheapest fish at level 1: a cost of 300 at 100 coins a
        // run is 3 runs and meets the goal, 600 would be 6 and miss it.
        const double reviveRuns = report["reviveCost"].get<double>() / firsts.front().coins;
        EXPECT_EQ((*goals["revive"])[player]["met"].get<bool>(), reviveRuns >= 1 && reviveRuns <= 5)
            << player;
        // The Markdown table shows the same marks.
        for (const auto& [id, goal] : goals) {
            // The goal's text in the JSON is the key to its Markdown row, so both reports must
            // word it alike. A row that is not found gives empty cells, and the mark check fails.
            const auto [careful, casual] = goalRow(md, (*goal)["text"].get<std::string>());
            const std::string& cell = player == "careful" ? careful : casual;
            EXPECT_NE(cell.find((*goal)[player]["met"].get<bool>() ? "✔" : "✘"), std::string::npos)
                << id << " " << player;
        }
    }
    SCOPED_TRACE("step 4: the Markdown report's sections, goals first");
    EXPECT_EQ(md.rfind("# Balance report", 0), 0u);
    EXPECT_LT(md.find("## Goals"), md.find("## The fish at level 1")) << "the goal table comes first";
    for (const char* section :
         {"## The thrifty path", "## Distance and coins by fish and level",
          "## What each ability level changes", "## Deaths by hazard kind", "## Deaths by field"})
        EXPECT_NE(md.find(section), std::string::npos) << section;

    SCOPED_TRACE("step 5: the CSV table, a row a set");
    const std::vector<std::string> csv = lines(read(base.string() + ".csv"));
    ASSERT_FALSE(csv.empty());
    EXPECT_EQ(csv[0].rfind("player,series,fish,level,ability_id,ability,runs,", 0), 0u);
    // One header line plus a row for each set: 20 sets make 21 lines. A final newline adds no line
    // of its own.
    EXPECT_EQ(csv.size(), report["sets"].size() + 1);

    SCOPED_TRACE("step 6: the SVG chart is whole");
    const std::string svg = read(base.string() + ".svg");
    EXPECT_EQ(svg.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\"", 0), 0u);
    // The closing tag has 6 characters, so exactly one character follows it; in a file of 500 the
    // tag starts at 493. As the search finds the first match, it also must be the only one.
    EXPECT_EQ(svg.find("</svg>"), svg.size() - 7);
    auto count = [&](const std::string& what) {
        size_t n = 0;
        for (size_t at = svg.find(what); at != std::string::npos; at = svg.find(what, at + 1))
            ++n;
        return n;
    };
    // The slash keeps "<text" from matching "</text>", so opening and closing tags are counted
    // apart.
    EXPECT_EQ(count("<text"), count("</text>"));
    EXPECT_GT(count("<rect"), 100u) << "bars and boxes for every set";
    // This also needs any angle bracket inside a label to be escaped in pairs or in full, since
    // raw ones are counted too.
    EXPECT_EQ(count("<"), count(">")) << "every tag closes";
}

// Refused argument combinations must end with exit code 2 and name the rule in the output:
// balancing needs the headless switch, excludes autoplay, and its run count means nothing without
// it.
TEST(BalanceTest, ItRunsHeadlessOnItsOwn) {
    const testsupport::TempFolder dir{"balance-usage"};
    const fs::path log = dir / "log.txt";
    EXPECT_EQ(play({"--balance", "x"}, log), 2);
    // Read before the next run, which overwrites the log.
    EXPECT_NE(read(log).find("--balance runs headless on its own"), std::string::npos);
    EXPECT_EQ(play({"--headless", "--balance", "x", "--autoplay", "2"}, log), 2);
    EXPECT_EQ(play({"--headless", "--balance-runs", "3"}, log), 2);
    EXPECT_NE(read(log).find("--balance-runs goes with --balance"), std::string::npos);
}
