// Speed work must not change the game: seeded sessions of the built game give the run lines they
// always gave, and drawing (or not drawing) a session changes nothing the game reads.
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

#include "tests/support/temp_folder.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

using testsupport::readFile;

// The stdout lines that start with "run ".
std::string runLines(const std::string& out) {
    std::istringstream in(out);
    std::string lines;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("run ", 0) == 0) lines += line + "\n";
    return lines;
}

struct SimulationIdentityTest : ::testing::Test {
    testsupport::TempFolder dir{"identity-test"};

    // Plays a seeded session of the built-in player in a fresh data folder; its stdout.
    std::string play(const std::string& name, std::vector<std::string> args) {
        const fs::path data = dir / name;
        fs::create_directories(data);
        for (const char* a : {"--autoplay-spend", "--data-dir"})
            args.emplace_back(a);
        args.push_back(data.string());
        args.emplace_back("--record");
        args.push_back((data / "session.replay").string());
        std::string program = TIDALO_GAME_BINARY;
        std::vector<char*> argv{program.data()};
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        const fs::path out = dir / (name + ".out");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        pid_t pid = -1;
        if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        int status = 0;
        EXPECT_TRUE(pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
                    WEXITSTATUS(status) == 0)
            << name;
        return readFile(out);
    }
};

} // namespace

// The first runs of seeded sessions on the shipped tables. The speed work left them byte for byte
// as they were; a change of the design data records them again.
TEST_F(SimulationIdentityTest, SeededSessionsPlayTheRecordedRuns) {
    for (const char* seed : {"1", "2"}) {
        const std::string expected = readFile(fs::path(TIDALO_SOURCE_DIR) / "tests/app/fixtures" /
                                              (std::string("runlines_seed") + seed + "_first5.txt"));
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(
            runLines(play(std::string("seed") + seed, {"--headless", "--autoplay", "5", "--seed", seed})),
            expected)
            << "seed " << seed;
    }
}

// Headless sessions skip the purely visual behaviours; a drawn session steps them. Both play the
// same runs, so nothing the game reads depends on them.
TEST_F(SimulationIdentityTest, AHeadlessAndADrawnSessionOfOneSeedPlayTheSameRuns) {
    const std::string headless = runLines(play("headless", {"--headless", "--autoplay", "1", "--seed", "3"}));
    const std::string drawn =
        runLines(play("offscreen", {"--offscreen", "--size", "90x160", "--autoplay", "1", "--seed", "3"}));
    ASSERT_FALSE(headless.empty());
    EXPECT_EQ(drawn, headless);
}
