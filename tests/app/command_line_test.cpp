// The program as scripts see it: argument vectors in, exit status and messages out. Every case
// runs the built game binary as a child process, without a shell.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/options.h"
#include "engine/platform.h"
#include "tests/support/temp_folder.h"

// Runs the built game with posix_spawn and checks what a script would see: exit status, stdout,
// stderr and the files left behind. A test makes a scratch folder, expands `{dir}` in its
// arguments, starts the child with both streams redirected into that folder, reaps it, and only
// then reads the streams back. The stream files have fixed names and are truncated at each start,
// so one scratch folder serves one child at a time. Simple cases are rows of a table run by one
// parameterized test; sessions that need prepared files, symlinks or signals have tests of their
// own.
extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int status = -1; // the exit status, or -1 when the program did not exit normally
    std::string out;
    std::string err;
};

// A folder of its own for each case.
struct Scratch {
    testsupport::TempFolder dir{"cli"};
};

// Starts the game with `args`; both output streams go to files of the scratch folder.
pid_t spawnGame(const std::vector<std::string>& args, const fs::path& dir) {
    // argv holds raw pointers into `program` and `copies`, so both must stay alive and unresized
    // until posix_spawn returns.
    std::vector<char*> argv;
    std::string program = TIDALO_GAME_BINARY;
    argv.push_back(program.data());
    // posix_spawn takes `char*`, not `const char*`, so the arguments are copied into strings whose
    // buffers are writable.
    std::vector<std::string> copies = args;
    for (std::string& a : copies)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Without this the child would inherit the test runner's stdin; now a read ends at once.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // The temporary path dies at the end of this statement, which is allowed because addopen
    // copies the string.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, (dir / "stdout.txt").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (dir / "stderr.txt").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    // posix_spawn reports failure through its return value and may leave pid unspecified, so it is
    // set back to -1, which finish() turns into status -1.
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

std::string readAll(const fs::path& file) {
    return testsupport::readFile(file);
}

// Blocks until the child ends, with no time limit, so it suits only sessions that end by
// themselves; finishWithin() is for the others. Reading comes after waitpid because the output is
// complete only once the child is gone.
Outcome finish(pid_t pid, const fs::path& dir) {
    Outcome o;
    int status = 0;
    // The `pid > 0` check matters: waitpid(-1) would wait for any child of the test process. A
    // child ended by a signal fails WIFEXITED and keeps status -1.
    if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) o.status = WEXITSTATUS(status);
    o.out = readAll(dir / "stdout.txt");
    o.err = readAll(dir / "stderr.txt");
    return o;
}

// `{dir}` in an argument stands for the case's scratch folder.
std::vector<std::string> expand(const std::vector<std::string>& args, const fs::path& dir) {
    std::vector<std::string> out;
    for (std::string a : args) {
        // Searches again from the start after each replacement, so a string may hold several
        // marks, as the five-file message in the table does. With the folder /tmp/x, `{dir}/data`
        // becomes /tmp/x/data. The folder's own path must not contain `{dir}`, or the loop would
        // not end.
        for (size_t at; (at = a.find("{dir}")) != std::string::npos;)
            a.replace(at, 5, dir.string());
        out.push_back(a);
    }
    return out;
}

// Rows fill these fields by position, and the last three have the same type, so the compiler does
// not notice when two of them are swapped.
struct Case {
    const char* name;
    std::vector<std::string> args;
    int status;
    const char* inErr;    // text the error output must hold ("" for none)
    const char* notInErr; // text it must not hold ("" for none)
    const char* reportAt; // a report that must exist afterwards ("" for none)
};

// A regular file stands where the data folder or the report's folder should be.
constexpr const char* kFileNotFolder = "{dir}/plain-file";

