// Recording and playing back sessions, as scripts use them: every case runs the built game.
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

// Records sessions of the built game, plays them back, and checks that the replay reproduces the
// run or is refused with a clear message. The fixture's game() runs one child to its end and
// returns status and output; replays, reports and saves pass from one session to the next as files
// in the fixture's folder. Three kinds of input are covered: a recorded autoplay session, a
// handwritten input script, and damaged variants of a small valid replay. The order of sessions
// matters within a test, since later ones read what earlier ones left.
extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Session {
    int status = -1;
    std::string out, err;
};

struct ReplayTest : ::testing::Test {
    testsupport::TempFolder dir{"replay-test"};

    static std::string read(const fs::path& file) { return testsupport::readFile(file); }
    void write(const fs::path& file, const std::string& text) { testsupport::writeFile(file, text); }

    // Waits for the child without a time limit. `args` is taken by value so that argv can point
    // into strings this call owns. A failed start or a death by signal leaves the status at -1.
    Session game(std::vector<std::string> args) {
        std::string program = TIDALO_GAME_BINARY;
        std::vector<char*> argv{program.data()};
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, (dir / "out.txt").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (dir / "err.txt").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t pid = -1;
        if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        Session r;
        int status = 0;
        if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) r.status = WEXITSTATUS(status);
        // The next call truncates both files, so the text is copied into the result; this lets a
        // test compare the output of two sessions.
        r.out = read(dir / "out.txt");
        r.err = read(dir / "err.txt");
        return r;
    }
    std::string path(const char* name) const { return (dir / name).string(); }
    // A missing or malformed report gives a discarded value instead of an exception.
    nlohmann::json report(const char* name) const {
        return nlohmann::json::parse(read(dir / name), nullptr, false);
    }
    // The lines of a replay that begin with `key`.
    static std::vector<std::string> entries(const std::string& text, const std::string& key) {
        // The space after the key keeps `run` from matching a line such as "runs 0".
        std::vector<std::string> out;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            if (line.rfind(key + " ", 0) == 0) out.push_back(line);
        return out;
    }
};

// The run lines of stdout ("run N: ..."), which both sessions end with.
std::string runLines(const std::string& out) {
    // Keeps only the lines that have to agree between a recording and its replay; the rest of the
    // output may differ. getline drops the line break, so it is put back.
    std::istringstream in(out);
    std::string lines;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("run ", 0) == 0) lines += line + "\n";
    return lines;
}

} // namespace

TEST_F(ReplayTest, AnAutoplaySessionPlaysBackToTheSameReportFromItsStartRecords) {
    // A first session leaves records behind; the recorded one starts from them.
    ASSERT_EQ(game({"--headless", "--autoplay", "1", "--seed", "2", "--data-dir", path("data")}).status, 0);
    const std::string startRecords = read(dir / "data" / "PlayerDB.sav");
    // Without a save to start from, the recording would hold no earlier records and the test would
    // show nothing about restoring them.
    ASSERT_FALSE(startRecords.empty());
    const Session recorded = game({"--headless", "--autoplay", "2", "--revive", "--seed", "7", "--data-dir",
                                   path("data"), "--record", path("a.replay"), "--report", path("a.json")});
    ASSERT_EQ(recorded.status, 0) << recorded.err;
    // Keeps the comparisons below from passing on two empty texts.
    ASSERT_FALSE(runLines(recorded.out).empty());

    // Played into a folder of its own: the start records are put back there first.
    const Session played = game({"--headless", "--replay", path("a.replay"), "--data-dir", path("other"),
                                 "--report", path("b.json")});
    ASSERT_EQ(played.status, 0) << played.err;
    EXPECT_EQ(runLines(played.out), runLines(recorded.out));
    const nlohmann::json a = report("a.json"), b = report("b.json");
    // Compares the serialized text, which is stricter than comparing values: 1 and 1.0 are equal
    // as JSON numbers but print differently.
    EXPECT_EQ(a["runs"].dump(), b["runs"].dump());
    EXPECT_EQ(a["runState"], b["runState"]);
    EXPECT_TRUE(b["replay"]["matches"].get<bool>());
    EXPECT_EQ(a["replay"]["frames"], b["replay"]["frames"]);

    // Without --data-dir the replay plays in a temporary folder; the saves it came from stay as
    // the recorded session left them.
    const std::string afterRecording = read(dir / "data" / "PlayerDB.sav");
    // `afterRecording` is read before this session, so the check after it would reveal a replay
    // that wrote into the original data folder.
    const Session again = game({"--headless", "--replay", path("a.replay")});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(runLines(again.out), runLines(recorded.out));
    EXPECT_EQ(read(dir / "data" / "PlayerDB.sav"), afterRecording);

    // Another sea under the same input: the fish meets other hazards, and the replay says so.
    std::string text = read(dir / "a.replay");
    // The 8 is the length of "\nseed 7\n"; the line breaks on both sides make sure that a whole
    // entry is replaced. Only the seed changes, so the replay is still well formed and is played.
    text.replace(text.find("\nseed 7\n"), 8, "\nseed 8\n");
    write(dir / "cut.replay", text);
    const Session diverged = game({"--headless", "--replay", path("cut.replay")});
    // A replay that runs but ends differently has a status of its own, apart from the 2 of a
    // replay that is refused.
    EXPECT_EQ(diverged.status, 5);
    EXPECT_NE(diverged.err.find("the replay ended differently from its recording"), std::string::npos)
        << diverged.err;
}

