/*
 * Drives a 2D camera rig with extensions attached and checks where the camera ends up. On a frame
 * the rig moves to its targets and then runs its registered post-movers by order, after which
 * boundaries have limited the view or a shake has set the camera apart from the rig's own
 * position. A recording extension notes the order, time and camera place of its calls, and the
 * boundary cases come from a table. The shared fixture supplies the engine, the rig, the camera
 * object and the fish used as target.
 */
#include <cmath>
#include <string>
#include <vector>

#include "engine/camera/boundaries_extension.h"
#include "engine/camera/shake_extension.h"
#include "engine/log.h"
#include "tests/engine/camera/rig_fixture.h"

namespace {

using camera_test::expectXY;
using engine::BoundariesExtension;
using engine::CameraRig2D;
using engine::CameraRigExtension;
using engine::GameObject;
using engine::ShakeExtension;
using engine::Vec2;

// Records its post-move calls, with where the camera stood at the time.
class RecordingMover : public CameraRigExtension {
public:
    struct Call {
        int id;
        float deltaTime;
        Vec2 cameraXY;
    };
    RecordingMover(int id, int order, std::vector<Call>& log) : m_id(id), m_log(log) {
        setPostMoveOrder(order);
    }
    // The base class goes first, because rig() is asked right after it. With no rig on the object
    // the mover stays unregistered until someone adds it by hand.
    void awake() override {
        CameraRigExtension::awake();
        if (rig()) rig()->addPostMover(*this);
    }
    void postMove(float deltaTime) override {
        // Read at the time of the call, so the log shows whether the camera had already moved.
        const engine::Vec3 p = transform().position();
        m_log.push_back({m_id, deltaTime, {p.x, p.y}});
    }

private:
    int m_id;
    std::vector<Call>& m_log;
};

class CameraRigExtensions : public camera_test::RigFixture {
protected:
    std::vector<int> ids() const {
        std::vector<int> out;
        for (const auto& call : calls)
            out.push_back(call.id);
        return out;
    }
    std::vector<RecordingMover::Call> calls;
};

TEST_F(CameraRigExtensions, PostMoversRunInOrderAfterTheCameraMoved) {
    fish.transform().setPosition({4, 2, 0});
    rig.addTarget(fish.transform());
    auto& late = cameraObject.addComponent<RecordingMover>(1, 1300, calls);
    auto& middle = cameraObject.addComponent<RecordingMover>(2, 1200, calls);
    cameraObject.addComponent<RecordingMover>(3, 1200, calls);
    frame(0.25);
    // 2 and 3 share order 1200 and run in the order they were added, ahead of 1 with 1300.
    EXPECT_EQ(ids(), (std::vector<int>{2, 3, 1}));
    EXPECT_FLOAT_EQ(calls[0].deltaTime, 0.25f);
    expectXY(calls[0].cameraXY, {4, 2});

    // Orders are read on every move; disabled movers are skipped, destroyed ones forgotten.
    calls.clear();
    late.setPostMoveOrder(0);
    frame();
    EXPECT_EQ(ids(), (std::vector<int>{1, 2, 3}));
    calls.clear();
    late.setEnabled(false);
    // Destroys this one component; the camera object and mover 3 go on.
    GameObject::destroy(&middle);
    frame();
    EXPECT_EQ(ids(), (std::vector<int>{3}));
}

TEST_F(CameraRigExtensions, InstantMovesRunPostMoversWithNoTime) {
    cameraObject.addComponent<RecordingMover>(1, 0, calls);
    rig.moveCameraInstantlyToPosition({5, 6});
    // No frame is driven: the instant move itself calls the post-mover once, with time 0. The
    // previous position jumps along, so no step is left between the two.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_FLOAT_EQ(calls[0].deltaTime, 0);
    expectXY(calls[0].cameraXY, {5, 6});
    expectXY(rig.previousPosition(), {5, 6});
}

TEST_F(CameraRigExtensions, OnlyRegisteredExtensionsPostMoveAndLateRigsFindThem) {
    GameObject& other = GameObject::create("Other");
    auto& early = other.addComponent<RecordingMover>(1, 0, calls); // no rig yet: not registered
    auto& plain = other.addComponent<BoundariesExtension>();
    // Added last, the rig still links up with extensions already on the object, but that link
    // alone does not register them as post-movers.
    CameraRig2D& lateRig = other.addComponent<CameraRig2D>();
    EXPECT_EQ(early.rig(), &lateRig);
    EXPECT_EQ(lateRig.findExtension<BoundariesExtension>(), &plain);
    frame();
    EXPECT_TRUE(calls.empty());
    lateRig.addPostMover(early);
    // A second registration of the same mover must not make it run twice.
    lateRig.addPostMover(early);
    frame();
    EXPECT_EQ(ids(), (std::vector<int>{1}));
}

struct BoundsCase {
    const char* name;
    // A Side lists its use flag first and its value second, as in {true, 0}; the setters in the
    // test take them the other way round.
    BoundariesExtension::Side left, right, bottom, top;
    Vec2 target;
    Vec2 expected; // camera centre; the view is 10 x 10
};

class CameraRigBoundaries : public camera_test::RigFixture,
                            public ::testing::WithParamInterface<BoundsCase> {};

TEST_P(CameraRigBoundaries, KeepTheViewInside) {
    const BoundsCase& c = GetParam();
    auto& bounds = cameraObject.addComponent<BoundariesExtension>();
    bounds.setLeftBoundary(c.left.value, c.left.use);
    bounds.setRightBoundary(c.right.value, c.right.use);
    bounds.setBottomBoundary(c.bottom.value, c.bottom.use);
    bounds.setTopBoundary(c.top.value, c.top.use);
    fish.transform().setPosition({c.target.x, c.target.y, 0});
    rig.addTarget(fish.transform());
    frame();
    expectXY(cameraXY(), c.expected);

    // With the limits switched off, the next frame takes the camera to the target itself.
    bounds.setUseBoundaries(false);
    frame();
    expectXY(cameraXY(), c.target);
}

constexpr BoundariesExtension::Side kOff{};
// Half the view is 5, so the centre stops 5 inside an edge: left 0 gives 5, right 10 gives 5,
// bottom -8 gives -3 and top 12 gives 7. Limits 0 and 6 are closer together than the view is wide,
// so the centre goes midway, to 3. An axis without limits keeps the target's value. The names
// become test names, which must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Camera, CameraRigBoundaries,
    ::testing::Values(BoundsCase{"LeftOnly", {true, 0}, kOff, kOff, kOff, {-20, 3}, {5, 3}},
                      BoundsCase{"RightOnly", kOff, {true, 10}, kOff, kOff, {20, 3}, {5, 3}},
                      BoundsCase{
                          "Inside", {true, -50}, {true, 50}, {true, -50}, {true, 50}, {20, 3}, {20, 3}},
                      BoundsCase{"NarrowerThanView", {true, 0}, {true, 6}, kOff, kOff, {20, 3}, {3, 3}},
                      BoundsCase{"BottomAndTop", kOff, kOff, {true, -8}, {true, 12}, {1, -30}, {1, -3}},
                      BoundsCase{"AboveTop", kOff, kOff, kOff, {true, 12}, {1, 30}, {1, 7}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(CameraRigExtensions, BoundariesUseTheViewSizeAndMoveWithTheWorld) {
    auto& bounds = cameraObject.addComponent<BoundariesExtension>();
    bounds.setLeftBoundary(0);
    fish.transform().setPosition({-20, 0, 0});
    rig.addTarget(fish.transform());
    // With size 8 the camera stops 8 inside the edge at 0. Shifting the world by -100 moves the
    // edge to -100, and -100 + 8 = -92.
    rig.setViewSize(8);
    frame();
    EXPECT_NEAR(cameraXY().x, 8, 1e-4f);

    rig.shiftWorld({-100, 0});
    EXPECT_FLOAT_EQ(bounds.leftBoundary().value, -100);
    // The target goes beyond the shifted edge again, so that the limit still decides where the
    // camera stops.
    fish.transform().setPosition({-120, 0, 0});
    frame();
    EXPECT_NEAR(cameraXY().x, -92, 1e-4f);
}

class CameraRigShake : public camera_test::RigFixture {
protected:
    std::vector<Vec2> shakeOffsets(uint64_t seed, const char* preset, int frames, double dt = 1.0 / 60) {
        ShakeExtension* shake = cameraObject.getComponent<ShakeExtension>();
        if (!shake) shake = &cameraObject.addComponent<ShakeExtension>();
        // The order matters: centre the rig, end a shake left by an earlier call, then seed and
        // start, so that two runs with one seed begin alike.
        rig.moveCameraInstantlyToPosition({0, 0});
        shake->stopShaking();
        shake->setSeed(seed);
        shake->shake(preset);
        std::vector<Vec2> out;
        for (int i = 0; i < frames; ++i) {
            frame(dt);
            // The rig's position leaves the shake out, so the difference is the shake's offset
            // alone.
            out.push_back(cameraXY() - rig.position());
        }
        return out;
    }
};

TEST_F(CameraRigShake, PresetShakesTheViewNotTheRigAndEnds) {
    auto& shake = cameraObject.addComponent<ShakeExtension>();
    for (const char* name : {"SmallExplosion", "BigExplosion", "Hit", "Rumble"})
        EXPECT_NE(shake.findPreset(name), nullptr) << name;
    const engine::ShakePreset& small = *shake.findPreset("SmallExplosion");

    // 60 frames of 1/60 s make one second, by which time this preset must have ended and the
    // camera must be back on the rig.
    const auto offsets = shakeOffsets(7, "SmallExplosion", 60);
    float largest = 0;
    for (const Vec2& offset : offsets) {
        EXPECT_LE(std::fabs(offset.x), small.strength.x + 1e-5f);
        EXPECT_LE(std::fabs(offset.y), small.strength.y + 1e-5f);
        largest = std::max(largest, offset.length());
    }
    // Without this, a shake that did not move at all would pass the limits above.
    EXPECT_GT(largest, small.strength.x * 0.1f);
    expectXY(rig.position(), {0, 0});
    EXPECT_FALSE(shake.isShaking());
    expectXY(cameraXY(), {0, 0});
}

TEST_F(CameraRigShake, SameSeedSameShake) {
    const auto first = shakeOffsets(42, "BigExplosion", 20);
    const auto again = shakeOffsets(42, "BigExplosion", 20);
    const auto other = shakeOffsets(43, "BigExplosion", 20);
    // The floats are compared exactly, so a run must depend on nothing but the seed, even on an
    // extension that has shaken before.
    EXPECT_EQ(first, again);
    EXPECT_NE(first, other);
}

TEST_F(CameraRigShake, PausedTimeFreezesAScaledShake) {
    // Ten frames, a sixth of a second, leave Rumble still running, so the view is frozen in the
    // middle of a shake.
    shakeOffsets(1, "Rumble", 10);
    const Vec2 before = cameraXY();
    engineInstance.time().setTimeScale(0);
    frame();
    expectXY(cameraXY(), before);
    EXPECT_TRUE(cameraObject.getComponent<ShakeExtension>()->isShaking());
}

TEST_F(CameraRigShake, UnknownPresetIsLoggedAndChangesNothing) {
    auto& shake = cameraObject.addComponent<ShakeExtension>();
    std::vector<std::string> warnings;
    auto previous = engine::Log::setSink([&](engine::LogKind kind, std::string_view text) {
        if (kind == engine::LogKind::Warning) warnings.emplace_back(text);
    });
    shake.shake("NoSuchShake");
    // Put back before the ASSERT below can leave the test, because the sink writes to a local
    // list.
    engine::Log::setSink(previous);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("NoSuchShake"), std::string::npos);
    EXPECT_FALSE(shake.isShaking());
}

} // namespace
