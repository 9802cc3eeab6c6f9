/*
 * Measures how the game's fish, prices and hazards balance by letting a bot play. For each player
 * skill, fish and ability level, runBalance prepares a folder of saved records, then starts the
 * same program headless as a child process on it, several children at a time. The reports the
 * children leave are read back into the Set entries, which Figures turns into averages, a
 * simulated buying path and pass or fail goals. Markdown, CSV, JSON and SVG files are written from
 * these. Figures points into the vector of sets, so the sets must be complete before it is built.
 */
#include "app/balance.h"

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "engine/platform.h"
#include "engine/preferences.h"
#include "engine/resources.h"
#include "game/autoplay/auto_play.h"
#include "game/data/database/user_database_manager.h"
#include "game/data/records/record_tables.h"
#include "game/data/records/user_item_db.h"
#include "game/data/records/user_player_db.h"
#include "game/data/tables/game_table_manager.h"

// The process environment, handed on unchanged to each child in spawnSet.
extern char** environ;

namespace tidalo::app {

namespace {

namespace fs = std::filesystem;
using Skill = AutoPlay::Skill;

constexpr int kDefaultRuns = 200;
constexpr uint32_t kSeed = 1; // every set meets the same seas: the sets differ only by fish and level
// Rockets a player can hold; a rocket set plays no more runs than it has rockets.
constexpr int kRocketStock = 99;
// The order matters: index 0 is the careful player and 1 the casual one in Goal::met,
// Goal::detail, the colours and the table columns.
constexpr Skill kSkills[] = {Skill::Careful, Skill::Casual};
// The goals the data is tuned to.
constexpr double kMaxStepGrowth = 2.5;
// The goal texts and table headings spell these limits out as literals ("within 30 runs", "40 %",
// "100 m"), so a changed limit needs its text changed too.
constexpr long kSecondFishRuns = 30;
constexpr long kLastFishRuns = 600;
constexpr double kMaxHazardShare = 0.40;
// A run counts as short strictly below this distance; one that ends at exactly 100 m does not.
constexpr double kShortRunMetres = 100;
constexpr double kMaxShortRunShare = 0.10;
constexpr double kReviveRunsMin = 1, kReviveRunsMax = 5;
// Ends the simulated buying path when earnings are too small to reach the next fish in any
// sensible time; the fish left over are then reported as never bought.
constexpr long kPathRunLimit = 100000;
// Purchases and upgrades, taken together, that the simulated player can make after one run; coins
// left over wait for the next run.
constexpr int kSpendRoundsPerLobby = 4;

// One measured combination of skill, series, fish and level. runBalance fills in the upper fields
// before the child starts, the scheduler sets pid and status, and readReport appends the results.
// The per-run vectors are parallel: index i is the same run in each of them.
struct Set {
    Skill skill = Skill::Careful;
    bool rocket = false; // every run starts with a carried rocket
    int32_t fish = 0;
    // Counted from 0 here and in the folder names, but printed as level + 1 in the reports and
    // messages, so level 0 appears as level 1.
    int level = 0; // 0: the fish's first ability
    int32_t abilityId = 0;
    eAbility abilityType = eAbility::None;
    std::string ability;     // type and value
    int32_t price = 0;       // the fish's price in coins
    int32_t startField = 0;  // the fish's first field
    int32_t upgradeCost = 0; // coins to the next level (0 at the top)
    int runs = 0;
    fs::path dir;
    // Stays -1 when the child could not be started.
    pid_t pid = -1;
    // The child's exit code. It stays -1 for a child that was not started or not waited for, and
    // is -1 as well for one that a signal ended, so 0 is the one value that means success.
    int status = -1;
    // From the report, one entry per run.
    std::vector<double> distances, seconds;
    // Coins are worked out in readReport from the two scores rather than read from the report.
    std::vector<int> gems, scores, coins;
    std::vector<std::string> kinds; // hazard kind that ended the run
    // Deaths counted by the names in kinds, so the counts add up to the number of runs.
    std::map<std::string, int> causes;
    // Deaths by field id, taken from the report's separate list of deaths and not from its list of
    // runs.
    std::map<int, int> fields;
};

// These names go into the ability column of the reports. A type without a case of its own appears
// as "None".
const char* abilityName(eAbility a) {
    switch (a) {
    case eAbility::BuffTimeUp:
        return "BuffTimeUp";
    case eAbility::ResultCoinUp:
        return "ResultCoinUp";
    case eAbility::SeaUrchinIgnore:
        return "SeaUrchinIgnore";
    case eAbility::ShieldActive:
        return "ShieldActive";
    case eAbility::PoisonIgnore:
        return "PoisonIgnore";
    default:
        return "None";
    }
}

// The hazard kind an ability guards against, or empty for one that guards against none (or all).
std::string guardedKind(eAbility a) {
    // The names must match what hazardKind makes of a death cause, because deathsOf looks them up
    // as keys in Set::causes.
    if (a == eAbility::SeaUrchinIgnore) return "SeaUrchin";
    if (a == eAbility::PoisonIgnore) return "Poison";
    return "";
}

// Abilities that act only on boosts carried into a run: their levels show in the rocket sets.
bool actsOnBoosts(eAbility a) {
    // This choice decides both which abilities get rocket sets in runBalance and which series
    // Figures::change compares, so the two stay in step.
    return a == eAbility::BuffTimeUp;
}

// The hazard kind of a death cause ("Obstacle_BlowFish" → "BlowFish", a poisoned death counts
// as "Poison").
std::string hazardKind(const std::string& cause) {
    // Tested before the underscore: a cause such as "Poison:Obstacle_X" would otherwise be counted
    // under "X" instead of "Poison".
    if (cause.rfind("Poison:", 0) == 0) return "Poison";
    // The cut is at the first underscore, so "Obstacle_A_B" gives "A_B". A cause without one is
    // kept whole, and an empty cause becomes "Unknown", so that each run still has a kind.
    const size_t underscore = cause.find('_');
    return underscore == std::string::npos ? (cause.empty() ? "Unknown" : cause)
                                           : cause.substr(underscore + 1);
}

// Interpolates linearly between the two nearest sorted values. For 10, 20, 30, 40 and q = 0.25 the
// position is 0.25 × 3 = 0.75, which gives 10 + 10 × 0.75 = 17.5. The vector is taken by value
// because it is sorted here, while the caller's must keep its run order. q has to lie within 0 to
// 1.
double quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const double at = q * static_cast<double>(v.size() - 1);
    const size_t i = static_cast<size_t>(at);
    const double f = at - static_cast<double>(i);
    // At q = 1 the position is the last element, which has no neighbour to interpolate towards.
    return i + 1 < v.size() ? v[i] + (v[i + 1] - v[i]) * f : v[i];
}

// An empty vector gives 0, which callers read as "earns nothing" and test for before they divide
// by it.
template <class T> double mean(const std::vector<T>& v) {
    if (v.empty()) return 0;
    double s = 0;
    for (T x : v)
        s += static_cast<double>(x);
    return s / static_cast<double>(v.size());
}

// Divides total gems by total minutes, so long runs weigh more. Ten gems in 30 s and ten in 90 s
// make 20 gems in 2 minutes, or 10 per minute, where the mean of the two rates would be about
// 13.3.
double gemsPerMinute(const Set& s) {
    double gems = 0, minutes = 0;
    for (size_t i = 0; i < s.gems.size(); ++i) {
        gems += s.gems[i];
        minutes += s.seconds[i] / 60.0;
    }
    return minutes > 0 ? gems / minutes : 0;
}

// A fraction from 0 to 1, not a percentage; a set without runs gives 0.
double shortRunShare(const Set& s) {
    if (s.distances.empty()) return 0;
    const auto n =
        std::count_if(s.distances.begin(), s.distances.end(), [](double d) { return d < kShortRunMetres; });
    return static_cast<double>(n) / static_cast<double>(s.distances.size());
}

// A kind missing from the map means no death by it, so the answer is 0. Using find keeps the set
// unchanged.
int deathsOf(const Set& s, const std::string& kind) {
    auto it = s.causes.find(kind);
    return it == s.causes.end() ? 0 : it->second;
}

// Prints with a fixed number of decimals. Text that would not fit the buffer is cut off by
// snprintf rather than written past its end.
std::string fixed(double v, int digits = 1) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", digits, v);
    return buf;
}

// Takes a fraction and rounds it to whole percent: 0.404 prints as "40 %". The goals compare the
// unrounded share, so a printed "40 %" can still stand beside a missed 40 % limit.
std::string percent(double share) {
    return fixed(100.0 * share, 0) + " %";
}

// A negative number brings its own minus sign, and zero gets none. The sign is chosen before
// rounding, so 0.3 without decimals prints as "+0".
std::string signedFixed(double v, int digits = 1) {
    std::string out = v > 0 ? "+" : "";
    out += fixed(v, digits);
    return out;
}

const char* mark(bool met) {
    return met ? "✔" : "✘";
}

