/*
 * Checks a saved-game service that keeps cloud slots in a local folder, with several service
 * objects playing the part of separate devices. The fixture points them all at one temporary
 * folder, and its helpers turn the callback calls into plain ones by driving two frames and
 * returning what the callback left. Sign-in has to come first, then each commit or read opens the
 * slot to get its metadata. Opening is also the step that settles conflicts between versions, so
 * the tests look at the folder and the data after an open.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/backends/headless/headless_backend.h"
#include "engine/platform.h"
#include "engine/services/saved_game_service.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_folder.h"

using namespace engine;

namespace {
// The folder and the network flag are static settings shared by the service objects, so both are
// set before a test and put back after it.
struct SavedGames : ::testing::Test {
    Engine engine;
    FrameDriver driver{engine};
    testsupport::TempFolder temp{"cloud"};
    // Not made beforehand: the service makes its folder.
    std::filesystem::path folder = temp / "cloud";

    void SetUp() override {
        LocalSavedGameService::setFolder(folder);
        Platform::setInternetReachable(true);
    }
    void TearDown() override {
        Platform::setInternetReachable(true);
        LocalSavedGameService::setFolder({});
    }

    // The assertion here returns from this helper and not from the test, so a failed sign-in is
    // reported while the test body runs on.
    void signIn(LocalSavedGameService& s) {
        bool done = false;
        s.authenticate([&](bool ok, const std::string&) { done = ok; });
        driver.frames(2);
        ASSERT_TRUE(done);
    }
    SavedGameMetadata open(LocalSavedGameService& s, SavedGameStatus* status = nullptr) {
        SavedGameMetadata meta;
        // Starts as Failed, so a callback that does not arrive within the two frames reads as a
        // failure and not as success.
        SavedGameStatus got = SavedGameStatus::Failed;
        s.open("Slot_1", ConflictResolution::LongestPlaytime,
               [&](SavedGameStatus st, const SavedGameMetadata& m) {
                   got = st;
                   meta = m;
               });
        driver.frames(2);
        if (status) *status = got;
        return meta;
    }
    SavedGameStatus commit(LocalSavedGameService& s, int64_t playedTime, std::vector<uint8_t> data) {
        SavedGameStatus got = SavedGameStatus::Failed;
        // The nested open drives its own two frames first, because a commit needs the metadata it
        // returns. The description is made from the time: 200 gives "t200".
        s.commit(open(s), {playedTime, "t" + std::to_string(playedTime)}, std::move(data),
                 [&](SavedGameStatus st, const SavedGameMetadata&) { got = st; });
        driver.frames(2);
        return got;
    }
    std::pair<SavedGameStatus, std::vector<uint8_t>> read(LocalSavedGameService& s) {
        std::pair<SavedGameStatus, std::vector<uint8_t>> out{SavedGameStatus::Failed, {}};
        // Opens the slot first, so a conflict is resolved before the data is fetched.
        s.read(open(s), [&](SavedGameStatus st, const std::vector<uint8_t>& d) { out = {st, d}; });
        driver.frames(2);
        return out;
    }
};
} // namespace

TEST_F(SavedGames, SlotIsSharedBetweenInstallationsAndConflictsKeepLongestPlayedTime) {
    LocalSavedGameService deviceA, deviceB, deviceC;
    signIn(deviceA);
    signIn(deviceB);
    signIn(deviceC);
    // An empty slot has a status of its own, distinct from an error.
    EXPECT_EQ(read(deviceC).first, SavedGameStatus::NoData);

    // B writes last, but with the shorter played time: A's version wins the conflict.
    ASSERT_EQ(commit(deviceA, 200, {1, 2, 3}), SavedGameStatus::Success);
    ASSERT_EQ(commit(deviceB, 100, {9}), SavedGameStatus::Success);
    auto [status, data] = read(deviceC);
    EXPECT_EQ(status, SavedGameStatus::Success);
    EXPECT_EQ(data, (std::vector<uint8_t>{1, 2, 3}));
    const SavedGameMetadata meta = open(deviceC);
    EXPECT_EQ(meta.playedTime, 200);
    EXPECT_EQ(meta.description, "t200");

    // Opening resolved the conflict: only the kept version is left.
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder / "Slot_1"))
        files += e.is_regular_file();
    // Two versions were committed, and one file is left. Had the loser stayed, each later open
    // would have to settle the same conflict again.
    EXPECT_EQ(files, 1);
}

TEST_F(SavedGames, AnswersArriveInALaterFrame) {
    LocalSavedGameService s;
    bool called = false;
    s.authenticate([&](bool, const std::string&) { called = true; });
    EXPECT_FALSE(called);
    driver.frames(2);
    EXPECT_TRUE(called);
}

TEST_F(SavedGames, RefusesWithoutSignInNetworkOrValidSlot) {
    LocalSavedGameService s;
    SavedGameStatus status{};
    open(s, &status);
    EXPECT_EQ(status, SavedGameStatus::NotSignedIn);

    signIn(s);
    // Two names hold path separators, one is empty and one has a space. They are tried while
    // signed in and online, so nothing but the name can cause the refusal.
    for (const char* bad : {"../escape", "a/b", "", "slot name"}) {
        s.open(bad, ConflictResolution::LongestPlaytime,
               [&](SavedGameStatus st, const SavedGameMetadata&) { status = st; });
        driver.frames(2);
        EXPECT_EQ(status, SavedGameStatus::BadSlot) << bad;
    }
    // The folder is "cloud" inside the temporary one, so "../escape" would land beside it, at the
    // path checked here.
    EXPECT_FALSE(std::filesystem::exists(folder.parent_path() / "escape"));

    Platform::setInternetReachable(false);
    open(s, &status);
    EXPECT_EQ(status, SavedGameStatus::NetworkError);
    LocalSavedGameService offline;
    // Starts as true, so false can only come from the callback.
    bool ok = true;
    offline.authenticate([&](bool success, const std::string&) { ok = success; });
    driver.frames(2);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(offline.isAuthenticated());
}

TEST_F(SavedGames, OversizedAndDamagedVersionsAreRefusedAndLargeCommitsToo) {
    LocalSavedGameService s;
    signIn(s);
    ASSERT_EQ(commit(s, 100, {1, 2, 3}), SavedGameStatus::Success);
    // Versions that would win the conflict if they were read.
    const std::string winning = "{\"playedTime\":999,\"description\":\"\",\"lastModified\":0,\"data\":\"";
    // Both texts claim a played time of 999 against the real 100. The first is complete, but its
    // payload alone fills the size limit, so the JSON around it pushes the file over. The second
    // stops inside the data string.
    const struct {
        const char* file;
        std::string text;
    } bad[] = {
        {"v-9-oversized.slot", winning + std::string(LocalSavedGameService::kMaxVersionBytes, 'A') + "\"}"},
        {"v-9-damaged.slot", winning},
    };
    for (const auto& b : bad)
        std::ofstream(folder / "Slot_1" / b.file) << b.text;
    testsupport::LogCapture log;
    // The read must still succeed: bad files are passed over with a log line and do not spoil the
    // good version beside them.
    auto [status, data] = read(s);
    EXPECT_EQ(status, SavedGameStatus::Success);
    EXPECT_EQ(data, (std::vector<uint8_t>{1, 2, 3}));
    for (const auto& b : bad)
        EXPECT_TRUE(
            log.contains(std::string("ignoring damaged version ") + (folder / "Slot_1" / b.file).string()))
            << b.file;
    EXPECT_TRUE(log.contains("is larger than 4194304 bytes"));

    // What no device could read back is not written.
    EXPECT_EQ(commit(s, 300, std::vector<uint8_t>(LocalSavedGameService::kMaxVersionBytes)),
              SavedGameStatus::Failed);
    // The refused commit had the longer played time, 300 against 100, so this read would show it
    // if it had been kept.
    EXPECT_EQ(read(s).second, (std::vector<uint8_t>{1, 2, 3}));
}
