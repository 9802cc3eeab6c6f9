// Files handed to the game from outside, damaged or hostile: each is refused (or repaired) the way
// its reader promises, and nothing past its limits is read.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/platform.h"
#include "engine/preferences.h"
#include "engine/services/analytics_service.h"
#include "game/replay/ghost_track.h"
#include "game/replay/replay.h"
#include "tests/support/temp_folder.h"

namespace tidalo {
namespace {

namespace fs = std::filesystem;

// Wraps the lines under test in a fixed header and ending, so a case differs from a good replay
// only in what it passes. Each line in middle must bring its own newline, because the frames line
// follows directly. The frame count is text so that a case can write any number there.
std::string replayText(const std::string& middle, const std::string& frames = "10") {
    return "tidalo-replay 1\nversion 1.0.0\nseed 5\nclock 0x1p+30\nautoplay 0 0\nday -\n" + middle +
           "frames " + frames + "\nend\n";
}

struct ReplayCase {
    const char* name;
    std::string text;
    bool accepted;
};

TEST(ReplayParse, BadInputTable) {
    // The hex floats are exact: 0x1p-6 is 0.015625. 0x1p+611 fits a double but lies far above the
    // largest float, which is just under 0x1p+128. A count of exactly kMaxFrames is accepted, so
    // that limit is inclusive. Of the file lines, the two with record names pass, while another
    // name, a hidden one and a path out of the folder do not.
    const ReplayCase cases[] = {
        {"plain", replayText("dt 0 0x1p-6\nin 3 1 0x1p+6 0x1p+7\n"), true},
        {"crlf",
         [] {
             std::string t = replayText("dt 0 0x1p-6\n");
             std::string out;
             for (char c : t)
                 out += c == '\n' ? std::string("\r\n") : std::string(1, c);
             return out;
         }(),
         true},
        {"clock nan",
         "tidalo-replay 1\nversion 1.0.0\nseed 5\nclock nan\nautoplay 0 0\nday -\nframes 1\nend\n", false},
        {"day nan", "tidalo-replay 1\nversion 1.0.0\nseed 5\nclock 0\nautoplay 0 0\nday nan\nframes 1\nend\n",
         false},
        {"input nan", replayText("in 3 1 nan 0\n"), false},
        {"input inf", replayText("in 3 1 inf 0\n"), false},
        {"input past a float", replayText("in 3 1 0x1p+611 0x1p+7\n"), false},
        {"frame time below the floor", replayText("dt 0 1e-300\n"), false},
        {"endless session", replayText("", "9223372036854775807"), false},
        {"a day of frames", replayText("", std::to_string(Replay::kMaxFrames)), true},
        {"a record file", replayText("file ItemDB.sav -\nfile preferences.json -\n"), true},
        {"another file", replayText("file Ghost_1.trk -\n"), false},
        {"a hidden file", replayText("file .bashrc -\n"), false},
        {"a path", replayText("file ../ItemDB.sav -\n"), false},
    };
    for (const ReplayCase& c : cases) {
        std::string error;
        EXPECT_EQ(Replay::parse(c.text, error).has_value(), c.accepted) << c.name << ": " << error;
    }
    // CRLF line ends read as the very same replay, its run lines included (a line end left on
    // them would make every run of the replay differ from its recording).
    Replay recorded;
    recorded.version = "1.0.0";
    recorded.seed = 5;
    recorded.frames = 10;
    // A carriage return left at the end of this line would become part of its text and show in the
    // comparison below.
    recorded.report = std::vector<std::string>{"run 1 fish 1 distance 12"};
    const std::string lf = recorded.serialize();
    std::string crlf;
    for (char c : lf)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    std::string error;
    const auto read = Replay::parse(crlf, error);
    ASSERT_TRUE(read) << error;
    // Comparing the serialized texts covers every field that serialize writes.
    EXPECT_EQ(read->serialize(), lf);
}

TEST(RemoteConfigParse, NumbersALongCannotHoldAreLeftOut) {
    // big is 2^64 - 1 and edge is 2^63, one more than INT64_MAX, so a plain cast would turn both
    // negative. max and min are the two ends of the range and must survive exactly. A number
    // written as a string is left out as well.
    const auto values = engine::RemoteConfigService::parseValues(
        R"({"big": 18446744073709551615, "edge": 9223372036854775808, "max": 9223372036854775807,
            "min": -9223372036854775808, "text": "1", "ok": 3})");
    ASSERT_TRUE(values);
    EXPECT_FALSE(values->contains("big"));
    EXPECT_FALSE(values->contains("edge"));
    EXPECT_FALSE(values->contains("text"));
    EXPECT_EQ(values->at("max"), INT64_MAX);
    EXPECT_EQ(values->at("min"), INT64_MIN);
    EXPECT_EQ(values->at("ok"), 3);
    // The top level must be an object; a valid JSON array gives no result at all.
    EXPECT_FALSE(engine::RemoteConfigService::parseValues("[1, 2]"));
}

// Preferences is one shared instance, so after the data path moves to this test's folder it has to
// be reloaded, or values from an earlier test could remain in it.
struct FolderTest : ::testing::Test {
    testsupport::TempFolder dir{"badinput"};
    void SetUp() override {
        engine::Platform::setPersistentDataPath(dir);
        engine::Preferences::instance().reload();
    }
};

TEST_F(FolderTest, FilesAreSizeCheckedBeforeTheyAreRead) {
    engine::ReadRefusal why{};
    { std::ofstream(dir / "big") << std::string(2048, 'x'); }
    // The block above has closed the stream, so all 2048 bytes are in the file. A limit of 1024
    // refuses them and a limit of exactly 2048 lets them through.
    EXPECT_FALSE(engine::readFileLimited(dir / "big", 1024, &why));
    EXPECT_EQ(why, engine::ReadRefusal::TooLarge);
    EXPECT_TRUE(engine::readFileLimited(dir / "big", 2048, &why));
    // A plain open of a FIFO for reading blocks until a writer appears, so the kind of file has to
    // be settled without such an open.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    EXPECT_FALSE(engine::readFileLimited(dir / "fifo", 1024, &why)); // no writer: no hang either
    EXPECT_EQ(why, engine::ReadRefusal::NotRegular);
    // This device never ends and reports a size of 0, so a size check alone would let it pass; its
    // kind is what refuses it.
    EXPECT_FALSE(engine::readFileLimited("/dev/zero", Replay::kMaxFileBytes, &why));
    EXPECT_EQ(why, engine::ReadRefusal::NotRegular);
    EXPECT_FALSE(engine::readFileLimited(dir / "missing", 1024, &why));
    EXPECT_EQ(why, engine::ReadRefusal::Missing);
    // A ghost track larger than any whole track is not read.
    GhostTrack track;
    track.playerId = 1;
    track.samples.resize(10);
    std::string bytes = track.serialize();
    // Zero bytes pad the track to a single byte over the limit.
    bytes.resize(GhostTrack::kMaxFileBytes + 1, '\0');
    { std::ofstream(GhostTrack::fileOf(1), std::ios::binary) << bytes; }
    EXPECT_FALSE(GhostTrack::load(1));
}

TEST_F(FolderTest, UnreadablePreferencesAreKeptBesideBeforeTheFirstSave) {
    { std::ofstream(dir / "preferences.json") << "{ not json"; }
    auto& prefs = engine::Preferences::instance();
    // SetUp reloaded before the damaged file existed, so this second reload is the one that meets
    // it.
    prefs.reload();
    EXPECT_FALSE(prefs.hasKey("x"));
    prefs.setInt("x", 1);
    ASSERT_TRUE(prefs.save());
    EXPECT_EQ(dir.read("preferences.json.bad"), "{ not json");

    // Drops what is in memory, so the 1 below has to come from the newly saved file.
    prefs.reload();
    EXPECT_EQ(prefs.getInt("x"), 1);
}

} // namespace
} // namespace tidalo