// Writes the records of a player who owns `set.fish`, has it equipped and upgraded to its level
// (and, for a rocket set, a stock of rockets), into the set's folder.
bool writeStartRecords(engine::Engine& engine, const Set& set, std::string& error) {
    // Works through process-wide state, the data path, the preferences and the database manager,
    // so the sets have to be prepared one after another. This happens before any child starts.
    std::error_code ec;
    const fs::path data = set.dir / "data";
    fs::create_directories(data, ec);
    if (ec) {
        error = "cannot make " + data.string() + ": " + ec.message();
        return false;
    }
    // The path is switched first so that the reload and the database set up after it use this
    // set's folder and not the one of the set before.
    engine::Platform::setPersistentDataPath(data);
    engine::Preferences::instance().reload();
    UserDatabaseManager* manager = UserDatabaseManager::instance();
    manager->initialize();
    auto* players = manager->getDB<UserPlayerDB>(manager->getDBName(eDB::Player));
    auto* items = manager->getDB<UserItemDB>(manager->getDBName(eDB::Item));
    if (!players || !items) {
        error = "no player or item record";
        return false;
    }
    players->acquire(set.fish);
    players->equip(set.fish);
    // Level 0 is the ability the fish starts with, so level n takes n upgrades from it.
    for (int i = 0; i < set.level; ++i)
        players->upgradeAbility(set.fish);
    if (set.rocket) items->setCount(static_cast<int32_t>(eItem::Rocket), kRocketStock);
    // Checks that the upgrades led to the very ability this set is labelled with, that the fish is
    // equipped, and that there is a rocket for each run. Without this a set could measure
    // something other than what its row in the report says.
    const bool right = players->getAbilityId(set.fish) == set.abilityId &&
                       players->curPlayerId() == set.fish &&
                       (!set.rocket || items->getCount(static_cast<int32_t>(eItem::Rocket)) >= set.runs);
    manager->saveAllDB();
    // The manager is removed once its records are saved, and the engine gets one frame to act on
    // that, because the next set asks for the manager again under another data path.
    engine::GameObject::destroy(&manager->gameObject());
    engine.step(1.0 / 60);
    // The check was made before the manager was destroyed; its result is reported here, after the
    // cleanup, so that both outcomes leave the engine in the same state.
    if (!right) error = "the records of fish " + std::to_string(set.fish) + " could not be set up";
    return right;
}

