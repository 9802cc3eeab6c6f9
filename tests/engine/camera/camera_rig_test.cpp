/*
 * Checks how the 2D camera rig turns its targets' positions into camera moves and view sizes. Each
 * test sets up the fixture's rig, lets time pass through frames or rig.step(), and compares the
 * camera with a value worked out by hand. The fixture starts with smoothing at zero, so one frame
 * lands the camera on its goal unless a test turns smoothing on. Tests that step the rig
 * themselves switch it to Manual first, otherwise ordinary frames would move it too.
 */
#include <cmath>
#include <vector>

#include "tests/engine/camera/rig_fixture.h"

namespace {

using camera_test::expectXY;
using engine::CameraEase;
using engine::CameraRig2D;
using engine::GameObject;
using engine::Vec2;

class CameraRigFollow : public camera_test::RigFixture {};

// Moves its object every frame, before any after-frame work.
class Mover : public engine::Behaviour {
public:
    // The step ignores the frame time, so after n frames the object stands n to the right and n /
    // 2 up.
    void update() override { transform().translate({1, 0.5f, 0}); }
};

// The rig has to read the target after update() has run. In frame 1 the fish goes to (1, 0.5), so
// with the offset the camera must be at (10.5, 0.5); a rig that moved first would be a frame
// behind, at (9.5, 0).
TEST_F(CameraRigFollow, FollowsInTheSameFrameTheTargetMoved) {
    fish.addComponent<Mover>();
    rig.addTarget(fish.transform());
    rig.setFollowOffset({9.5f, 0});
    frame();
    expectXY(cameraXY(), {1 + 9.5f, 0.5f});
    frame();
    expectXY(cameraXY(), {2 + 9.5f, 1});
    EXPECT_FLOAT_EQ(cameraObject.transform().position().z, -10);
}

TEST_F(CameraRigFollow, SmoothingClosesTheGapIndependentlyOfTheFrameRate) {
    fish.transform().setPosition({10, 10, 0});
    rig.addTarget(fish.transform());
    rig.setHorizontalFollowSmoothness(0.1f);
    rig.setVerticalFollowSmoothness(0.35f);
    rig.setUpdateMode(engine::CameraRigUpdate::Manual);

    // Each axis closes 1 - exp(-dt / smoothness) of its gap. For dt = 0.1 that is 0.632 of 10 in x
    // and 0.249 of 10 in y.
    rig.step(0.1f);
    expectXY(cameraXY(), {10 * (1 - std::exp(-1.0f)), 10 * (1 - std::exp(-0.1f / 0.35f))});

    // Ten short steps land where one long one does.
    cameraObject.transform().setPosition({0, 0, -10});
    // The remainders multiply: exp(-0.1) ten times over is exp(-1), so the split into steps does
    // not matter.
    for (int i = 0; i < 10; ++i)
        rig.step(0.01f);
    expectXY(cameraXY(), {10 * (1 - std::exp(-1.0f)), 10 * (1 - std::exp(-0.1f / 0.35f))});
}

struct WeightCase {
    Vec2 influenceA, influenceB;
    Vec2 expected; // targets at (0, 0) + offset (0, 2) and (8, 4)
};

class CameraRigWeights : public camera_test::RigFixture, public ::testing::WithParamInterface<WeightCase> {};

TEST_P(CameraRigWeights, WeightedMidPoint) {
    const WeightCase& c = GetParam();
    GameObject& other = GameObject::create("Other");
    other.transform().setPosition({8, 4, 0});
    cameraObject.transform().setPosition({-4, -4, -10});
    rig.addTarget(fish.transform(), c.influenceA.x, c.influenceA.y, 0, {0, 2});
    rig.addTarget(other.transform(), c.influenceB.x, c.influenceB.y);
    frame();
    expectXY(cameraXY(), c.expected);
}

// Each axis is averaged with its own weights over the points (0, 2) and (8, 4). Weights 3 and 1 in
// x give (3 * 0 + 1 * 8) / 4 = 2. An axis whose weights add up to 0 keeps the camera's -4.
INSTANTIATE_TEST_SUITE_P(Camera, CameraRigWeights,
                         ::testing::Values(WeightCase{{1, 1}, {1, 1}, {4, 3}},
                                           WeightCase{{3, 1}, {1, 1}, {2, 3}},
                                           WeightCase{{1, 0}, {0, 1}, {0, 4}},
                                           // Weights under 1 pull only part of the way each move.
                                           WeightCase{{0.5f, 0}, {0, 0}, {-2, -4}},
                                           WeightCase{{0, 0}, {0, 0}, {-4, -4}}));

TEST_F(CameraRigFollow, InfluenceFadesInAndOutOverItsTransition) {
    fish.transform().setPosition({10, 0, 0});
    rig.addTarget(fish.transform(), 1, 1, 0.5f);
    // Half of the 0.5 s fade gives influence 0.5, and the camera already uses it in this frame,
    // going half way to 10.
    frame(0.25);
    ASSERT_EQ(rig.targets().size(), 1u);
    EXPECT_FLOAT_EQ(rig.targets()[0].influence.x, 0.5f);
    expectXY(cameraXY(), {5, 0});

    // The fade out starts from the influence reached so far, not from 1: 0.5 falls to 0.25, then
    // to 0, and at that point the target leaves the list.
    rig.removeTarget(fish.transform(), 0.5f);
    frame(0.25);
    EXPECT_NEAR(rig.targets()[0].influence.x, 0.25f, 1e-5f);
    frame(0.25);
    EXPECT_TRUE(rig.targets().empty());
}

TEST_F(CameraRigFollow, LostTargetsDropOutAndTheCameraStays) {
    fish.transform().setPosition({3, 4, 0});
    rig.addTarget(fish.transform());
    frame();
    // The fixture holds fish as a plain reference, so nothing after this line may use it.
    GameObject::destroy(&fish);
    frame();
    EXPECT_TRUE(rig.targets().empty());
    expectXY(cameraXY(), {3, 4});

    GameObject& other = GameObject::create("Other");
    rig.addTarget(other.transform());
    rig.removeAllTargets();
    frame();
    expectXY(cameraXY(), {3, 4});
}

TEST_F(CameraRigFollow, TimeScaleStopsTheRigUnlessItIgnoresIt) {
    fish.transform().setPosition({10, 0, 0});
    rig.addTarget(fish.transform());
    rig.setHorizontalFollowSmoothness(0.5f);
    engineInstance.time().setTimeScale(0);
    frame();
    expectXY(cameraXY(), {0, 0});

    rig.setIgnoreTimeScale(true);
    // The frame's unscaled 0.1 s counts now: 0.1 / 0.5 = 0.2 in the exponent, so x is about 1.81.
    frame();
    EXPECT_NEAR(cameraXY().x, 10 * (1 - std::exp(-0.2f)), 1e-4f);
}

TEST_F(CameraRigFollow, ManualModeMovesOnlyWhenStepped) {
    fish.transform().setPosition({10, 0, 0});
    rig.addTarget(fish.transform());
    rig.setUpdateMode(engine::CameraRigUpdate::Manual);
    frame();
    expectXY(cameraXY(), {0, 0});
    rig.step(rig.frameDeltaTime());
    expectXY(cameraXY(), {10, 0});
}

TEST_F(CameraRigFollow, CenterOnTargetsSnapsDespiteSmoothingAndFades) {
    fish.transform().setPosition({10, 6, 0});
    rig.setHorizontalFollowSmoothness(0.35f);
    rig.addTarget(fish.transform(), 1, 1, 2.0f);
    rig.setFollowOffset({1, -1});
    // The 2 s fade has only begun, yet centring counts the target in full: (10, 6) plus the offset
    // (1, -1) is (11, 5).
    rig.centerOnTargets();
    expectXY(cameraXY(), {11, 5});
    expectXY(rig.previousPosition(), {11, 5});
}

TEST_F(CameraRigFollow, OutsideMovesOfTheCameraAreKept) {
    rig.setUpdateMode(engine::CameraRigUpdate::Manual);
    cameraObject.transform().setPosition({7, 7, -10});
    rig.step(0.1f);
    expectXY(rig.position(), {7, 7});
}

TEST_F(CameraRigFollow, WorldShiftCarriesOnWithoutAJump) {
    // Two identical rigs follow identical fish; one world is shifted half way through.
    GameObject& twinCamera = GameObject::create("Twin");
    twinCamera.transform().setPosition({0, 0, -10});
    twinCamera.addComponent<engine::Camera>().setOrthographic(true);
    CameraRig2D& twin = twinCamera.addComponent<CameraRig2D>();
    GameObject& twinFish = GameObject::create("TwinFish");
    for (CameraRig2D* r : {&rig, &twin}) {
        r->setHorizontalFollowSmoothness(0.3f);
        r->setVerticalFollowSmoothness(0.2f);
    }
    fish.addComponent<Mover>();
    twinFish.addComponent<Mover>();
    rig.addTarget(fish.transform());
    twin.addTarget(twinFish.transform());

    driver.frames(5);
    const Vec2 shift{-100, 0};
    // shiftWorld() deals with the rig and its camera, while moving the targets by the same amount
    // is the caller's part. If only one were done, the camera would chase a gap of 100 units.
    fish.transform().translate({shift.x, shift.y, 0});
    rig.shiftWorld(shift);
    for (int i = 0; i < 5; ++i) {
        frame();
        const engine::Vec3 p = twinCamera.transform().position();
        expectXY(cameraXY(), Vec2{p.x, p.y} + shift);
    }
}

class CameraRigViewSize : public camera_test::RigFixture {};

TEST_F(CameraRigViewSize, AtOnceAndAlongTheEase) {
    rig.setViewSize(6.5f, 0, CameraEase::EaseInOut);
    EXPECT_FLOAT_EQ(camera.orthographicSize(), 6.5f);
    expectXY(rig.screenSizeInWorldCoords(), {13, 13});

    struct Case {
        CameraEase ease;
        float atQuarter;
    };
    // At a quarter of the time t the curves give t, t * t, 1 - (1 - t)^2 and 2 * t * t, so going
    // from 2 to 10 the sizes are 4, 2.5, 5.5 and 3.
    for (const Case c : {Case{CameraEase::Linear, 0.25f}, Case{CameraEase::EaseIn, 0.0625f},
                         Case{CameraEase::EaseOut, 0.4375f}, Case{CameraEase::EaseInOut, 0.125f}}) {
        // The ease starts from the camera's present size, which the case before left at 10.
        camera.setOrthographicSize(2);
        rig.setViewSize(10, 1.0f, c.ease);
        frame(0.25);
        EXPECT_NEAR(camera.orthographicSize(), 2 + 8 * c.atQuarter, 1e-4f) << static_cast<int>(c.ease);
        EXPECT_TRUE(rig.isZooming());
        // This takes the clock to 1.25 s of a 1 s zoom, so the size must stop at 10 and not
        // overshoot.
        driver.frames(4, 0.25);
        EXPECT_FLOAT_EQ(camera.orthographicSize(), 10);
        EXPECT_FALSE(rig.isZooming());
    }
}

TEST_F(CameraRigViewSize, PerspectiveCameraMovesToShowTheHeight) {
    camera.setOrthographic(false);
    camera.setFieldOfView(40);
    // The height is reached by distance: 6.5 / tan(20 degrees) puts the camera about 17.9 in front
    // of the plane z = 0.
    rig.setViewSize(6.5f);
    EXPECT_NEAR(rig.viewSize(), 6.5f, 1e-4f);
    // The top edge of the view on the plane z = 0 is 6.5 above the camera.
    const float depth = -cameraObject.transform().position().z;
    EXPECT_NEAR(camera.viewportToWorldPoint({0.5f, 1, depth}).y, 6.5f, 1e-4f);
}

} // namespace
