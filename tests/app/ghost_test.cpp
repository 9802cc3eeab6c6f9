// The ghost of the best run, as the program keeps and shows it between sessions.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

// Plays a chain of headless sessions with the built-in player and compares their reports to show
// that the ghost is kept, is shown, and does not influence a run. The first session fills a data
// folder, which is copied before a second session uses it; the copies then play the same seed with
// the ghost switched off, removed or damaged. Every session writes the same report and log file,
// so a report is parsed at once and log() speaks only of the latest session.
extern char** environ;

namespace {

namespace fs = std::filesystem;

struct GhostTest : ::testing::Test {
    testsupport::TempFolder dir{"ghost-test"};
    // Runs the built-in player headless in `data` and returns the report.
    nlohmann::json play(const std::string& data, const std::string& runs, const std::string& seed,
                        std::vector<std::string> extra = {}) {
        std::vector<std::string> args{TIDALO_GAME_BINARY, "--headless",
                                      "--autoplay",       runs,
                                      "--seed",           seed,
                                      "--data-dir",       (dir / data).string(),
                                      "--report",         (dir / "r.json").string(),
                                      "--log-level",      "warn"};
        // Extra options must be added before the pointers below are taken, since growing the
        // vector can move its strings.
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, (dir / "out.txt").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // File actions run in the order they were added: stdout is opened first, then stderr is
        // made a duplicate of it, so both share one file and one write position.
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        pid_t pid = -1;
        EXPECT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        int status = 0;
        EXPECT_EQ(::waitpid(pid, &status, 0), pid);
        // Holds for every session, so a missing or damaged track must not change the exit status.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        std::ifstream in(dir / "r.json");
        return nlohmann::json::parse(in, nullptr, false);
    }
    std::string log() const { return dir.read("out.txt"); }
};

TEST_F(GhostTest, TheBestRunIsKeptAndSwimsInTheNextSessionWithoutChangingIt) {
    const nlohmann::json first = play("data", "2", "3");
    ASSERT_EQ(first["runs"].size(), 2u);
    ASSERT_EQ(first["ghosts"].size(), 2u);
    EXPECT_TRUE(first["ghosts"][0]["ghostDistance"].is_null()) << "no ghost before the first run";
    EXPECT_TRUE(first["ghosts"][0]["kept"].get<bool>());
    const double best =
        std::max(first["runs"][0]["distance"].get<double>(), first["runs"][1]["distance"].get<double>());
    // The second run swims against the first one's track, the only run finished by then.
    EXPECT_EQ(first["ghosts"][1]["ghostDistance"].get<double>(), first["runs"][0]["distance"].get<double>());
    const fs::path ghost = dir / "data" / "Ghost_1.trk";
    ASSERT_TRUE(fs::exists(ghost));
    EXPECT_LT(fs::file_size(ghost), 400u * 1024u);
    // Copied before the next session can alter the folder, so all four later sessions start from
    // the same records. Without the recursive option, fs::copy takes the folder's files but no
    // subfolders.
    for (const char* copy : {"none", "gone", "broken"})
        fs::copy(dir / "data", dir / copy);
    fs::remove(dir / "gone" / "Ghost_1.trk");
    std::ofstream(dir / "broken" / "Ghost_1.trk", std::ios::trunc) << "TGHO not a track";

    const nlohmann::json second = play("data", "1", "5");
    ASSERT_EQ(second["ghosts"].size(), 1u);
    EXPECT_EQ(second["ghosts"][0]["ghostDistance"].get<double>(), best);
    EXPECT_GT(second["ghosts"][0]["ghostFrames"].get<int>(), 60) << "the ghost swam beside the run";

    // Switched off, taken away or damaged: the same run, no ghost, and the game goes on.
    const nlohmann::json off = play("none", "1", "5", {"--no-ghost"});
    EXPECT_EQ(off["runs"], second["runs"]);
    // Switched off, the report has no `ghosts` entry at all; with a lost or damaged track the
    // entry stays and its distance is null.
    EXPECT_FALSE(off.contains("ghosts"));
    EXPECT_EQ(fs::file_size(dir / "none" / "Ghost_1.trk"), fs::file_size(ghost))
        << "--no-ghost keeps the file";
    const nlohmann::json gone = play("gone", "1", "5");
    EXPECT_EQ(gone["runs"], second["runs"]);
    EXPECT_TRUE(gone["ghosts"][0]["ghostDistance"].is_null());
    const nlohmann::json broken = play("broken", "1", "5");
    EXPECT_EQ(broken["runs"], second["runs"]);
    EXPECT_TRUE(broken["ghosts"][0]["ghostDistance"].is_null());
    // Has to follow the session in "broken" directly, as another play() would overwrite the log.
    EXPECT_NE(log().find("is not a track of fish 1"), std::string::npos) << log();
}

} // namespace