// Starts one child that plays all runs of a set, and returns its process id, or -1 when it could
// not be started. It does not wait: runBalance collects the children. Paths are built from
// set.dir, so the folder made by writeStartRecords must already exist.
pid_t spawnSet(const fs::path& program, const Set& set) {
    std::vector<std::string> args = {program.string(),   "--headless",
                                     "--autoplay",       std::to_string(set.runs),
                                     "--autoplay-skill", AutoPlay::skillName(set.skill),
                                     "--seed",           std::to_string(kSeed),
                                     "--data-dir",       (set.dir / "data").string(),
                                     "--report",         (set.dir / "report.json").string(),
                                     "--log-level",      "error",
                                     "--no-ghost",       "--no-ads"};
    // Has to be added before argv is filled: argv holds pointers into the strings of args, and a
    // later push_back could move them.
    if (set.rocket) args.push_back("--autoplay-rocket");
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    // posix_spawn finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child gets an empty input, so it cannot wait for or take what is typed at the parent's
    // terminal.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, (set.dir / "log.txt").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The actions run in the order they were added, so standard output is already the log file
    // here and errors end up in the same file.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = -1;
    // posix_spawn returns an error number instead of setting errno, and pid has no dependable
    // value after a failure, hence the reset to -1.
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Appends to the vectors and counters of the set, so it may run once per set. It returns false
// when the report is absent, is not valid JSON or has no "runs"; an empty list of runs still
// returns true, and runBalance checks for that itself.
bool readReport(Set& set) {
    const auto text = engine::readFile(set.dir / "report.json");
    if (!text) return false;
    // With exceptions turned off, broken text gives a discarded value, which is not an object and
    // so fails the test below.
    const auto report = nlohmann::json::parse(*text, nullptr, false);
    if (!report.is_object() || !report.contains("runs")) return false;
    for (const auto& run : report["runs"]) {
        // A key missing from a run takes the default given here instead of ending the whole
        // evaluation.
        const int score = run.value("score", 0), extra = run.value("extraScore", 0);
        set.distances.push_back(run.value("distance", 0.0));
        set.seconds.push_back(run.value("seconds", 0.0));
        set.gems.push_back(run.value("gem", 0));
        set.scores.push_back(score);
        // The result window grants a tenth of the total score, rounded up.
        set.coins.push_back(static_cast<int>(std::ceil(static_cast<double>(score + extra) * 0.1 - 1e-9)));
        set.kinds.push_back(hazardKind(run.value("cause", std::string())));
        // Counts the entry just added, so causes and kinds cannot disagree.
        set.causes[set.kinds.back()]++;
    }
    // The list of deaths is optional; without it the set has no field counts. A death without a
    // field is counted under 0.
    if (report.contains("deaths"))
        for (const auto& death : report["deaths"])
            set.fields[death.value("field", 0)]++;
    return true;
}

// ---- The figures behind the goals ----

class Figures {
public:
    // The first plain level of the careful player stands for each fish, because runBalance makes
    // such a set for every fish that has a starting ability. This gives one entry per fish.
    Figures(const std::vector<Set>& sets, int32_t startCoins, int32_t reviveCost)
        : m_sets(sets), m_startCoins(startCoins), m_reviveCost(reviveCost) {
        for (const Set& s : sets)
            if (s.level == 0 && !s.rocket && s.skill == Skill::Careful) m_fish.push_back(&s);
        // The order a player buys them in: by price, the table's order among equals.
        std::stable_sort(m_fish.begin(), m_fish.end(),
                         [](const Set* a, const Set* b) { return a->price < b->price; });
    }

    // The first levels of the plain sets, cheapest fish first (careful player's rows).
    const std::vector<const Set*>& fish() const { return m_fish; }

    // Searches all sets in turn and returns null for a combination that was not played. Callers
    // use that null to notice the end of a fish's levels.
    const Set* find(Skill skill, bool rocket, int32_t fish, int level) const {
        for (const Set& s : m_sets)
            if (s.skill == skill && s.rocket == rocket && s.fish == fish && s.level == level) return &s;
        return nullptr;
    }
    // Collects levels from 0 upwards and stops at the first one missing, so the result has no gaps
    // and its index equals the level.
    std::vector<const Set*> levels(Skill skill, bool rocket, int32_t fish) const {
        std::vector<const Set*> out;
        for (int level = 0;; ++level) {
            const Set* s = find(skill, rocket, fish, level);
            if (!s) break;
            out.push_back(s);
        }
        return out;
    }

    // A fish that was not reached has -1 in both run and steps. Two fish bought after the same run
    // leave the second with steps of 0, so steps needs a test before it is used as a divisor.
    struct Purchase {
        int32_t fish = 0;
        int32_t price = 0;
        long run = -1;  // the run after which it was bought; -1: never within the limit
        long steps = 0; // runs since the purchase before it
    };
    struct Path {
        std::vector<Purchase> purchases;   // from the second fish on
        std::vector<std::string> upgrades; // "fish F to level L after run R"
    };

    // A thrifty player: earns each run what the equipped fish at its level earns on average;
    // after a run buys the next fish once it can pay for it (and swims with it), otherwise takes
    // the equipped fish's next level when it can pay for that.
    Path thriftyPath(Skill skill) const {
        // Example: no coins at the start, 20 per run, an upgrade for 50 and the next fish for 100.
        // After run 3 the 60 coins buy the upgrade and 10 remain. If the new level earns 25, the
        // player has 110 after run 7 and buys the fish, with steps = 7.
        Path path;
        if (m_fish.empty()) return path;
        double coins = m_startCoins;
        // Index 0, the cheapest fish, counts as owned from the start and costs nothing, so buying
        // begins at index 1.
        size_t next = 1;
        int32_t fish = m_fish[0]->fish;
        int level = 0;
        long lastPurchase = 0;
        // The path ends with the purchase of the last fish, since nothing after that matters to
        // the goals.
        for (long run = 1; next < m_fish.size() && run <= kPathRunLimit; ++run) {
            const Set* playing = find(skill, false, fish, level);
            // A level that was not played, or that earns nothing, gives no basis for going on. The
            // fish not bought by then are added after the loop as never reached.
            if (!playing || mean(playing->coins) <= 0) break;
            coins += mean(playing->coins);
            for (int round = 0; round < kSpendRoundsPerLobby; ++round) {
                // Looked up again in each round, since a purchase in the round before may have
                // changed the fish or its level.
                const Set* current = find(skill, false, fish, level);
                // The next fish is tried before an upgrade: with enough coins for either, the
                // player takes the fish. The equipped fish's upgrade costs are then left behind,
                // and the new fish starts at its first level.
                if (next < m_fish.size() && coins >= m_fish[next]->price) {
                    coins -= m_fish[next]->price;
                    fish = m_fish[next]->fish;
                    level = 0;
                    path.purchases.push_back({fish, m_fish[next]->price, run, run - lastPurchase});
                    lastPurchase = run;
                    ++next;
                } else if (current && current->upgradeCost > 0 && coins >= current->upgradeCost) {
                    coins -= current->upgradeCost;
                    ++level;
                    // level has already been raised, and 1 more is added for printing: going from
                    // internal level 0 to 1 reads "to level 2".
                    path.upgrades.push_back("fish " + std::to_string(fish) + " to level " +
                                            std::to_string(level + 1) + " after run " + std::to_string(run));
                } else {
                    break;
                }
            }
        }
        // Fills up the list so that, for either skill, it holds one entry for each fish after the
        // first, in price order. The chart pairs the two players' entries by index and relies on
        // this.
        for (; next < m_fish.size(); ++next)
            path.purchases.push_back({m_fish[next]->fish, m_fish[next]->price, -1, -1});
        return path;
    }

    // The share of the fish's deaths (all its plain levels) by hazard kind.
    std::map<std::string, double> hazardShares(Skill skill, int32_t fish) const {
        // Adds up deaths over the levels before dividing, so levels with more deaths weigh more. 3
        // of 10 at one level and 18 of 20 at the next give 21 / 30 = 0.7, not the 0.6 that
        // averaging the two shares would give.
        std::map<std::string, double> shares;
        double total = 0;
        for (const Set* s : levels(skill, false, fish))
            for (const auto& [kind, n] : s->causes) {
                shares[kind] += n;
                total += n;
            }
        // Turns the counts into fractions in place, so before this loop the map holds counts and
        // after it shares that add up to 1.
        for (auto& [kind, n] : shares)
            n = total > 0 ? n / total : 0;
        return shares;
    }
    std::pair<std::string, double> topHazard(Skill skill, int32_t fish) const {
        // Without deaths the result stays "-" with a share of 0. On a tie the kind that comes
        // first in alphabetical order wins, because a later one has to be strictly larger.
        std::pair<std::string, double> top{"-", 0};
        for (const auto& [kind, share] : hazardShares(skill, fish))
            if (share > top.second) top = {kind, share};
        return top;
    }
    // Multiplies each level's share back into a number of runs, so the result is the share of all
    // the fish's plain runs and not the mean of the levels' shares.
    double shortRuns(Skill skill, int32_t fish) const {
        double n = 0, total = 0;
        for (const Set* s : levels(skill, false, fish)) {
            n += shortRunShare(*s) * static_cast<double>(s->distances.size());
            total += static_cast<double>(s->distances.size());
        }
        return total > 0 ? n / total : 0;
    }
    // Runs of earnings a revive costs at the starter fish's first level.
    double reviveRuns(Skill skill) const {
        // A revive at 300 coins and 120 coins per run give 2.5 runs. Without a set or any earnings
        // the result is 0, which lies below the goal's minimum and so counts as missed.
        const Set* s = m_fish.empty() ? nullptr : find(skill, false, m_fish[0]->fish, 0);
        const double perRun = s ? mean(s->coins) : 0;
        return perRun > 0 ? m_reviveCost / perRun : 0;
    }

    // What a level changes against the level before it, in the series that shows the ability.
    struct Change {
        const Set* set = nullptr;
        const Set* before = nullptr;
        double medianDistance = 0, meanDistance = 0, coins = 0;
        int guardedDeaths = 0; // change in deaths by the hazard the ability guards against
        int changedRuns = 0;   // runs that went another distance or paid other coins
        bool shows = false;
    };
    // firstLevel supplies the fish and the kind of ability, which selects the plain or the rocket
    // series; both levels come from that same series. level must be 1 or more to have a level
    // before it.
    Change change(Skill skill, const Set& firstLevel, int level) const {
        Change c;
        const bool rocket = actsOnBoosts(firstLevel.abilityType);
        c.set = find(skill, rocket, firstLevel.fish, level);
        c.before = find(skill, rocket, firstLevel.fish, level - 1);
        if (!c.set || !c.before) return c;
        // This is the difference between two medians, not the median of the run-by-run
        // differences. It can be 0 although single runs changed, which is why shows is not based
        // on it.
        c.medianDistance = quantile(c.set->distances, 0.5) - quantile(c.before->distances, 0.5);
        c.meanDistance = mean(c.set->distances) - mean(c.before->distances);
        c.coins = mean(c.set->coins) - mean(c.before->coins);
        const std::string kind = guardedKind(firstLevel.abilityType);
        // A negative number means that the guarded hazard ended fewer runs at the higher level.
        if (!kind.empty()) c.guardedDeaths = deathsOf(*c.set, kind) - deathsOf(*c.before, kind);
        // Same seas: a level whose every run goes the same distance and pays the same as the level
        // before never acted. Once it acts, the runs part ways, for better or worse.
        for (size_t r = 0; r < std::min(c.set->distances.size(), c.before->distances.size()); ++r)
            if (c.set->distances[r] != c.before->distances[r] || c.set->coins[r] != c.before->coins[r])
                ++c.changedRuns;
        // One differing run is enough. The values are compared exactly, without a tolerance,
        // because equal seeds are meant to repeat a run in full unless the ability steps in.
        c.shows = c.changedRuns > 0;
        return c;
    }

    // met and detail are indexed like kSkills. The id goes into the JSON report, while the text is
    // the row title in the Markdown table.
    struct Goal {
        std::string id, text;
        bool met[2] = {false, false};
        std::string detail[2];
    };

    // Recomputes everything on each call, buying paths included. The Markdown report, the JSON
    // report and the closing line of runBalance each call it, and agree because the sets no longer
    // change.
    std::vector<Goal> goals() const {
        std::vector<Goal> out;
        // Runs one check for both players and stores the verdict together with the explanation
        // that the check writes into its detail string.
        auto each = [&](const char* id, const char* text,
                        const std::function<bool(Skill, std::string&)>& check) {
            Goal g;
            g.id = id;
            g.text = text;
            for (int i = 0; i < 2; ++i)
                g.met[i] = check(kSkills[i], g.detail[i]);
            out.push_back(std::move(g));
        };
        each("distance", "Each dearer fish at level 1 goes at least as far (median) as the one before it",
             [&](Skill skill, std::string& detail) { return monotone(skill, true, detail); });
        each("coins", "Each dearer fish at level 1 earns at least as many coins per run as the one before it",
             [&](Skill skill, std::string& detail) { return monotone(skill, false, detail); });
        each("abilities", "Every ability level changes something the report shows",
             [&](Skill skill, std::string& detail) {
                 int silent = 0, total = 0;
                 std::string which;
                 // Walks each fish's upgrades from level 1 until a level is missing, in the rocket
                 // series for abilities that act on boosts. Silent upgrades are listed as
                 // fish/level with the printed level, so "3/2" means fish 3 at internal level 1.
                 for (const Set* f : m_fish)
                     for (int level = 1; find(skill, actsOnBoosts(f->abilityType), f->fish, level); ++level) {
                         ++total;
                         if (!change(skill, *f, level).shows) {
                             ++silent;
                             which += (which.empty() ? "" : ", ") + std::to_string(f->fish) + "/" +
                                      std::to_string(level + 1);
                         }
                     }
                 detail = std::to_string(total - silent) + " of " + std::to_string(total) + " upgrades show" +
                          (which.empty() ? "" : " (silent, fish/level: " + which + ")");
                 // With nothing to judge, as when just the first level of each fish was played,
                 // the goal counts as missed rather than met.
                 return total > 0 && silent == 0;
             });
        each("smooth", "Along the thrifty path each next fish takes at most 2.5× the runs of the one before",
             [&](Skill skill, std::string& detail) {
                 const Path path = thriftyPath(skill);
                 // Steps of 10, 25 and 50 runs give the ratios 2.5 and 2, so the worst is 2.5 and
                 // the goal is just met. The first purchase has none before it and is not judged.
                 double worst = 0;
                 bool reached = !path.purchases.empty();
                 for (size_t i = 0; i < path.purchases.size(); ++i) {
                     if (path.purchases[i].run < 0) reached = false;
                     // A step of 0 or -1 cannot serve as a divisor. Its ratio is left out, and a
                     // fish that was never reached already fails the goal through reached.
                     if (i > 0 && path.purchases[i - 1].steps > 0)
                         worst = std::max(worst, static_cast<double>(path.purchases[i].steps) /
                                                     static_cast<double>(path.purchases[i - 1].steps));
                 }
                 detail = reached ? "largest step " + fixed(worst, 2) + "×" : "a fish is never reached";
                 return reached && worst <= kMaxStepGrowth;
             });
        each("second", "The careful player affords the second fish within 30 runs",
             [&](Skill skill, std::string& detail) {
                 const Path path = thriftyPath(skill);
                 // The first entry of the path is the second fish, as the first fish is owned from
                 // the start.
                 const long run = path.purchases.empty() ? -1 : path.purchases.front().run;
                 detail = run < 0 ? "never" : "after run " + std::to_string(run);
                 if (skill != Skill::Careful) detail += " (the goal is the careful player's)";
                 // The casual player's half counts as met whatever the figure is, so it also adds
                 // to the number of goals met that runBalance prints.
                 return skill != Skill::Careful || (run >= 0 && run <= kSecondFishRuns);
             });
        each("last", "The careful player affords the last fish within 600 runs",
             [&](Skill skill, std::string& detail) {
                 const Path path = thriftyPath(skill);
                 // The last entry is the dearest fish, with run -1 if the path ended before it.
                 const long run = path.purchases.empty() ? -1 : path.purchases.back().run;
                 detail = run < 0 ? "never" : "after run " + std::to_string(run);
                 if (skill != Skill::Careful) detail += " (the goal is the careful player's)";
                 return skill != Skill::Careful || (run >= 0 && run <= kLastFishRuns);
             });
        each("hazards", "No hazard kind causes more than 40 % of one fish's deaths",
             [&](Skill skill, std::string& detail) {
                 // Looks for the largest single share over all fish, so one fish with a dominant
                 // hazard is enough to miss the goal. Exactly 40 % still passes.
                 std::pair<std::string, double> worst{"-", 0};
                 int32_t worstFish = 0;
                 for (const Set* f : m_fish) {
                     const auto top = topHazard(skill, f->fish);
                     if (top.second > worst.second) {
                         worst = top;
                         worstFish = f->fish;
                     }
                 }
                 detail = "largest: " + worst.first + " " + percent(worst.second) + " of fish " +
                          std::to_string(worstFish) + "'s deaths";
                 return worst.second <= kMaxHazardShare;
             });
        each("short", "Fewer than 10 % of one fish's runs end within the first 100 m",
             [&](Skill skill, std::string& detail) {
                 double worst = 0;
                 int32_t worstFish = 0;
                 // Comparing with >= lets a fish be named even when every share is 0. Among equal
                 // shares the last, dearest fish is the one shown.
                 for (const Set* f : m_fish)
                     if (const double share = shortRuns(skill, f->fish); share >= worst) {
                         worst = share;
                         worstFish = f->fish;
                     }
                 detail = "largest: " + percent(worst) + " (fish " + std::to_string(worstFish) + ")";
                 // Strictly below the limit, as the goal says "fewer than": exactly 10 % is a
                 // miss, unlike the hazard goal, which allows its limit.
                 return worst < kMaxShortRunShare;
             });
        each("revive", "A revive costs what 1 to 5 runs of the starter fish earn",
             [&](Skill skill, std::string& detail) {
                 const double runs = reviveRuns(skill);
                 detail = std::to_string(m_reviveCost) + " coins = " + fixed(runs, 1) + " runs";
                 return runs >= kReviveRunsMin && runs <= kReviveRunsMax;
             });
        return out;
    }

    int32_t startCoins() const { return m_startCoins; }
    int32_t reviveCost() const { return m_reviveCost; }

private:
    // Compares each fish with the next cheaper one at the first level and remembers the smallest
    // gain. Medians of 300, 350 and 340 m give gains of 50 and -10, so the goal is missed and the
    // detail names the third fish against the second. Equal values pass.
    bool monotone(Skill skill, bool distance, std::string& detail) const {
        bool met = !m_fish.empty();
        double tightest = 1e18;
        std::string where;
        for (size_t i = 1; i < m_fish.size(); ++i) {
            const Set* a = find(skill, false, m_fish[i - 1]->fish, 0);
            const Set* b = find(skill, false, m_fish[i]->fish, 0);
            // A missing set ends the comparison as missed and leaves the detail empty.
            if (!a || !b) return false;
            const double va = distance ? quantile(a->distances, 0.5) : mean(a->coins);
            const double vb = distance ? quantile(b->distances, 0.5) : mean(b->coins);
            if (vb - va < tightest) {
                tightest = vb - va;
                where = "fish " + std::to_string(b->fish) + " " + fixed(vb, distance ? 0 : 1) + " vs fish " +
                        std::to_string(a->fish) + " " + fixed(va, distance ? 0 : 1);
            }
            if (vb < va) met = false;
        }
        // The pair named has the smallest difference: the narrowest pass when the goal is met, the
        // largest drop when it is not.
        detail = (met ? "closest: " : "worst: ") + where + (distance ? " m" : " coins");
        return met;
    }

    const std::vector<Set>& m_sets;
    std::vector<const Set*> m_fish;
    int32_t m_startCoins = 0;
    int32_t m_reviveCost = 0;
};

// Besides titles, these words form the folder names of the sets, the player column of the CSV and
// the keys of the JSON path, so changing them changes those too.
std::string skillTitle(Skill skill) {
    return skill == Skill::Careful ? "careful" : "casual";
}

// ---- The report's files ----

std::string markdown(const Figures& f, const std::vector<Set>& sets, const std::vector<std::string>& kinds,
                     const std::vector<int>& fields, int runs, size_t jobs, double seconds,
                     const std::string& svgName) {
    // Builds the whole report as one string, section by section. The headings are written out by
    // hand, so a cell added to a row needs its column in the heading and in the rule line below
    // it, or the table no longer lines up.
    std::string md =
        "# Balance report\n\n" + std::to_string(runs) + " seeded runs (seed " + std::to_string(kSeed) +
        ", the same seas for every set) per player, fish and ability level: " + std::to_string(sets.size()) +
        " sets on " + std::to_string(jobs) + " workers in " + fixed(seconds, 1) +
        " s. The careful player reacts to a hazard within 0.06–0.3 s, the casual one within "
        "0.2–0.5 s and misjudges its look-ahead more. Coins per run are what the result window "
        "grants (a tenth of score + extra score, rounded up), without advertisements, chests "
        "or achievements; the players decline revives and carry no items, except in the "
        "rocket sets. Charts: `" +
        svgName + "`.\n\n";
    const std::vector<Figures::Goal> goals = f.goals();
    md += "## Goals\n\n| goal | careful | casual |\n| --- | --- | --- |\n";
    for (const Figures::Goal& g : goals)
        md += "| " + g.text + " | " + mark(g.met[0]) + " " + g.detail[0] + " | " + mark(g.met[1]) + " " +
              g.detail[1] + " |\n";

    md += "\n## The fish at level 1\n\nRuns to afford: along the thrifty path (the fish bought in order of "
          "price, the equipped fish's upgrades taken when affordable, " +
          std::to_string(f.startCoins()) +
          " coins at the start), the runs since the fish before it. Deaths: share of the fish's deaths at "
          "all its levels. A revive costs " +
          std::to_string(f.reviveCost()) + " coins.\n\n";
    md += "| fish | price | start field | ability | careful: median m | coins/run | runs to afford | top "
          "hazard | runs < 100 m | revive in runs | casual: median m | coins/run | runs to afford | top "
          "hazard | runs < 100 m | revive in runs |\n| ---: | ---: | ---: | --- |" +
          std::string(" ---: | ---: | ---: | --- | ---: | ---: |") +
          std::string(" ---: | ---: | ---: | --- | ---: | ---: |") + "\n";
    // Computed once for the two sections that use them; the index is the player's, as in kSkills.
    const Figures::Path paths[2] = {f.thriftyPath(Skill::Careful), f.thriftyPath(Skill::Casual)};
    for (const Set* fish : f.fish()) {
        md += "| " + std::to_string(fish->fish) + " | " + std::to_string(fish->price) + " | " +
              std::to_string(fish->startField) + " | " + fish->ability + " |";
        for (int i = 0; i < 2; ++i) {
            const Set* s = f.find(kSkills[i], false, fish->fish, 0);
            // The cheapest fish is "owned" and is not in the path. The others get their steps, or
            // "never".
            std::string afford = fish == f.fish().front() ? "owned" : "-";
            for (const Figures::Purchase& p : paths[i].purchases)
                if (p.fish == fish->fish) afford = p.run < 0 ? "never" : std::to_string(p.steps);
            const auto top = f.topHazard(kSkills[i], fish->fish);
            const double perRun = s ? mean(s->coins) : 0;
            md += " " + fixed(s ? quantile(s->distances, 0.5) : 0, 0) + " | " + fixed(perRun, 1) + " | " +
                  afford + " | " + top.first + " " + percent(top.second) + " | " +
                  percent(f.shortRuns(kSkills[i], fish->fish)) + " | " +
                  (perRun > 0 ? fixed(f.reviveCost() / perRun, 1) : "-") + " |";
        }
        md += "\n";
    }

    md += "\n## The thrifty path\n\n| player | fish | price | bought after run | runs since the fish before "
          "| × "
          "the step before |\n| --- | ---: | ---: | ---: | ---: | ---: |\n";
    for (int i = 0; i < 2; ++i) {
        // Holds the steps of the purchase before it. It is 0 for the first purchase and -1 after a
        // fish never reached; both suppress the ratio and print "-".
        long previous = 0;
        for (const Figures::Purchase& p : paths[i].purchases) {
            md += "| " + skillTitle(kSkills[i]) + " | " + std::to_string(p.fish) + " | " +
                  std::to_string(p.price) + " | " + (p.run < 0 ? "never" : std::to_string(p.run)) + " | " +
                  (p.run < 0 ? "-" : std::to_string(p.steps)) + " | " +
                  (previous > 0 && p.steps > 0 ? fixed(static_cast<double>(p.steps) / previous, 2) : "-") +
                  " |\n";
            previous = p.steps;
        }
    }
    for (int i = 0; i < 2; ++i)
        if (!paths[i].upgrades.empty()) {
            // The upgrades follow as a sentence below the table, since they are ready-made
            // phrases, and the sentence is left out for a player who bought none.
            md += "\nUpgrades of the " + skillTitle(kSkills[i]) + " player: ";
            for (size_t u = 0; u < paths[i].upgrades.size(); ++u)
                md += (u ? "; " : "") + paths[i].upgrades[u];
            md += ".\n";
        }

    md +=
        "\n## Distance and coins by fish and level\n\n| player | series | fish | level | ability | P10 | Q1 "
        "| "
        "median | Q3 | P90 | mean m | gems/min | score | coins/run | next level | runs to it |\n| --- | --- "
        "| "
        "---: | ---: | --- | ---: | ---: | ---: | ---: | ---: | ---: | ---: | ---: | ---: | ---: | ---: |\n";
    // One row per set, in the order runBalance made them: the plain series before the rocket
    // series, and within each the careful player first.
    for (const Set& s : sets) {
        const double perRun = mean(s.coins);
        md += "| " + skillTitle(s.skill) + " | " + (s.rocket ? "rocket" : "plain") + " | " +
              std::to_string(s.fish) + " | " + std::to_string(s.level + 1) + " | " + s.ability + " | " +
              fixed(quantile(s.distances, 0.1), 0) + " | " + fixed(quantile(s.distances, 0.25), 0) + " | " +
              fixed(quantile(s.distances, 0.5), 0) + " | " + fixed(quantile(s.distances, 0.75), 0) + " | " +
              fixed(quantile(s.distances, 0.9), 0) + " | " + fixed(mean(s.distances), 0) + " | " +
              fixed(gemsPerMinute(s), 1) + " | " + fixed(mean(s.scores), 0) + " | " + fixed(perRun, 1) +
              " | " + (s.upgradeCost ? std::to_string(s.upgradeCost) : "top") + " | " +
              (s.upgradeCost && perRun > 0 ? fixed(std::ceil(s.upgradeCost / perRun), 0) : "-") + " |\n";
    }

    md +=
        "\n## What each ability level changes\n\nAgainst the level before it, on the same seas. An upgrade "
        "shows when at least one of its runs goes another distance or pays other coins than at the level "
        "before (runs changed); the differences say what it changed.\n\n| fish | level | ability | careful: "
        "runs changed | Δ median m | Δ mean m | Δ coins/run | Δ guarded deaths | shows | casual: runs "
        "changed | Δ median m | Δ mean m | Δ coins/run | Δ guarded deaths | shows |\n| ---: | ---: | --- | "
        "---: | ---: | ---: | ---: | ---: | --- | ---: | ---: | ---: | ---: | ---: | --- |\n";
    // Gathered while the rows are written and added afterwards, because a line of text between the
    // rows would end the Markdown table.
    std::string notes;
    for (const Set* fish : f.fish()) {
        if (actsOnBoosts(fish->abilityType))
            notes +=
                "- Fish " + std::to_string(fish->fish) + " (" + abilityName(fish->abilityType) +
                ") lengthens boosts carried into a run; without one the bot cannot show it, so its levels "
                "are compared in the rocket sets (a rocket carried into every run).\n";
        if (guardedKind(fish->abilityType).empty() && fish->abilityType == eAbility::ResultCoinUp)
            notes +=
                "- Fish " + std::to_string(fish->fish) +
                " (ResultCoinUp) changes the coins, not the run: its distances stay the same by design.\n";
        // The careful player's sets decide which levels get a row; the casual player's cells then
        // fill the second half of that row.
        for (int level = 1; f.find(Skill::Careful, actsOnBoosts(fish->abilityType), fish->fish, level);
             ++level) {
            const Set* s = f.find(Skill::Careful, actsOnBoosts(fish->abilityType), fish->fish, level);
            md += "| " + std::to_string(fish->fish) + " | " + std::to_string(level + 1) + " | " + s->ability +
                  " |";
            for (Skill skill : kSkills) {
                const Figures::Change c = f.change(skill, *fish, level);
                const bool guarded = !guardedKind(fish->abilityType).empty();
                // Makes the six cells of one player in the order of the heading. An ability that
                // guards against no single hazard shows "-" for deaths, to tell it apart from a
                // change of 0.
                for (const std::string& cell :
                     {std::to_string(c.changedRuns) + " of " +
                          std::to_string(c.set ? c.set->distances.size() : 0),
                      signedFixed(c.medianDistance, 0), signedFixed(c.meanDistance, 1),
                      signedFixed(c.coins, 2), guarded ? signedFixed(c.guardedDeaths, 0) : std::string("-"),
                      std::string(mark(c.shows))}) {
                    md += ' ';
                    md += cell;
                    md += " |";
                }
            }
            md += "\n";
        }
    }
    if (!notes.empty()) md += "\n" + notes;

    md += "\n## Deaths by hazard kind\n\nShare of each fish's deaths over all its levels (plain sets).\n\n| "
          "player | fish |";
    // The rule line grows together with the heading, one column per kind, so the table stays valid
    // however many kinds were met.
    std::string rule = "| --- | ---: |";
    for (const std::string& k : kinds) {
        md += " " + k + " |";
        rule += " ---: |";
    }
    md += "\n" + rule + "\n";
    for (Skill skill : kSkills)
        for (const Set* fish : f.fish()) {
            const auto shares = f.hazardShares(skill, fish->fish);
            md += "| " + skillTitle(skill) + " | " + std::to_string(fish->fish) + " |";
            for (const std::string& k : kinds) {
                auto it = shares.find(k);
                md += ' ';
                // A kind that ended runs of some other fish but not of this one prints as 0 %.
                md += percent(it == shares.end() ? 0 : it->second);
                md += " |";
            }
            md += "\n";
        }

    md += "\n## Deaths by field\n\nDeaths in each playable field over all levels of the fish (plain "
          "sets).\n\n| "
          "player | fish |";
    rule = "| --- | ---: |";
    for (int field : fields) {
        md += " " + std::to_string(field) + " |";
        rule += " ---: |";
    }
    md += "\n" + rule + "\n";
    for (Skill skill : kSkills)
        for (const Set* fish : f.fish()) {
            // Sums the levels into a map of its own. Asking it below for a field without deaths
            // adds an entry of 0, which is harmless as the map is discarded after the row.
            std::map<int, int> byField;
            for (const Set* s : f.levels(skill, false, fish->fish))
                for (const auto& [field, n] : s->fields)
                    byField[field] += n;
            md += "| " + skillTitle(skill) + " | " + std::to_string(fish->fish) + " |";
            for (int field : fields) {
                md += ' ';
                md += std::to_string(byField[field]);
                md += " |";
            }
            md += "\n";
        }
    return md;
}

// One line per set, rocket sets included. The values must follow the order of the heading above
// them, and shares are fractions here, not percentages. Fields are written without quotes, so no
// name may contain a comma.
std::string csvTable(const std::vector<Set>& sets, const std::vector<std::string>& kinds,
                     const std::vector<int>& fields) {
    std::string csv =
        "player,series,fish,level,ability_id,ability,runs,distance_p10,distance_q1,distance_median,"
        "distance_q3,distance_p90,distance_mean,gems_per_minute,score_mean,coins_per_run,"
        "next_level_cost,short_run_share";
    for (const std::string& k : kinds)
        csv += ",deaths_" + k;
    for (int field : fields)
        csv += ",deaths_field" + std::to_string(field);
    csv += "\n";
    for (const Set& s : sets) {
        csv += skillTitle(s.skill) + "," + (s.rocket ? "rocket" : "plain") + "," + std::to_string(s.fish) +
               "," + std::to_string(s.level + 1) + "," + std::to_string(s.abilityId) + "," + s.ability + "," +
               std::to_string(s.distances.size()) + "," + fixed(quantile(s.distances, 0.1)) + "," +
               fixed(quantile(s.distances, 0.25)) + "," + fixed(quantile(s.distances, 0.5)) + "," +
               fixed(quantile(s.distances, 0.75)) + "," + fixed(quantile(s.distances, 0.9)) + "," +
               fixed(mean(s.distances)) + "," + fixed(gemsPerMinute(s), 2) + "," + fixed(mean(s.scores)) +
               "," + fixed(mean(s.coins), 2) + "," + std::to_string(s.upgradeCost) + "," +
               fixed(shortRunShare(s), 3);
        // The columns come from the plain sets. In a rocket row a death by a kind seen in no plain
        // set has no column, so the counts there can add up to fewer than the runs.
        for (const std::string& k : kinds) {
            csv += ',';
            csv += std::to_string(deathsOf(s, k));
        }
        for (int field : fields) {
            auto it = s.fields.find(field);
            csv += ',';
            csv += std::to_string(it == s.fields.end() ? 0 : it->second);
        }
        csv += "\n";
    }
    return csv;
}

// Everything the goals are computed from, so they can be checked again.
std::string jsonReport(const Figures& f, const std::vector<Set>& sets, int runs) {
    // Stores the limits beside the results and keeps distance, coins and hazard kind for each run,
    // so a reader can recompute medians and shares without the children's own reports.
    nlohmann::json j;
    j["runsPerSet"] = runs;
    j["seed"] = kSeed;
    j["startCoins"] = f.startCoins();
    j["reviveCost"] = f.reviveCost();
    j["limits"] = {{"maxStepGrowth", kMaxStepGrowth},   {"secondFishRuns", kSecondFishRuns},
                   {"lastFishRuns", kLastFishRuns},     {"maxHazardShare", kMaxHazardShare},
                   {"shortRunMetres", kShortRunMetres}, {"maxShortRunShare", kMaxShortRunShare},
                   {"reviveRunsMin", kReviveRunsMin},   {"reviveRunsMax", kReviveRunsMax}};
    nlohmann::json out = nlohmann::json::array();
    for (const Set& s : sets) {
        nlohmann::json set = {{"player", skillTitle(s.skill)},
                              {"series", s.rocket ? "rocket" : "plain"},
                              {"fish", s.fish},
                              {"level", s.level + 1},
                              {"ability", s.ability},
                              {"price", s.price},
                              {"startField", s.startField},
                              {"upgradeCost", s.upgradeCost}};
        nlohmann::json list = nlohmann::json::array();
        // Joins the parallel vectors back into one object per run, in the order played, so entry i
        // can be compared with entry i of another level.
        for (size_t i = 0; i < s.distances.size(); ++i)
            list.push_back({{"distance", s.distances[i]}, {"coins", s.coins[i]}, {"kind", s.kinds[i]}});
        set["runs"] = std::move(list);
        out.push_back(std::move(set));
    }
    j["sets"] = std::move(out);
    nlohmann::json goals = nlohmann::json::array();
    for (const Figures::Goal& g : f.goals())
        goals.push_back({{"id", g.id},
                         {"text", g.text},
                         {"careful", {{"met", g.met[0]}, {"detail", g.detail[0]}}},
                         {"casual", {{"met", g.met[1]}, {"detail", g.detail[1]}}}});
    j["goals"] = std::move(goals);
    // An object keyed by the player's name. A run and steps of -1 mean that the fish was not
    // reached, as in Purchase.
    nlohmann::json paths;
    for (Skill skill : kSkills) {
        nlohmann::json p = nlohmann::json::array();
        for (const Figures::Purchase& purchase : f.thriftyPath(skill).purchases)
            p.push_back({{"fish", purchase.fish},
                         {"price", purchase.price},
                         {"run", purchase.run},
                         {"steps", purchase.steps}});
        paths[skillTitle(skill)] = std::move(p);
    }
    j["thriftyPath"] = std::move(paths);
    // Indented by one space per level, which keeps a long file readable and easy to compare line
    // by line.
    return j.dump(1) + "\n";
}

// ---- Charts ----

const char* const kPlayerColours[] = {"#4e79a7", "#f28e2b"};
// Indexed with k % 10, so the number in those expressions must match the length of this list. From
// the eleventh kind on, colours repeat.
const char* const kKindColours[] = {"#4e79a7", "#f28e2b", "#e15759", "#76b7b2", "#59a14f",
                                    "#edc948", "#b07aa1", "#9c755f", "#bab0ac", "#ff9da7"};

// Covers the characters that matter between tags. Quotation marks pass unchanged, so the result
// does not belong inside an attribute.
std::string escapeXml(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '&')
            out += "&amp;";
        else
            out += c;
    }
    return out;
}