// An input entry holds the frame, a hexadecimal mask and the position. For the pointer, 1 is held,
// 2 pressed and 4 released, so 6 is a press and release within one frame. A key's down bit lies 8
// places above its held bit and its up bit 16 places above: Down uses 40, 4000 and 400000, so 4040
// is the frame it goes down. 80803 is Escape down (800) and up (80000) plus the pointer's 3.
// Positions are hexadecimal floats: 0x1.0ep+8 is 1.0546875 * 256 = 270.
TEST_F(ReplayTest, AScriptOfPointerPressesAndKeysIsRecordedAsWrittenAndPlaysBackTheSame) {
    // Presses, drags and a press let go within its frame, a held key and a key tapped within one
    // frame; positions in pixels of the window.
    const std::vector<std::string> inputs = {
        "in 0 0 0x0p+0 0x0p+0",
        "in 200 3 0x1.0ep+8 0x1.ep+8", // pressed at (270, 480)
        "in 201 1 0x1.0ep+8 0x1.ep+8", // held
        "in 260 1 0x1.2p+8 0x1.cp+8",  // dragged
        "in 320 4 0x1.2p+8 0x1.cp+8",  // released
        "in 321 0 0x1.2p+8 0x1.cp+8",  //
        "in 400 6 0x1p+7 0x1p+8",      // pressed and let go within one frame
        "in 401 0 0x1p+7 0x1p+8",      //
        "in 450 4040 0x1p+7 0x1p+8",   // Down held (its bit and its down bit)
        "in 451 40 0x1p+7 0x1p+8",     //
        "in 520 400000 0x1p+7 0x1p+8", // Down up
        "in 521 0 0x1p+7 0x1p+8",      //
        "in 600 80803 0x1p+7 0x1p+8",  // Escape tapped within a frame, pointer down
        "in 601 1 0x1p+7 0x1p+8",      //
        "in 700 4 0x1p+7 0x1p+8",      //
        "in 701 0 0x1p+7 0x1p+8",
    };
    // The version must equal the game's own, as a replay of another version is refused. The dt
    // value is 1/60 second, so the 900 frames below last 15 seconds. The script has no `runs`
    // entry; the recording made from it gains one.
    std::string script = "tidalo-replay 1\nversion 1.0.0\nseed 5\nclock 0x1.9p+30\nautoplay 0 0\nday -\n"
                         "dt 0 0x1.1111111111111p-6\n";
    for (const std::string& line : inputs)
        script += line + "\n";
    script += "frames 900\nend\n";
    write(dir / "script.replay", script);

    const Session first = game({"--headless", "--replay", path("script.replay"), "--record",
                                path("rec.replay"), "--report", path("a.json")});
    ASSERT_EQ(first.status, 0) << first.err;
    const std::string recorded = read(dir / "rec.replay");
    // Exact text equality: the floats must be written back in the same form, and frames whose
    // input did not change, such as 202 to 259, must not get an entry.
    EXPECT_EQ(entries(recorded, "in"), inputs);
    EXPECT_EQ(entries(recorded, "frames"), std::vector<std::string>{"frames 900"});
    EXPECT_EQ(entries(recorded, "runs").size(), 1u);

    // Plays the recording, not the script, so this also shows that the game accepts what it wrote
    // itself.
    const Session second = game({"--headless", "--replay", path("rec.replay"), "--report", path("b.json")});
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(runLines(second.out), runLines(first.out));
    const nlohmann::json a = report("a.json"), b = report("b.json");
    EXPECT_EQ(a["scenes"], b["scenes"]);
    EXPECT_EQ(a["runState"], b["runState"]);
    EXPECT_EQ(a["frames"], b["frames"]);
    EXPECT_TRUE(b["replay"]["matches"].get<bool>());
}