// The expected statuses form a scheme: 0 for success, 1 when a requested output cannot be written,
// 2 when the command line or its replay is refused, 3 when saves could not be written. Status 3
// still comes with a report, hence the `reportAt` of DataFolderIsAFile. /dev/zero never reaches an
// end, so the game has to refuse it before reading it whole; /dev/full accepts an open but fails
// writes with "no space left".
const Case kCases[] = {
    {"Help", {"--help"}, 0, "", "", ""},
    {"EmptyReport", {"--headless", "--report", ""}, 2, "tidalo: --report needs a file name", "", ""},
    {"EmptyDataDir", {"--headless", "--data-dir", ""}, 2, "tidalo: --data-dir needs a folder", "", ""},
    {"UnknownOption", {"--bogus"}, 2, "tidalo: unknown option '--bogus'\nusage:", "", ""},
    {"MissingValue", {"--headless", "--seconds"}, 2, "tidalo: --seconds needs a value", "", ""},
    {"BadLogLevel", {"--log-level", "loud"}, 2, "--log-level takes", "", ""},
    {"ReviveAlone", {"--revive"}, 2, "--revive goes with --autoplay", "", ""},
    {"CleanRun",
     {"--headless", "--seconds", "1", "--data-dir", "{dir}/data", "--report", "{dir}/new/folders/r.json"},
     0,
     "",
     "null",
     "{dir}/new/folders/r.json"},
    {"QuietAtWarn",
     {"--headless", "--seconds", "1", "--data-dir", "{dir}/data", "--log-level", "warn"},
     0,
     "",
     "[info]",
     ""},
    {"DataFolderIsAFile",
     {"--headless", "--seconds", "1", "--data-dir", kFileNotFolder, "--report", "{dir}/r.json"},
     3,
     "tidalo: not saved (5 files): {dir}/plain-file/SettingDB.sav, {dir}/plain-file/InfoDB.sav, "
     "{dir}/plain-file/PlayerDB.sav, {dir}/plain-file/ItemDB.sav, {dir}/plain-file/preferences.json\n",
     "",
     "{dir}/r.json"},
    {"ReportNotWritable",
     {"--headless", "--seconds", "1", "--data-dir", "{dir}/data", "--report", "{dir}/plain-file/r.json"},
     1,
     "tidalo: cannot write the report",
     "not saved",
     ""},
    {"FrameTimeBelowTheFloor", {"--headless", "--frame-time", "1e-300"}, 2, "--frame-time takes", "", ""},
    {"SafeAreaOfMoreThanHalf", {"--headless", "--safe-area", "0,500,0,0"}, 2, "--safe-area insets", "", ""},
    {"ReportOverAFolder",
     {"--headless", "--seconds", "1", "--data-dir", "{dir}/data", "--report", "{dir}/data"},
     1,
     "will not write over",
     "",
     ""},
    {"ReplayThatIsNotAFile", {"--headless", "--replay", "/dev/zero"}, 2, "is not a regular file", "", ""},
    {"SoundOntoAFullDisk",
     {"--headless", "--seconds", "1", "--data-dir", "{dir}/data", "--record-audio", "/dev/full"},
     1,
     "could not be written",
     "",
     ""},
};

class CommandLine : public ::testing::TestWithParam<Case> {};

TEST_P(CommandLine, ExitStatusAndMessages) {
    const Case& c = GetParam();
    Scratch scratch;
    // With an empty path, `{dir}/data` would expand to /data at the root of the file system, so
    // the case stops here.
    ASSERT_FALSE(scratch.dir.path().empty());

    // Written for every row, though only some name it. The temporary stream closes at the end of
    // the statement, so the file is complete before the child starts.
    std::ofstream(scratch.dir / "plain-file") << "not a folder\n";
    const Outcome o = finish(spawnGame(expand(c.args, scratch.dir), scratch.dir), scratch.dir);
    EXPECT_EQ(o.status, c.status) << o.err;
    const std::string wanted = expand({c.inErr}, scratch.dir)[0];
    // An empty text is found at position 0, so here the check only spares a needless search. For
    // `notInErr` below it is essential: searching for "" would succeed and fail the case.
    if (*c.inErr) {
        EXPECT_NE(o.err.find(wanted), std::string::npos) << o.err;
    }
    if (*c.notInErr) {
        EXPECT_EQ(o.err.find(c.notInErr), std::string::npos) << o.err;
    }
    if (*c.reportAt) {
        const fs::path report = expand({c.reportAt}, scratch.dir)[0];
        std::ifstream in(report);
        // The `false` turns exceptions off: a missing or malformed report parses to a discarded
        // value, which is no object, and the expectation fails instead of the test throwing.
        EXPECT_TRUE(nlohmann::json::parse(in, nullptr, false).is_object()) << report;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CommandLine, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& param) {
                             // The row's name becomes part of the test's name, so it must be
                             // unique in the table and made of letters, digits and underscores.
                             return std::string(param.param.name);
                         });