// Collects shapes as text in the order they are drawn, and later ones cover earlier ones.
// Coordinates are in pixels with y growing downwards. The extra arguments are inserted as they
// stand, so they must begin with a space and be valid attributes.
class Svg {
public:
    void rect(double x, double y, double w, double h, const std::string& fill,
              const std::string& extra = "") {
        // SVG does not allow negative sizes, so they are drawn as 0.
        m_body += "<rect x=\"" + fixed(x) + "\" y=\"" + fixed(y) + "\" width=\"" + fixed(std::max(0.0, w)) +
                  "\" height=\"" + fixed(std::max(0.0, h)) + "\" fill=\"" + fill + "\"" + extra + "/>\n";
    }
    void line(double x1, double y1, double x2, double y2, const std::string& stroke,
              const std::string& extra = "") {
        m_body += "<line x1=\"" + fixed(x1) + "\" y1=\"" + fixed(y1) + "\" x2=\"" + fixed(x2) + "\" y2=\"" +
                  fixed(y2) + "\" stroke=\"" + stroke + "\"" + extra + "/>\n";
    }
    void text(double x, double y, const std::string& text, const std::string& extra = "") {
        m_body += "<text x=\"" + fixed(x) + "\" y=\"" + fixed(y) + "\"" + extra + ">" + escapeXml(text) +
                  "</text>\n";
    }
    // The size is given last because the height depends on how many rows were drawn. The white
    // background is placed before the body so that it lies beneath it.
    std::string finish(double width, double height) const {
        return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + fixed(width, 0) + "\" height=\"" +
               fixed(height, 0) +
               "\" font-family=\"sans-serif\" font-size=\"12\">\n<rect width=\"100%\" "
               "height=\"100%\" fill=\"#ffffff\"/>\n" +
               m_body + "</svg>\n";
    }

private:
    std::string m_body;
};

