/*
 * Plays the fish at their ability levels in child processes and turns the JSON reports into tables
 * and a chart. runBalance walks the ability chains into a list of Set, writeStartRecords prepares
 * a folder per set, spawnSet starts a child on it and readReport fills the same Set with the
 * results. The records are written one set after another, because the data path and the record
 * manager are shared by the whole process. Later steps hold pointers into the list, so it must not
 * grow once they are taken. A set that does not play still gets its row, but the exit status
 * becomes 1.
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
#include "game/data/database/user_database_manager.h"
#include "game/data/records/record_tables.h"
#include "game/data/records/user_player_db.h"
#include "game/data/tables/game_table_manager.h"

// posix_spawn hands this to the children as their environment. The declaration has to stay outside
// the namespaces, or it would name a different variable.
extern char** environ;

namespace tidalo::app {

namespace {

namespace fs = std::filesystem;

// Used when Options::balanceRuns is 0, which means that --balance-runs was not given.
constexpr int kDefaultRuns = 200;
constexpr uint32_t kSeed = 1; // every set meets the same seas: the sets differ only by fish and level

// One fish at one ability level. The first fields come from the tables, pid and status from
// running the child, the rest from readReport. The vectors run in parallel: index i is the same
// run in distances, seconds, gems, scores and coins.
struct Set {
    int32_t fish = 0;
    int level = 0; // 0: the fish's first ability
    int32_t abilityId = 0;
    std::string ability;     // type and value
    int32_t price = 0;       // the fish's price in coins
    // svgChart takes a 0 here as the mark of the top level.
    int32_t upgradeCost = 0; // coins to the next level (0 at the top)
    fs::path dir;
    // Stays -1 when no child could be started, a value that no finished child's process id can
    // match.
    pid_t pid = -1;
    // Stays -1 when the child was not started and is set to -1 when a signal ended it, so both
    // fail the later test for status 0.
    int status = -1;
    // From the report.
    std::vector<double> distances, seconds;
    // gems and scores are copied from the report; coins are worked out from the score in
    // readReport.
    std::vector<int> gems, scores, coins;
    // Runs counted by hazardKind of their cause, so the counts add up to the number of runs.
    std::map<std::string, int> causes;
    // Deaths counted by field number. They come from a separate list in the report, so their sum
    // need not equal the number of runs.
    std::map<int, int> fields;
};

// The text ends up in the reports. An ability without a case here shows as "None", so a new one
// needs its own line.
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

// The hazard kind of a death cause ("Obstacle_BlowFish" → "BlowFish", a poisoned death counts
// as "Poison").
std::string hazardKind(const std::string& cause) {
    // rfind from position 0 can match only at the start, which makes this a prefix test. It has to
    // come before the cut at the underscore: "Poison:Obstacle_BlowFish" would otherwise count as
    // "BlowFish".
    if (cause.rfind("Poison:", 0) == 0) return "Poison";
    // Only the first underscore cuts, so "A_B_C" gives "B_C". A cause without one is kept whole,
    // and an empty one becomes "Unknown".
    const size_t underscore = cause.find('_');
    return underscore == std::string::npos ? (cause.empty() ? "Unknown" : cause)
                                           : cause.substr(underscore + 1);
}

// Linear interpolation between the two nearest sorted values. For 10, 20, 30, 40 and q = 0.25 the
// position is 0.25 * 3 = 0.75, so the result is 10 + 10 * 0.75 = 17.5. The vector is taken by
// value because it is sorted here, while the caller's run order must survive for the chart.
double quantile(std::vector<double> v, double q) {
    // Also keeps size() - 1 below from wrapping around to a huge number.
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const double at = q * static_cast<double>(v.size() - 1);
    const size_t i = static_cast<size_t>(at);
    const double f = at - static_cast<double>(i);
    // At q = 1, or with a single value, there is no right neighbour and the last value itself is
    // the answer.
    return i + 1 < v.size() ? v[i] + (v[i + 1] - v[i]) * f : v[i];
}

// Sums in double, so many large int scores cannot overflow. An empty vector gives 0, which
// runsToEarn then shows as "-".
template <class T> double mean(const std::vector<T>& v) {
    if (v.empty()) return 0;
    double s = 0;
    for (T x : v)
        s += static_cast<double>(x);
    return s / static_cast<double>(v.size());
}

// Total gems over total minutes, so long runs weigh more than short ones. With 10 gems in 60 s and
// 10 in 30 s this gives 20 / 1.5 = 13.3, where the mean of the two rates would give 15. It relies
// on gems and seconds having the same length.
double gemsPerMinute(const Set& s) {
    double gems = 0, minutes = 0;
    for (size_t i = 0; i < s.gems.size(); ++i) {
        gems += s.gems[i];
        minutes += s.seconds[i] / 60.0;
    }
    return minutes > 0 ? gems / minutes : 0;
}

// Runs of this set needed to earn `price` coins (0 for a free one; "-" when it earns none).
std::string runsToEarn(const Set& s, int32_t price) {
    if (price <= 0) return "0";
    // A set that did not play has no coins, so its mean is 0 and the next line answers before the
    // division.
    const double perRun = mean(s.coins);
    if (perRun <= 0) return "-";
    // Rounded up, because a part of a run earns nothing: 1000 coins at 30 per run take 33.3 and so
    // 34 runs.
    return std::to_string(static_cast<long>(std::ceil(static_cast<double>(price) / perRun)));
}

// Rounds to the given number of decimals; text beyond 63 characters would be cut off.
std::string fixed(double v, int digits = 1) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", digits, v);
    return buf;
}

// Writes the records of a player who owns `set.fish`, has it equipped and upgraded to its level,
// into the set's folder.
bool writeStartRecords(engine::Engine& engine, const Set& set, std::string& error) {
    std::error_code ec;
    const fs::path data = set.dir / "data";
    // Makes the set's own folder as well, where spawnSet later puts log.txt and the child its
    // report.json.
    fs::create_directories(data, ec);
    if (ec) {
        error = "cannot make " + data.string() + ": " + ec.message();
        return false;
    }
    // The path holds for the whole process, so it is switched before the preferences are reloaded
    // and the records opened; otherwise this set would work on the folder of the one before.
    engine::Platform::setPersistentDataPath(data);
    engine::Preferences::instance().reload();
    UserDatabaseManager* manager = UserDatabaseManager::instance();
    manager->initialize();
    auto* players = manager->getDB<UserPlayerDB>(manager->getDBName(eDB::Player));
    if (!players) {
        error = "no player record";
        return false;
    }
    // The fish has to be owned before it is equipped and upgraded. One upgrade per level follows:
    // level 0 keeps the first ability, level 2 takes two steps.
    players->acquire(set.fish);
    players->equip(set.fish);
    for (int i = 0; i < set.level; ++i)
        players->upgradeAbility(set.fish);
    // Compares the outcome with the ability id found by walking the tables, so an upgrade that did
    // not take effect is noticed here rather than as odd figures in the report. It is read before
    // the manager that players came from is destroyed.
    const bool right = players->getAbilityId(set.fish) == set.abilityId && players->curPlayerId() == set.fish;
    manager->saveAllDB();
    // The manager is destroyed and one frame is stepped, so the next call starts from a new
    // manager instead of this fish's records.
    engine::GameObject::destroy(&manager->gameObject());
    engine.step(1.0 / 60);
    if (!right) error = "the records of fish " + std::to_string(set.fish) + " could not be set up";
    return right;
}

// Starts this program on the set's folder and returns at once with the process id, or -1 when it
// could not start. The caller has to collect the child with waitpid.
pid_t spawnSet(const fs::path& program, const Set& set, int runs) {
    // The first entry becomes argv[0]. The ghost and the ads are switched off, and the seed is the
    // same for all sets.
    std::vector<std::string> args = {program.string(), "--headless",
                                     "--autoplay",     std::to_string(runs),
                                     "--seed",         std::to_string(kSeed),
                                     "--data-dir",     (set.dir / "data").string(),
                                     "--report",       (set.dir / "report.json").string(),
                                     "--log-level",    "error",
                                     "--no-ghost",     "--no-ads"};
    // These pointers lead into the strings of args, so args must stay alive and unchanged until
    // posix_spawn has returned.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    // posix_spawn finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child gets no terminal input, so children running side by side cannot compete for it.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, (set.dir / "log.txt").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The actions run in the order they were added. This one has to follow the opening of log.txt,
    // so that errors land in the same file as normal output.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = -1;
    // posix_spawn returns an error number instead of setting errno, and pid has no defined value
    // after a failure, hence the reset to -1.
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Appends to the set's vectors and counts, so it may run only once per set. False when the report
// is missing, is not a JSON object or has no "runs"; a missing key within a run counts as 0 or as
// an empty cause.
bool readReport(Set& set) {
    const auto text = engine::readFile(set.dir / "report.json");
    if (!text) return false;
    // The last argument turns a syntax error into a discarded value instead of an exception, and
    // the is_object test then rejects it.
    const auto report = nlohmann::json::parse(*text, nullptr, false);
    if (!report.is_object() || !report.contains("runs")) return false;
    for (const auto& run : report["runs"]) {
        // Kept apart because the report shows the plain score, while the coins come from the sum.
        // With 1230 + 5 a tenth is 123.5, which makes 124 coins; 1230 alone gives 123, the 1e-9
        // being a margin for floating-point residue.
        const int score = run.value("score", 0), extra = run.value("extraScore", 0);
        set.distances.push_back(run.value("distance", 0.0));
        set.seconds.push_back(run.value("seconds", 0.0));
        set.gems.push_back(run.value("gem", 0));
        set.scores.push_back(score);
        // The result window grants a tenth of the total score, rounded up.
        set.coins.push_back(static_cast<int>(std::ceil(static_cast<double>(score + extra) * 0.1 - 1e-9)));
        set.causes[hazardKind(run.value("cause", std::string()))]++;
    }
    // The list is optional: without it the report still counts and the field columns show 0 for
    // this set.
    if (report.contains("deaths"))
        for (const auto& death : report["deaths"])
            set.fields[death.value("field", 0)]++;
    return true;
}

// Builds the picture as text, back to front: background, grid, axes, then for each fish its price
// line, curves and legend entry. firstLevels has to point to the level 0 entries of the same sets.
std::string svgChart(const std::vector<Set>& sets, const std::vector<Set*>& firstLevels) {
    // Cumulative coins over the runs of each fish at its first and at its top level, with the
    // fish prices as dashed lines.
    const double width = 900, height = 520, left = 70, right = 200, top = 40, bottom = 50;
    // 900 - 70 - 200 leaves 630 pixels across and 520 - 40 - 50 leaves 430 down. The wide right
    // margin holds the legend.
    const double plotW = width - left - right, plotH = height - top - bottom;
    // The runs are measured, then projected at their mean rate as far as the dearest fish takes the
    // slowest first-level fish (at most 5000 runs).
    size_t measured = 1;
    int32_t dearest = 0;
    double slowest = 0;
    for (const Set& s : sets)
        measured = std::max(measured, s.coins.size());
    for (const Set* s : firstLevels) {
        dearest = std::max(dearest, s->price);
        const double rate = mean(s->coins);
        // A slowest of 0 means that none was found yet. Fish that earn nothing are passed over, as
        // no number of runs would take them to a price.
        if (rate > 0 && (slowest == 0 || rate < slowest)) slowest = rate;
    }
    double maxRuns = static_cast<double>(measured);
    if (slowest > 0) maxRuns = std::clamp(std::ceil(dearest / slowest), maxRuns, 5000.0);
    // Leaves 5 % of room above the dearest price, so a price of 1000 gives at least 1050. The 1.0
    // keeps y() from dividing by zero when nothing costs or earns a coin.
    const double maxCoins = std::max({1.0, static_cast<double>(dearest) * 1.05, slowest * maxRuns});
    const char* colours[] = {"#4e79a7", "#f28e2b", "#e15759", "#76b7b2",
                             "#59a14f", "#edc948", "#b07aa1", "#9c755f"};
    auto x = [&](double run) { return left + plotW * std::min(run, maxRuns) / maxRuns; };
    // SVG counts y downwards, so the share is turned round: 0 coins lie at 470, the bottom of the
    // plot, and maxCoins at 40.
    auto y = [&](double coins) { return top + plotH * (1 - coins / maxCoins); };
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + fixed(width, 0) +
                      "\" height=\"" + fixed(height, 0) + "\" font-family=\"sans-serif\" font-size=\"12\">\n";
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
    svg += "<text x=\"" + fixed(left, 0) +
           "\" y=\"24\" font-size=\"15\">Coins over runs: " + std::to_string(measured) +
           " measured, then projected (pale); solid first level, dashed top level; " +
           "dotted: fish prices</text>\n";
    // Axes and grid.
    for (int i = 0; i <= 5; ++i) {
        const double c = maxCoins * i / 5, yy = y(c);
        svg += "<line x1=\"" + fixed(left) + "\" y1=\"" + fixed(yy) + "\" x2=\"" + fixed(left + plotW) +
               "\" y2=\"" + fixed(yy) + "\" stroke=\"#e0e0e0\"/>\n";
        svg += "<text x=\"" + fixed(left - 8) + "\" y=\"" + fixed(yy + 4) + "\" text-anchor=\"end\">" +
               fixed(c, 0) + "</text>\n";
    }
    for (int i = 0; i <= 4; ++i) {
        const double r = maxRuns * i / 4, xx = x(r);
        svg += "<text x=\"" + fixed(xx) + "\" y=\"" + fixed(top + plotH + 18) + "\" text-anchor=\"middle\">" +
               fixed(r, 0) + "</text>\n";
    }
    svg += "<line x1=\"" + fixed(left) + "\" y1=\"" + fixed(top + plotH) + "\" x2=\"" + fixed(left + plotW) +
           "\" y2=\"" + fixed(top + plotH) + "\" stroke=\"#333\"/>\n";
    svg += "<line x1=\"" + fixed(left) + "\" y1=\"" + fixed(top) + "\" x2=\"" + fixed(left) + "\" y2=\"" +
           fixed(top + plotH) + "\" stroke=\"#333\"/>\n";
    svg += "<text x=\"" + fixed(left + plotW / 2) + "\" y=\"" + fixed(height - 12) +
           "\" text-anchor=\"middle\">runs</text>\n";
    svg += "<text x=\"16\" y=\"" + fixed(top + plotH / 2) + "\" transform=\"rotate(-90 16 " +
           fixed(top + plotH / 2) + ")\" text-anchor=\"middle\">coins</text>\n";
    size_t colour = 0;
    double legendY = top + 10;
    for (const Set* first : firstLevels) {
        // The colours start again after eight fish.
        const char* c = colours[colour++ % 8];
        // The fish's price.
        if (first->price > 0 && first->price <= maxCoins) {
            svg += "<line x1=\"" + fixed(left) + "\" y1=\"" + fixed(y(first->price)) + "\" x2=\"" +
                   fixed(left + plotW) + "\" y2=\"" + fixed(y(first->price)) + "\" stroke=\"" + c +
                   "\" stroke-dasharray=\"2 4\" stroke-opacity=\"0.6\"/>\n";
        }
        for (const Set& s : sets) {
            if (s.fish != first->fish) continue;
            const bool topLevel = s.upgradeCost == 0;
            // Only the first and the top level are drawn. A fish with a single ability is both at
            // once and gets one curve, solid because its level is 0.
            if (s.level != 0 && !topLevel) continue;
            std::string points = fixed(x(0)) + "," + fixed(y(0));
            double sum = 0;
            for (size_t i = 0; i < s.coins.size(); ++i) {
                sum += s.coins[i];
                points += ' ';
                // The coins of run i are in hand only after it, so they are drawn at i + 1; the
                // curve itself begins at 0 runs and 0 coins.
                points += fixed(x(static_cast<double>(i + 1)));
                points += ',';
                points += fixed(y(sum));
            }
            const std::string dash = s.level != 0 ? " stroke-dasharray=\"6 4\"" : "";
            svg += std::string("<polyline fill=\"none\" stroke=\"") + c + "\" stroke-width=\"2\"" + dash +
                   " points=\"" + points + "\"/>\n";
            const double n = static_cast<double>(s.coins.size());
            if (n < maxRuns) {
                // The pale line goes on at the mean rate and stops at the top edge if it gets
                // there first. With 200 runs, 4000 coins, 20 per run, maxRuns 500 and maxCoins
                // 8000, the full length would reach 10000, so it ends at 8000 after 200 + 4000 /
                // 20 = 400 runs.
                const double end = std::min(maxCoins, sum + mean(s.coins) * (maxRuns - n));
                const double endRun = mean(s.coins) > 0 ? n + (end - sum) / mean(s.coins) : maxRuns;
                svg += std::string("<line x1=\"") + fixed(x(n)) + "\" y1=\"" + fixed(y(sum)) + "\" x2=\"" +
                       fixed(x(endRun)) + "\" y2=\"" + fixed(y(end)) + "\" stroke=\"" + c +
                       "\" stroke-width=\"2\" stroke-opacity=\"0.4\"" + dash + "/>\n";
            }
        }
        svg += std::string("<rect x=\"") + fixed(left + plotW + 16) + "\" y=\"" + fixed(legendY - 9) +
               "\" width=\"12\" height=\"12\" fill=\"" + c + "\"/>\n";
        svg += "<text x=\"" + fixed(left + plotW + 34) + "\" y=\"" + fixed(legendY + 1) + "\">fish " +
               std::to_string(first->fish) + " (price " + std::to_string(first->price) + ")</text>\n";
        legendY += 20;
    }
    svg += "</svg>\n";
    return svg;
}

} // namespace

int runBalance(const Options& options) {
    const auto started = std::chrono::steady_clock::now();
    const int runs = options.balanceRuns > 0 ? options.balanceRuns : kDefaultRuns;
    std::error_code ec;
    // The link leads to the running program itself, so the children are the same build wherever
    // the command was started from. It exists on Linux only.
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
    {
        // This engine serves only to read the tables and write the records. The block ends its
        // life before the first child starts.
        engine::Engine engine;
        GameTableManager& tables = GameTableManager::instance();
        if (!tables.isLoaded()) tables.loadAllSync();
        const PlayerAbilityTable* abilities = tables.playerAbilityTable();
        const RecordTables& records = RecordTables::current();
        for (const RecordTables::Player& fish : records.players()) {
            int32_t ability = fish.startAbilityLinkId;
            // Follows the chain from the start ability through nextAbility until there is no next
            // one. The limit of 64 ends the walk if a chain should lead back into itself. A fish
            // whose start ability is 0 adds no set.
            for (int level = 0; ability != 0 && level < 64; ++level) {
                Set set;
                set.fish = fish.id;
                set.level = level;
                set.abilityId = ability;
                set.price = fish.purchasePrice;
                const auto next = records.nextAbility(ability);
                // The price of an upgrade stands with the ability it leads to, so it is read from
                // the next one.
                set.upgradeCost = next ? next->upgradeCost : 0;
                if (const PlayerAbilityRow* row = abilities ? abilities->getRow(ability) : nullptr)
                    set.ability =
                        std::string(abilityName(row->abilityType())) + " " + fixed(row->abilityValue(), 2);
                // Folder names count levels from 0, while messages and reports show level + 1:
                // fish3-level0 is level 1 in the tables.
                set.dir = work / ("fish" + std::to_string(fish.id) + "-level" + std::to_string(level));
                std::string error;
                // Ends the whole command before any child has been started, since a comparison
                // with a fish missing would mislead.
                if (!writeStartRecords(engine, set, error)) {
                    std::fprintf(stderr, "tidalo: --balance: %s\n", error.c_str());
                    return 1;
                }
                sets.push_back(std::move(set));
                ability = next ? next->id : 0;
            }
        }
    }
    if (sets.empty()) {
        std::fprintf(stderr, "tidalo: --balance: the fish table has no fish\n");
        return 1;
    }

    // As many sets at once as there are cores.
    const size_t jobs = std::max(1u, std::thread::hardware_concurrency());
    // Sets before next have had their start attempted; running counts the children not yet
    // collected.
    size_t next = 0, running = 0;
    bool failed = false;
    // Fills the free places, then waits for one child to end. Ten sets on four cores start four
    // children, and the fifth starts when the first of those is done.
    while (next < sets.size() || running > 0) {
        while (next < sets.size() && running < jobs) {
            sets[next].pid = spawnSet(program, sets[next], runs);
            if (sets[next].pid < 0) {
                std::fprintf(stderr, "tidalo: --balance could not start a child\n");
                failed = true;
            } else {
                ++running;
            }
            ++next;
        }
        // With the last starts failed there is no child left to wait for.
        if (running == 0) break;
        int status = 0;
        // Waits for whichever child ends first; its process id leads back to the set.
        const pid_t done = ::waitpid(-1, &status, 0);
        if (done < 0) break;
        for (Set& s : sets)
            if (s.pid == done) {
                s.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                --running;
            }
    }
    for (Set& s : sets) {
        // The order matters: the report is read only after a clean exit, and readReport fills the
        // set as part of this test. A report without a single run counts as a failure too.
        if (s.status != 0 || !readReport(s) || s.distances.empty()) {
            std::fprintf(stderr, "tidalo: --balance: fish %d level %d did not play (status %d; see %s)\n",
                         s.fish, s.level + 1, s.status, (s.dir / "log.txt").c_str());
            failed = true;
        }
    }

    // Gathers the kinds and fields of all sets first, so that the rows share the same columns even
    // where a set has no such death. std::set also keeps the columns sorted.
    std::set<std::string> kinds;
    std::set<int> fields;
    // These pointers lead into sets and are used until the chart is drawn; adding to or sorting
    // sets after this would break them.
    std::vector<Set*> firstLevels;
    for (Set& s : sets) {
        for (const auto& [k, n] : s.causes)
            kinds.insert(k);
        for (const auto& [f, n] : s.fields)
            fields.insert(f);
        if (s.level == 0) firstLevels.push_back(&s);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    // CSV: one row per fish and level.
    std::string csv =
        "fish,level,ability_id,ability,runs,distance_q1,distance_median,distance_q3,gems_per_minute,"
        "score_mean,coins_per_run,next_level_cost,runs_to_next_level";
    for (const Set* f : firstLevels)
        csv += ",runs_to_afford_fish" + std::to_string(f->fish);
    for (const std::string& k : kinds)
        csv += ",deaths_" + k;
    for (int f : fields)
        csv += ",deaths_field" + std::to_string(f);
    csv += "\n";
    // The cells follow the header's order: the fixed columns, then the affordable fish, the hazard
    // kinds and the fields. A column added in one place has to be added in the other.
    for (const Set& s : sets) {
        csv += std::to_string(s.fish) + "," + std::to_string(s.level + 1) + "," +
               std::to_string(s.abilityId) + "," + s.ability + "," + std::to_string(s.distances.size()) +
               "," + fixed(quantile(s.distances, 0.25)) + "," + fixed(quantile(s.distances, 0.5)) + "," +
               fixed(quantile(s.distances, 0.75)) + "," + fixed(gemsPerMinute(s), 2) + "," +
               fixed(mean(s.scores)) + "," + fixed(mean(s.coins), 2) + "," + std::to_string(s.upgradeCost) +
               "," + (s.upgradeCost ? runsToEarn(s, s.upgradeCost) : "0");
        // A fish's own price is passed as 0, so its column reads "0" because it is already owned.
        for (const Set* f : firstLevels)
            csv += "," + runsToEarn(s, f->fish == s.fish ? 0 : f->price);
        for (const std::string& k : kinds) {
            auto it = s.causes.find(k);
            csv += "," + std::to_string(it == s.causes.end() ? 0 : it->second);
        }
        for (int f : fields) {
            auto it = s.fields.find(f);
            csv += "," + std::to_string(it == s.fields.end() ? 0 : it->second);
        }
        csv += "\n";
    }

    // Markdown: the same figures, in three tables.
    std::string md =
        "# Balance report\n\n" + std::to_string(runs) + " runs of the built-in player per fish and " +
        "ability level, seed " + std::to_string(kSeed) + " for every set (all sets meet the same seas), " +
        std::to_string(sets.size()) + " sets on " + std::to_string(jobs) + " cores in " + fixed(seconds, 1) +
        " s. Coins per run are what the result window grants (a tenth of score + extra score, "
        "rounded up), without the advertisement bonus; the bot declines revives.\n\n";
    md += "| fish | level | ability | distance Q1 | median | Q3 | gems/min | score | coins/run | next level "
          "| runs to "
          "it |\n| ---: | ---: | --- | ---: | ---: | ---: | ---: | ---: | ---: | ---: | ---: |\n";
    for (const Set& s : sets)
        md += "| " + std::to_string(s.fish) + " | " + std::to_string(s.level + 1) + " | " + s.ability +
              " | " + fixed(quantile(s.distances, 0.25)) + " | " + fixed(quantile(s.distances, 0.5)) + " | " +
              fixed(quantile(s.distances, 0.75)) + " | " + fixed(gemsPerMinute(s), 2) + " | " +
              fixed(mean(s.scores)) + " | " + fixed(mean(s.coins), 2) + " | " +
              (s.upgradeCost ? std::to_string(s.upgradeCost) : "top") + " | " +
              (s.upgradeCost ? runsToEarn(s, s.upgradeCost) : "-") + " |\n";
    md += "\n## Runs needed to afford each fish\n\nAt the coins per run of the fish and level of the "
          "row.\n\n| fish | "
          "level |";
    // Built alongside the header cells, because a Markdown table needs as many cells in this line
    // as in the header.
    std::string rule = "| ---: | ---: |";
    for (const Set* f : firstLevels) {
        md += " fish " + std::to_string(f->fish) + " (" + std::to_string(f->price) + ") |";
        rule += " ---: |";
    }
    md += "\n" + rule + "\n";
    for (const Set& s : sets) {
        md += "| " + std::to_string(s.fish) + " | " + std::to_string(s.level + 1) + " |";
        for (const Set* f : firstLevels)
            md += " " + (f->fish == s.fish ? std::string("owned") : runsToEarn(s, f->price)) + " |";
        md += "\n";
    }
    md += "\n## Causes of death\n\nBy hazard kind (a poisoned death counts as Poison) and by playable "
          "field.\n\n| "
          "fish | level |";
    rule = "| ---: | ---: |";
    for (const std::string& k : kinds) {
        md += " " + k + " |";
        rule += " ---: |";
    }
    for (int f : fields) {
        md += " field " + std::to_string(f) + " |";
        rule += " ---: |";
    }
    md += "\n" + rule + "\n";
    for (const Set& s : sets) {
        md += "| " + std::to_string(s.fish) + " | " + std::to_string(s.level + 1) + " |";
        for (const std::string& k : kinds) {
            auto it = s.causes.find(k);
            md += " " + std::to_string(it == s.causes.end() ? 0 : it->second) + " |";
        }
        for (int f : fields) {
            auto it = s.fields.find(f);
            md += " " + std::to_string(it == s.fields.end() ? 0 : it->second) + " |";
        }
        md += "\n";
    }
    // Names the chart without its folder, as it is written next to this report.
    md += "\nThe coin curve: `" + fs::path(options.balanceFile + ".svg").filename().string() + "`.\n";

    std::string error;
    // The suffix is added to the name and replaces nothing: out.v1 becomes out.v1.md. A file that
    // cannot be written does not keep the others from being tried.
    for (const auto& [suffix, text] : {std::pair<const char*, std::string>{".md", md},
                                       {".csv", csv},
                                       {".svg", svgChart(sets, firstLevels)}}) {
        const fs::path file = options.balanceFile + suffix;
        // An error here is not examined by itself, because the write that follows then fails and
        // is reported.
        if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
        if (!engine::writeFileAtomically(file, text, &error)) {
            std::fprintf(stderr, "tidalo: --balance cannot write %s: %s\n", file.c_str(), error.c_str());
            failed = true;
        }
    }
    if (failed) {
        // The folder is left in place because the children's logs and reports in it tell what went
        // wrong.
        std::fprintf(stderr, "tidalo: --balance kept its work folder %s\n", work.c_str());
        return 1;
    }
    // With the error code it does not throw, and leftovers do not change the exit status.
    fs::remove_all(work, ec);
    std::printf("tidalo: balance of %zu sets x %d runs in %.1f s: %s.md, .csv, .svg\n", sets.size(), runs,
                seconds, options.balanceFile.c_str());
    return 0;
}

} // namespace tidalo::app