TEST(CommandLineTest, VersionIsTheOneTheStoreCheckCompares) {
    Scratch scratch;
    const Outcome o = finish(spawnGame({"--version"}, scratch.dir), scratch.dir);
    EXPECT_EQ(o.status, 0);
    // Compares the whole of stdout, so an extra line before or after the version fails too.
    EXPECT_EQ(o.out, "tidalo " + engine::Platform::applicationVersion() + "\n");
}

TEST(CommandLineTest, HelpListsEveryOptionOfTheTable) {
    Scratch scratch;
    const Outcome o = finish(spawnGame({"--help"}, scratch.dir), scratch.dir);
    ASSERT_EQ(o.status, 0);
    EXPECT_EQ(o.out, tidalo::app::usage());
    for (const tidalo::app::OptionSpec& option : tidalo::app::optionTable()) {
        // The two leading spaces and the space added after the name or value pin the whole entry:
        // `--record` is not satisfied by the row of `--record-audio`.
        std::string shown = std::string("  ") + option.name;
        if (option.value) shown += std::string(" ") + option.value;
        EXPECT_NE(o.out.find(shown + " "), std::string::npos) << shown;
    }
}

// Every option row of the README's table, as "--name VALUE".
std::vector<std::string> readmeOptions() {
    std::ifstream in(fs::path(TIDALO_SOURCE_DIR) / "README.md");
    // Matches a row that begins with a pipe and an option in backticks, and captures what is
    // between the backticks. The value part is optional, so options without a value match as well.
    const std::regex row(R"(^\| `(--[a-z0-9-]+(?: [^`]+)?)` \|)");
    std::vector<std::string> found;
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (std::regex_search(line, m, row)) found.push_back(m[1]);
    }
    return found;
}

TEST(CommandLineTest, TheReadmeTableMatchesTheHelp) {
    std::vector<std::string> listed;
    for (const tidalo::app::OptionSpec& option : tidalo::app::optionTable())
        listed.push_back(std::string(option.name) + (option.value ? std::string(" ") + option.value : ""));
    // Vector equality also compares order and repeats, so the README has to list the options in
    // the table's order. A README that cannot be opened gives an empty list and fails here.
    EXPECT_EQ(readmeOptions(), listed);
}

