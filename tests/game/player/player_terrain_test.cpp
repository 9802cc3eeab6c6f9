#include <gtest/gtest.h>

#include <algorithm>

#include "engine/physics/collider.h"
#include "game/flow/scene_names.h"
#include "game/world/map/surfaces.h"
#include "tests/game/player/fish_fixture.h"

using namespace tidalo;
using tidalo::test::FishTest;

namespace {

// A block of ground as the field templates lay it out: a box tagged as terrain.
void addGround(engine::Vec2 center, engine::Vec2 size) {
    engine::GameObject& ground = engine::GameObject::create("Rock");
    ground.setTag(eTag::Terrain);
    ground.transform().setLocalPosition({center.x, center.y, 0});
    ground.addComponent<engine::BoxCollider>(size);
    ground.addComponent<TerrainSurface>();
}

constexpr double kFrame = 1.0 / 60;
constexpr float kRockLeft = 6.5f;

} // namespace

// The spot where autoplay runs stalled for hours: Field_Reef_B's first coral head standing on the
// sea floor. A fish diving at its face hits just below the top edge and ends in the corner of the
// face and the floor; with some hold lengths it lay there with its nose a hair below level and a
// velocity of exactly zero, the climb it was steering never turning the nose.
TEST_F(FishTest, FishDivingIntoTheCornerOfRockAndFloorClimbsOutOnRelease) {
    addGround({0, -13}, {400, 2}); // the sea floor, top at -12
    addGround({10, -10}, {7, 4});  // the rock, left face at 6.5, bottom on the floor
    for (const double frame : {1.0 / 60, 1.0 / 30})
        for (int heldFrames = 0; heldFrames < 40; ++heldFrames) {
            SCOPED_TRACE(::testing::Message() << heldFrames << " frames of " << frame << " s held");
            // Where the stalled runs came from: diving at the limit angle towards the rock's face.
            fish->cachedTransform().setPosition({0.096f, -5.182f, 0});
            fish->cachedTransform().setRotation(engine::Quat::euler(0, 0, -45));
            fish->rigidbody()->setVelocity({13, -9.19f, 0});
            fish->resetMove();
            fish->setState(ePlayerState::Move);
            float lowest = 90, highest = -90;
            fishDriver->afterFixed = [&](Player& p) {
                if (p.areaState() != eAreaState::Water) return;
                lowest = std::min(lowest, nose());
                highest = std::max(highest, nose());
            };
            hold(true);
            driver.frames(heldFrames, frame);
            hold(false);
            driver.seconds(3, frame);
            EXPECT_GT(fish->cachedTransform().position().x, 13.5f) << "over the rock within three seconds";
            EXPECT_GE(lowest, -45.01f) << "contacts never turn the nose past its limits";
            EXPECT_LE(highest, 45.01f);
        }
}

// Held into the corner the fish presses its nose into the ground; letting go frees it at once.
TEST_F(FishTest, FishHeldIntoTheCornerSwimsOnWhenReleased) {
    addGround({0, -13}, {400, 2});
    addGround({10, -10}, {7, 4});
    // The stalled pose of the runs: flat on the floor, nose touching the face, rising after a dive.
    fish->cachedTransform().setPosition({5.93f, -11.7076f, 0});
    fish->cachedTransform().setRotation(engine::Quat::euler(0, 0, -0.45f));
    fish->resetMove();
    fish->setState(ePlayerState::Move);
    hold(true);
    driver.frames(60, kFrame);
    EXPECT_LT(fish->cachedTransform().position().x, kRockLeft) << "the face stops a dive into it";
    EXPECT_NEAR(nose(), -45, 0.01f);
    hold(false);
    driver.frames(90, kFrame);
    EXPECT_GT(fish->cachedTransform().position().y, -8) << "climbed the face";
    EXPECT_GT(fish->cachedTransform().position().x, 13.5f) << "and swam on over the rock";
}