TEST_F(ReplayTest, AReplayOfAnotherVersionOrAMalformedOneIsRefused) {
    // The valid base that most cases below alter in one place, so each message can be traced to a
    // single change.
    const std::string good = "tidalo-replay 1\nversion 1.0.0\nseed 5\nclock 0x1p+30\nautoplay 0 0\nday -\n"
                             "dt 0 0x1.1111111111111p-6\nin 0 0 0x0p+0 0x0p+0\nframes 10\nruns 0\nend\n";
    struct Case {
        const char* name;
        std::string text;
        const char* message;
    };
    // Changes the first occurrence only. `from` must occur in `good`, or std::string::replace
    // throws on the npos position.
    auto replace = [&](const std::string& from, const std::string& to) {
        std::string t = good;
        t.replace(t.find(from), from.size(), to);
        return t;
    };
    // Some cases sit right at a limit: with 10 frames, numbered 0 to 9, an input at frame 10 is
    // the first one too late, and `runs 2` is followed by a single run line.
    const Case cases[] = {
        {"OtherVersion", replace("version 1.0.0", "version 0.9.1"),
         "was recorded by version 0.9.1; this is version 1.0.0"},
        {"NotAReplay", "{\"runs\": []}\n", "no 'tidalo-replay' header"},
        {"OtherFormat", replace("tidalo-replay 1", "tidalo-replay 2"), "replay format '2'"},
        {"CutShort", good.substr(0, good.find("frames")), "cut short"},
        {"InputPastTheEnd", replace("in 0 0", "in 10 0"), "past the last frame"},
        {"StartFileOutsideTheFolder", replace("dt 0", "file ../PlayerDB.sav QUJD\ndt 0"), "bad name"},
        {"BadBase64", replace("dt 0", "file PlayerDB.sav QUJ*\ndt 0"), "not base64"},
        {"MissingRunLines", replace("runs 0", "runs 2\nreport distance 1 gems 0 score 1 extra 0 cause -"),
         "fewer run lines"},
        {"UnknownEntry", replace("day -", "day -\nteleport 1"), "unknown entry 'teleport'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write(dir / "bad.replay", c.text);
        const Session r = game({"--headless", "--replay", path("bad.replay"), "--data-dir", path("data")});
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // The folder is shared by all cases and must not exist beforehand; if one case created it,
        // the later ones would fail here too.
        EXPECT_FALSE(fs::exists(dir / "data")) << "a refused replay leaves the data folder alone";
    }
    write(dir / "good.replay", good);
    // Shows that the unaltered base is accepted, so the refusals above come from the changes made
    // to it.
    EXPECT_EQ(game({"--headless", "--replay", path("good.replay")}).status, 0);
    const Session missing = game({"--headless", "--replay", path("none.replay")});
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("cannot read the replay"), std::string::npos);
    // The replay already carries a seed, so a second one on the command line is refused, even
    // though the replay itself is valid.
    const Session seeded = game({"--headless", "--replay", path("good.replay"), "--seed", "3"});
    EXPECT_EQ(seeded.status, 2);
    EXPECT_NE(seeded.err.find("--replay takes the seed"), std::string::npos);
}