// Each chart takes kPanel pixels of height, of which charts uses 90 for the title above the plot
// and the labels below it.
constexpr double kWidth = 1000, kLeft = 70, kRight = 30, kPanel = 300;

// A value axis from 0 to `top` on the left of a panel at `y0` of height `h`.
void axis(Svg& svg, double y0, double h, double top, const std::string& title, const std::string& unit) {
    svg.text(kLeft, y0 - 12, title, " font-size=\"15\"");
    for (int i = 0; i <= 4; ++i) {
        // Five lines at quarters of top, with 0 at the bottom. For top = 400, y0 = 50 and h = 210
        // the line for 100 lies at 50 + 210 × 0.75 = 207.5. top must be above 0, as it is the
        // divisor.
        const double v = top * i / 4, y = y0 + h * (1 - v / top);
        svg.line(kLeft, y, kWidth - kRight, y, "#e6e6e6");
        svg.text(kLeft - 6, y + 4, fixed(v, 0), " text-anchor=\"end\"");
    }
    // Turned by a quarter around its own anchor point, so the unit reads upwards beside the middle
    // of the axis.
    svg.text(14, y0 + h / 2, unit,
             " transform=\"rotate(-90 14 " + fixed(y0 + h / 2) + ")\" text-anchor=\"middle\"");
}