// Waits until the session has written its first save, so it is past start-up and its stop
// handlers are in place.
bool waitForFile(const fs::path& file) {
    // 6000 tries of 10 ms give the program at least 60 seconds. Only the file's existence is
    // checked, not that its contents are complete.
    for (int i = 0; i < 6000; ++i) {
        if (fs::exists(file)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST(CommandLineTest, OutputsGoIntoPipesAndThroughSymlinksWithoutReplacingThem) {
    Scratch scratch;
    // "-" prints the report; a symlink keeps being one and its file gets the report.
    fs::create_directories(scratch.dir / "data");
    { std::ofstream(scratch.dir / "old.json") << "old"; }
    fs::create_symlink(scratch.dir / "old.json", scratch.dir / "link.json");
    const Outcome o = finish(spawnGame(expand({"--headless", "--seconds", "0.5", "--data-dir", "{dir}/data",
                                               "--report", "-", "--record", "{dir}/link.json"},
                                              scratch.dir),
                                       scratch.dir),
                             scratch.dir);
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_NE(o.out.find("\"simulatedSeconds\""), std::string::npos) << o.out;
    // Writing a new file and renaming it over the name would turn the link into a plain file; this
    // catches that, and the next line checks that the text arrived behind the link.
    EXPECT_TRUE(fs::is_symlink(scratch.dir / "link.json"));
    EXPECT_EQ(readAll(scratch.dir / "old.json").rfind("tidalo-replay", 0), 0u);
}

TEST(CommandLineTest, AGhostTrackThatCannotBeWrittenIsAnUnsavedFile) {
    Scratch scratch;
    // A folder where the first fish's track goes.
    fs::create_directories(scratch.dir / "data" / "Ghost_1.trk");
    // The folder made above already has the track's name, so no file can be written there, while
    // the other saves in the same data folder are not obstructed.
    const Outcome o =
        finish(spawnGame(expand({"--headless", "--autoplay", "1", "--seed", "3", "--data-dir", "{dir}/data"},
                                scratch.dir),
                         scratch.dir),
               scratch.dir);
    EXPECT_EQ(o.status, 3) << o.err;
    EXPECT_NE(o.err.find("Ghost_1.trk"), std::string::npos) << o.err;
}

// Waits for the program to end; after `seconds` it is killed and counts as not having exited.
Outcome finishWithin(pid_t pid, const fs::path& dir, double seconds) {
    // The steady clock keeps the limit right when the system time is changed during the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int status = 0;
    pid_t ended = 0;
    // With WNOHANG, waitpid returns 0 while the child is still running, so `ended == 0` after the
    // loop means that the deadline passed.
    while ((ended = ::waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // SIGKILL cannot be caught, so the blocking waitpid that follows returns and leaves no zombie.
    // The -1 then marks the outcome as no exit.
    if (ended == 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        status = -1;
    }
    Outcome o;
    if (status != -1 && WIFEXITED(status)) o.status = WEXITSTATUS(status);
    o.out = readAll(dir / "stdout.txt");
    o.err = readAll(dir / "stderr.txt");
    return o;
}

// Runs three sessions with two signals each. The headless one is given far more seconds, and the
// last one far more runs, than the test waits for, so the signal is what ends them.
TEST(CommandLineTest, StopSignalsStillWriteTheReport) {
    struct Session {
        const char* name;
        std::vector<std::string> args;
    } sessions[] = {
        {"headless", {"--headless", "--seconds", "100000000"}},
        {"offscreen in the lobby", {"--offscreen", "--size", "90x160"}},
        {"offscreen with the built-in player", {"--offscreen", "--size", "90x160", "--autoplay", "1000"}},
    };
    for (const Session& session : sessions)
        for (const int sig : {SIGINT, SIGTERM}) {
            // A fresh folder each time: a SettingDB.sav left by the previous session would make
            // waitForFile() return before this child has its handlers in place.
            Scratch scratch;
            std::vector<std::string> args = session.args;
            for (const char* a : {"--data-dir", "{dir}/data", "--report", "{dir}/r.json"})
                args.push_back(a);
            const pid_t pid = spawnGame(expand(args, scratch.dir), scratch.dir);
            // Must stop the test on failure, because kill(-1, sig) would signal every process the
            // user may signal.
            ASSERT_GT(pid, 0);
            ASSERT_TRUE(waitForFile(scratch.dir / "data" / "SettingDB.sav")) << session.name;
            // Into the session's frames (the built-in player leaves the lobby).
            std::this_thread::sleep_for(std::chrono::seconds(1));
            ::kill(pid, sig);
            // Generous: a signal ends the session within a frame or two of the game's.
            const Outcome o = finishWithin(pid, scratch.dir, 60);
            // Follows the shell's convention for signals: SIGINT (2) gives 130 and SIGTERM (15)
            // gives 143. A child that simply died of the signal would show -1.
            EXPECT_EQ(o.status, 128 + sig) << session.name << ", " << strsignal(sig) << o.err;
            std::ifstream in(scratch.dir / "r.json");
            const nlohmann::json report = nlohmann::json::parse(in, nullptr, false);
            ASSERT_TRUE(report.is_object()) << session.name << ", " << strsignal(sig);
            EXPECT_GT(report["frames"].get<int64_t>(), 0) << session.name;
        }
}

} // namespace
