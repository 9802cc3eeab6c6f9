/*
 * Checks the recorded path a ghost follows: its byte form, its lookup by time and its file for
 * each fish. Most tests build a track with sampleTrack, serialize it, and parse the bytes either
 * untouched or damaged, so the helper's simple formulas supply the expected values. Only the last
 * test uses the disk, and it sets the data path before it saves or loads.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/platform.h"
#include "game/replay/ghost_track.h"
#include "tests/support/temp_folder.h"

namespace tidalo {
namespace {

// x grows by 0.5 per sample and the angle by 1 degree from 170, so sample 10 reaches 180 and later
// ones pass it. The count must be at least 1, because the death sample is the last index.
GhostTrack sampleTrack(size_t count) {
    GhostTrack t;
    t.playerId = 3;
    t.distance = 123.25f;
    t.deathSample = static_cast<uint32_t>(count - 1);
    for (size_t i = 0; i < count; ++i)
        t.samples.push_back({static_cast<float>(i) * 0.5f, -2.0f + static_cast<float>(i % 7),
                             170.0f + static_cast<float>(i)});
    return t;
}

TEST(GhostTrackTest, ReadsBackWhatItWroteAndFollowsTheTrackBetweenSamples) {
    const GhostTrack t = sampleTrack(10);
    const auto back = GhostTrack::parse(t.serialize());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->playerId, 3);
    EXPECT_EQ(back->distance, 123.25f);
    EXPECT_EQ(back->deathSample, 9u);
    ASSERT_EQ(back->samples.size(), 10u);
    EXPECT_EQ(back->samples[4].x, 2.0f);
    // Angles are kept to a hundredth of a degree, folded into (-180, 180].
    EXPECT_NEAR(back->samples[9].angle, 179.0f, 0.006f);
    EXPECT_NEAR(back->samples[8].angle, 178.0f, 0.006f);
    // Sample 11 was given 170 + 11 = 181 degrees, which folds to -179.
    EXPECT_NEAR(GhostTrack::parse(sampleTrack(12).serialize())->samples[11].angle, -179.0f, 0.006f);
    // Halfway between sample 1 (x 0.5) and sample 2 (x 1.0), hence 0.75.
    const auto mid = back->at(1.5 * GhostTrack::kInterval);
    ASSERT_TRUE(mid);
    EXPECT_NEAR(mid->x, 0.75f, 1e-5f);
    // Past the last sample the ghost is gone.
    EXPECT_FALSE(back->at(9.5 * GhostTrack::kInterval));
    EXPECT_FALSE(back->at(-1));
}

TEST(GhostTrackTest, TurningThroughTheBackIsTheShortWay) {
    GhostTrack t;
    // The short way is 20 degrees through 180, while a plain average would give 0. The check takes
    // the absolute value because 180 and -180 are the same heading.
    t.samples = {{0, 0, 170}, {1, 0, -170}};
    const auto half = t.at(0.5 * t.interval);
    ASSERT_TRUE(half);
    EXPECT_NEAR(std::abs(half->angle), 180.0f, 1e-3f);
}

TEST(GhostTrackTest, DamagedOrForeignBytesAreNoTrack) {
    const std::string good = sampleTrack(5).serialize();
    std::string flipped = good;
    // One changed bit leaves the length as it was, so the content itself has to give it away.
    flipped[30] ^= 0x10;
    std::string longer = good;
    // The extra bytes go in before the last four, so both the start and the end of the data stay
    // as they were.
    longer.insert(longer.size() - 4, "xxxxxxxxxx");
    const std::string cases[] = {"",      "TGHO", good.substr(0, good.size() - 1),
                                 flipped, longer, "XGHO" + good.substr(4)};
    for (const std::string& bytes : cases)
        EXPECT_FALSE(GhostTrack::parse(bytes)) << bytes.size();
}

TEST(GhostTrackTest, ALongRunKeepsItsFirstTwentyMinutesAndTheFileIsCapped) {
    // The death sample starts at kMaxSamples + 499 and must be pulled back to the last kept index.
    const GhostTrack t = sampleTrack(GhostTrack::kMaxSamples + 500);
    const std::string bytes = t.serialize();
    EXPECT_LE(bytes.size(), 400u * 1024u);
    const auto back = GhostTrack::parse(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->samples.size(), GhostTrack::kMaxSamples);
    EXPECT_EQ(back->deathSample, GhostTrack::kMaxSamples - 1);
}

TEST(GhostTrackTest, SavedAndLoadedPerFishInTheDataFolder) {
    const testsupport::TempFolder dir{"ghost"};
    engine::Platform::setPersistentDataPath(dir);
    EXPECT_FALSE(GhostTrack::load(3)) << "no file: no ghost";
    ASSERT_TRUE(sampleTrack(4).save());
    EXPECT_TRUE(GhostTrack::load(3));
    EXPECT_FALSE(GhostTrack::load(4));
    // A track of fish 3 under fish 4's name is not fish 4's ghost.
    std::filesystem::copy_file(GhostTrack::fileOf(3), GhostTrack::fileOf(4));
    EXPECT_FALSE(GhostTrack::load(4));
    // The temporary stream closes at the end of this statement, so the garbage is on disk before
    // the load.
    std::ofstream(GhostTrack::fileOf(3), std::ios::trunc) << "garbage";
    EXPECT_FALSE(GhostTrack::load(3));
}

} // namespace
} // namespace tidalo