void legendPlayers(Svg& svg, double x, double y) {
    for (int i = 0; i < 2; ++i) {
        svg.rect(x + i * 110, y - 9, 12, 10, kPlayerColours[i]);
        svg.text(x + i * 110 + 16, y, skillTitle(kSkills[i]) + " player");
    }
}

// Draws five charts below one another on a single page. y0 is the top of the current plot and
// moves down after each chart, and the drawing code of a chart must finish before it moves.
std::string charts(const Figures& f, const std::vector<std::string>& kinds, const std::vector<int>& fields) {
    Svg svg;
    const double plotW = kWidth - kLeft - kRight, h = kPanel - 90;
    double y0 = 50;
    // The plain sets in fish order, each level a slot, both players side by side in it.
    std::vector<const Set*> slots;
    // The careful player's plain sets define the slots. The casual player's sets are then looked
    // up by the same fish and level.
    for (const Set* fish : f.fish())
        for (const Set* s : f.levels(Skill::Careful, false, fish->fish))
            slots.push_back(s);
    const double slotW = slots.empty() ? 1 : plotW / static_cast<double>(slots.size());
    // y must be 14 below the bottom of the plot, because the separator at each fish's first level
    // is drawn from y - 14 upwards over the height h.
    auto slotLabels = [&](double y) {
        for (size_t i = 0; i < slots.size(); ++i) {
            const double x = kLeft + slotW * (static_cast<double>(i) + 0.5);
            svg.text(x, y, std::to_string(slots[i]->level + 1), " text-anchor=\"middle\" font-size=\"10\"");
            if (slots[i]->level == 0) {
                svg.text(x - slotW * 0.5 + 2, y + 14, "fish " + std::to_string(slots[i]->fish),
                         " font-size=\"11\"");
                svg.line(kLeft + slotW * static_cast<double>(i), y - 14,
                         kLeft + slotW * static_cast<double>(i), y - 14 - h, "#cccccc");
            }
        }
    };

    // 1. Distance distribution: P10–P90 whiskers, Q1–Q3 box, median.
    double top = 1;
    // The 90th percentile is the highest point drawn, so the axis has to hold that and not the
    // longest run.
    for (const Set* slot : slots)
        for (Skill skill : kSkills)
            if (const Set* s = f.find(skill, false, slot->fish, slot->level))
                top = std::max(top, quantile(s->distances, 0.9));
    // Rounds up to a full hundred, so 1234 becomes 1300. As top starts at 1 it is at least 100
    // here, which also keeps the dashed line at 100 m inside the plot.
    top = std::ceil(top / 100) * 100;
    axis(svg, y0, h, top,
         "Distance per run by fish and level (box: quartiles, whiskers: 10th–90th percentile)", "m");
    legendPlayers(svg, kWidth - 260, y0 - 12);
    // Turns a value into a pixel row and holds values above the axis at its top edge. It reads y0
    // by reference, so the same function serves the later charts after y0 has moved.
    auto yOf = [&](double v, double t) { return y0 + h * (1 - std::min(v, t) / t); };
    for (size_t i = 0; i < slots.size(); ++i)
        for (int p = 0; p < 2; ++p) {
            const Set* s = f.find(kSkills[p], false, slots[i]->fish, slots[i]->level);
            if (!s || s->distances.empty()) continue;
            // The first player's bar covers 15 to 47 % of the slot and the second's 53 to 85 %,
            // which leaves a gap between them and at the slot's edges. The later bar charts use
            // the same split.
            const double x = kLeft + slotW * static_cast<double>(i) + slotW * (0.15 + 0.38 * p),
                         w = slotW * 0.32;
            svg.line(x + w / 2, yOf(quantile(s->distances, 0.1), top), x + w / 2,
                     yOf(quantile(s->distances, 0.9), top), kPlayerColours[p]);
            // The box starts at the upper quartile, because a larger value has the smaller y; its
            // height is the distance down to the lower quartile.
            svg.rect(x, yOf(quantile(s->distances, 0.75), top), w,
                     yOf(quantile(s->distances, 0.25), top) - yOf(quantile(s->distances, 0.75), top),
                     kPlayerColours[p], " fill-opacity=\"0.55\"");
            svg.line(x, yOf(quantile(s->distances, 0.5), top), x + w, yOf(quantile(s->distances, 0.5), top),
                     "#222", " stroke-width=\"2\"");
        }
    slotLabels(y0 + h + 14);
    svg.line(kLeft, y0 + 0.5 + h * (1 - kShortRunMetres / top), kWidth - kRight,
             y0 + 0.5 + h * (1 - kShortRunMetres / top), "#e15759", " stroke-dasharray=\"4 3\"");
    y0 += kPanel;

    // 2. Coins per run.
    top = 1;
    for (const Set* slot : slots)
        for (Skill skill : kSkills)
            if (const Set* s = f.find(skill, false, slot->fish, slot->level))
                top = std::max(top, mean(s->coins));
    // At least 10 after rounding, so the axis has a usable height even when nothing was earned.
    top = std::ceil(top / 10) * 10;
    axis(svg, y0, h, top, "Coins per run by fish and level", "coins");
    legendPlayers(svg, kWidth - 260, y0 - 12);
    for (size_t i = 0; i < slots.size(); ++i)
        for (int p = 0; p < 2; ++p) {
            const Set* s = f.find(kSkills[p], false, slots[i]->fish, slots[i]->level);
            if (!s) continue;
            const double x = kLeft + slotW * static_cast<double>(i) + slotW * (0.15 + 0.38 * p),
                         w = slotW * 0.32;
            // A bar reaches from its value down to the zero line at y0 + h, hence the subtraction
            // for the height.
            svg.rect(x, yOf(mean(s->coins), top), w, y0 + h - yOf(mean(s->coins), top), kPlayerColours[p]);
        }
    slotLabels(y0 + h + 14);
    y0 += kPanel;

    // 3. The thrifty path: runs until each next fish is affordable.
    const Figures::Path paths[2] = {f.thriftyPath(Skill::Careful), f.thriftyPath(Skill::Casual)};
    // Fish never reached have steps of -1 and cannot raise this. A longest step of 50 runs gives
    // an axis up to 60.
    top = 1;
    for (const Figures::Path& path : paths)
        for (const Figures::Purchase& p : path.purchases)
            top = std::max(top, static_cast<double>(p.steps));
    // Headroom for the labels over the tallest bars, clear of the legend.
    top = std::ceil(top * 1.2 / 10) * 10;
    axis(svg, y0, h, top, "Thrifty path: runs from one fish to the next (labels: the run it is bought after)",
         "runs");
    legendPlayers(svg, kWidth - 260, y0 - 12);
    // The careful player's path sets the number of groups; thriftyPath lists the same fish in the
    // same order for both players.
    const size_t steps = paths[0].purchases.size();
    const double stepW = steps ? plotW / static_cast<double>(steps) : plotW;
    for (size_t i = 0; i < steps; ++i) {
        for (int p = 0; p < 2; ++p) {
            if (i >= paths[p].purchases.size()) continue;
            const Figures::Purchase& purchase = paths[p].purchases[i];
            const double x = kLeft + stepW * static_cast<double>(i) + stepW * (0.15 + 0.38 * p),
                         w = stepW * 0.32;
            // A fish never reached gets a pale bar of full height labelled "never", so it cannot
            // be taken for a quick purchase.
            const double v = purchase.run < 0 ? top : static_cast<double>(purchase.steps);
            svg.rect(x, yOf(v, top), w, y0 + h - yOf(v, top), kPlayerColours[p],
                     purchase.run < 0 ? " fill-opacity=\"0.25\"" : "");
            svg.text(x + w / 2, yOf(v, top) - 4, purchase.run < 0 ? "never" : std::to_string(purchase.run),
                     " text-anchor=\"middle\" font-size=\"10\"");
        }
        svg.text(kLeft + stepW * (static_cast<double>(i) + 0.5), y0 + h + 16,
                 "fish " + std::to_string(paths[0].purchases[i].fish) + " (" +
                     std::to_string(paths[0].purchases[i].price) + ")",
                 " text-anchor=\"middle\"");
    }
    y0 += kPanel;

    // 4. Deaths by hazard kind: the share of each fish's deaths, a stacked bar per player.
    axis(svg, y0, h, 100, "Deaths by hazard kind (share of the fish's deaths, all levels; dashed: 40 %)",
         "%");
    const size_t fishCount = f.fish().size();
    const double fishW = fishCount ? plotW / static_cast<double>(fishCount) : plotW;
    for (size_t i = 0; i < fishCount; ++i) {
        for (int p = 0; p < 2; ++p) {
            const auto shares = f.hazardShares(kSkills[p], f.fish()[i]->fish);
            const double x = kLeft + fishW * static_cast<double>(i) + fishW * (0.15 + 0.38 * p),
                         w = fishW * 0.32;
            // The height reached so far in percent. Each kind is stacked on top of the ones before
            // it, in the order of kinds, so a colour means the same hazard in every bar.
            double base = 0;
            for (size_t k = 0; k < kinds.size(); ++k) {
                auto it = shares.find(kinds[k]);
                const double share = it == shares.end() ? 0 : it->second * 100;
                svg.rect(x, yOf(base + share, 100), w, yOf(base, 100) - yOf(base + share, 100),
                         kKindColours[k % 10]);
                base += share;
            }
            svg.text(x + w / 2, y0 + h + 14, skillTitle(kSkills[p]),
                     " text-anchor=\"middle\" font-size=\"10\"");
        }
        svg.text(kLeft + fishW * (static_cast<double>(i) + 0.5), y0 + h + 28,
                 "fish " + std::to_string(f.fish()[i]->fish), " text-anchor=\"middle\"");
    }
    // Drawn after the bars so that the limit stays visible across them. It applies to a single
    // colour's height, not to the height of the stack.
    svg.line(kLeft, yOf(kMaxHazardShare * 100, 100), kWidth - kRight, yOf(kMaxHazardShare * 100, 100), "#222",
             " stroke-dasharray=\"5 4\"");
    for (size_t k = 0; k < kinds.size(); ++k) {
        svg.rect(kLeft + static_cast<double>(k) * 95, y0 + h + 40, 12, 10, kKindColours[k % 10]);
        svg.text(kLeft + static_cast<double>(k) * 95 + 16, y0 + h + 49, kinds[k]);
    }
    // This chart needs more room than the others, for two rows of labels and the legend below its
    // plot.
    y0 += kPanel + 20;

    // 5. Deaths by field: one row per fish and player, darker where more die.
    svg.text(kLeft, y0 - 12, "Deaths by playable field (all levels of the fish; darker: more)",
             " font-size=\"15\"");
    const double cellW = fields.empty() ? plotW : plotW / static_cast<double>(fields.size()), cellH = 16;
    // From here on the position advances row by row, since the number of fish decides how tall
    // this chart becomes.
    double row = y0;
    for (size_t c = 0; c < fields.size(); ++c)
        svg.text(kLeft + cellW * (static_cast<double>(c) + 0.5), row + 10, std::to_string(fields[c]),
                 " text-anchor=\"middle\" font-size=\"10\"");
    row += 16;
    for (int p = 0; p < 2; ++p)
        for (const Set* fish : f.fish()) {
            std::map<int, int> byField;
            // Starts at 1 because it is a divisor, also for a fish without deaths. The largest
            // count is tracked while the sums grow; as they do not shrink, it ends as the largest
            // total.
            int most = 1;
            for (const Set* s : f.levels(kSkills[p], false, fish->fish))
                for (const auto& [field, n] : s->fields)
                    most = std::max(most, byField[field] += n);
            svg.text(kLeft - 6, row + 12,
                     skillTitle(kSkills[p]).substr(0, 3) + " " + std::to_string(fish->fish),
                     " text-anchor=\"end\" font-size=\"10\"");
            for (size_t c = 0; c < fields.size(); ++c) {
                // Relative to the deadliest field of this fish and player, so shades can be
                // compared along a row but not between rows.
                const double share = static_cast<double>(byField[fields[c]]) / most;
                // Opacity runs from 0.05 to 1, so a field without deaths still shows as a faint
                // cell.
                svg.rect(kLeft + cellW * static_cast<double>(c) + 1, row, cellW - 2, cellH - 2,
                         kPlayerColours[p], " fill-opacity=\"" + fixed(0.05 + 0.95 * share, 2) + "\"");
            }
            row += cellH;
        }
    return svg.finish(kWidth, row + 20);
}

} // namespace

// Returns 0 when all sets were played and all files written, and 1 otherwise. Missed goals do not
// change the result; they appear in the reports and in the closing line.
int runBalance(const Options& options) {
    const auto started = std::chrono::steady_clock::now();
    const int runs = options.balanceRuns > 0 ? options.balanceRuns : kDefaultRuns;
    std::error_code ec;
    // Links to the running program on Linux. The children are started from this path, so they play
    // with the same build that evaluates them.
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    if (ec) {
        std::fprintf(stderr, "tidalo: --balance cannot find its own program: %s\n", ec.message().c_str());
        return 1;
    }
    engine::Resources::setRoot(program.parent_path() / "resources");
    const auto folder = engine::makeTemporaryFolder("tidalo-balance");
    if (!folder) {
        std::fprintf(stderr, "tidalo: --balance cannot make its work folder\n");
        return 1;
    }
    const fs::path work = *folder;

    std::vector<Set> sets;
    int32_t startCoins = 0, reviveCost = 0;
    {
        // The engine serves to read the tables and write the starting records. It ends with this
        // block, before the first child starts.
        engine::Engine engine;
        GameTableManager& tables = GameTableManager::instance();
        if (!tables.isLoaded()) tables.loadAllSync();
        const PlayerAbilityTable* abilities = tables.playerAbilityTable();
        const PlayerTable* fishTable = tables.playerTable();
        const RecordTables& records = RecordTables::current();
        reviveCost = tables.getConfigIntValue(eCommon::ReviveCost);
        // Without a coin entry in the tables the simulated player starts with 0 coins.
        if (const auto coin = records.item(static_cast<int32_t>(eItem::Coin)))
            startCoins = coin->defaultCount;
        for (bool rocket : {false, true})
            for (Skill skill : kSkills)
                for (const RecordTables::Player& fish : records.players()) {
                    int32_t ability = fish.startAbilityLinkId;
                    // Without a limit in the options, 64 levels is the bound, which also ends the
                    // walk should the chain of abilities lead back to itself.
                    const int levels = options.balanceLevels > 0 ? options.balanceLevels : 64;
                    // Follows the chain of abilities from the fish's first one. An id of 0 means
                    // there is no next level, and a fish without a starting ability gets no set at
                    // all.
                    for (int level = 0; ability != 0 && level < levels; ++level) {
                        Set set;
                        set.skill = skill;
                        set.rocket = rocket;
                        set.fish = fish.id;
                        set.level = level;
                        set.abilityId = ability;
                        set.price = fish.purchasePrice;
                        // Each run of a rocket set uses up a rocket, so 200 runs asked for become
                        // 99 there, while the plain sets keep 200.
                        set.runs = rocket ? std::min(runs, kRocketStock) : runs;
                        if (const PlayerRow* row = fishTable ? fishTable->getRow(fish.id) : nullptr)
                            set.startField = row->startFieldLinkId();
                        const auto next = records.nextAbility(ability);
                        // The cost is stored with the level it is paid from, not with the level it
                        // buys; 0 stands for the last level.
                        set.upgradeCost = next ? next->upgradeCost : 0;
                        if (const PlayerAbilityRow* row = abilities ? abilities->getRow(ability) : nullptr) {
                            set.abilityType = row->abilityType();
                            set.ability = std::string(abilityName(row->abilityType())) + " " +
                                          fixed(row->abilityValue(), 2);
                        }
                        // Has to move on before the continue below, or a skipped set would leave
                        // the walk at the same ability.
                        ability = next ? next->id : 0;
                        // Only the abilities that act on carried boosts get rocket sets.
                        if (rocket && !actsOnBoosts(set.abilityType)) continue;
                        // Skill, series, fish and level together make the name unique, so children
                        // running at the same time do not share records, report or log.
                        set.dir = work / (skillTitle(skill) + (rocket ? "-rocket" : "") + "-fish" +
                                          std::to_string(fish.id) + "-level" + std::to_string(level));
                        std::string error;
                        if (!writeStartRecords(engine, set, error)) {
                            std::fprintf(stderr, "tidalo: --balance: %s\n", error.c_str());
                            return 1;
                        }
                        sets.push_back(std::move(set));
                    }
                }
    }
    if (sets.empty()) {
        std::fprintf(stderr, "tidalo: --balance: the fish table has no fish\n");
        return 1;
    }

    // As many sets at once as there are cores, or fewer when TIDALO_BALANCE_JOBS says so.
    size_t jobs = std::max(1u, std::thread::hardware_concurrency());
    // Can lower the number but not raise it above the cores. Text that is not a positive number is
    // ignored.
    if (const char* cap = std::getenv("TIDALO_BALANCE_JOBS"); cap && std::atoi(cap) > 0)
        jobs = std::min(jobs, static_cast<size_t>(std::atoi(cap)));
    size_t next = 0, running = 0;
    bool failed = false;
    // Fills the free places with new children, then waits for one to end before filling again. It
    // goes on after the last start until the running ones are collected.
    while (next < sets.size() || running > 0) {
        while (next < sets.size() && running < jobs) {
            sets[next].pid = spawnSet(program, sets[next]);
            // The set keeps its status of -1 and takes no place among the running ones. The others
            // are still played, and the set is reported again when the results are read.
            if (sets[next].pid < 0) {
                std::fprintf(stderr, "tidalo: --balance could not start a child\n");
                failed = true;
            } else {
                ++running;
            }
            ++next;
        }
        // Nothing is left to wait for if the last children all failed to start.
        if (running == 0) break;
        int status = 0;
        // Waits for whichever child ends first, so one slow set does not hold up the others.
        const pid_t done = ::waitpid(-1, &status, 0);
        if (done < 0) break;
        for (Set& s : sets)
            if (s.pid == done) {
                // A child ended by a signal has no exit code and is recorded as -1, which counts
                // as a failure below.
                s.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                --running;
            }
    }
    for (Set& s : sets) {
        // The report is read only after an exit code of 0, since the file of a failed child may be
        // absent or incomplete. A report without runs is a failure too.
        if (s.status != 0 || !readReport(s) || s.distances.empty()) {
            std::fprintf(stderr, "tidalo: --balance: %s fish %d level %d did not play (status %d; see %s)\n",
                         skillTitle(s.skill).c_str(), s.fish, s.level + 1, s.status,
                         (s.dir / "log.txt").c_str());
            failed = true;
        }
    }

    // Ordered sets remove duplicates and sort, so the columns and colours come in the same order
    // in all four files.
    std::set<std::string> kindSet;
    std::set<int> fieldSet;
    for (const Set& s : sets) {
        // The tables and charts of deaths cover the plain series, so hazards and fields met only
        // with a rocket add no empty columns.
        if (s.rocket) continue;
        for (const auto& [k, n] : s.causes)
            kindSet.insert(k);
        for (const auto& [field, n] : s.fields)
            fieldSet.insert(field);
    }
    const std::vector<std::string> kinds(kindSet.begin(), kindSet.end());
    const std::vector<int> fields(fieldSet.begin(), fieldSet.end());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // Built once the sets have their final contents and place, because it keeps pointers to them.
    const Figures figures(sets, startCoins, reviveCost);
    // Just the file name, since the Markdown file lies in the same folder as the chart it
    // mentions.
    const std::string svgName = fs::path(options.balanceFile + ".svg").filename().string();

    std::string error;
    // All four texts are complete before the first file is written. They are written even when
    // some sets failed, with what the others gave.
    for (const auto& [suffix, text] :
         {std::pair<const char*, std::string>{
              ".md", markdown(figures, sets, kinds, fields, runs, jobs, seconds, svgName)},
          {".csv", csvTable(sets, kinds, fields)},
          {".json", jsonReport(figures, sets, runs)},
          {".svg", charts(figures, kinds, fields)}}) {
        // The suffix is appended and replaces nothing: "out/b.1" becomes "out/b.1.md".
        const fs::path file = options.balanceFile + suffix;
        if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
        if (!engine::writeFileAtomically(file, text, &error)) {
            std::fprintf(stderr, "tidalo: --balance cannot write %s: %s\n", file.c_str(), error.c_str());
            failed = true;
        }
    }
    // The folder stays after a failure because it holds the log of each child, which the messages
    // above point to.
    if (failed) {
        std::fprintf(stderr, "tidalo: --balance kept its work folder %s\n", work.c_str());
        return 1;
    }
    fs::remove_all(work, ec);
    // Each goal counts twice, once per player, so the nine goals make a total of 18.
    int met = 0, total = 0;
    for (const Figures::Goal& g : figures.goals())
        for (bool m : g.met) {
            met += m ? 1 : 0;
            ++total;
        }
    std::printf(
        "tidalo: balance of %zu sets x %d runs in %.1f s, %d of %d goals met: %s.md (.json, .csv, .svg)\n",
        sets.size(), runs, seconds, met, total, options.balanceFile.c_str());
    return 0;
}

} // namespace tidalo::app
