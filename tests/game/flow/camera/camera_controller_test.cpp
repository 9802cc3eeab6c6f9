/*
 * Checks how the camera controller sets up a 2D camera rig for each game state, and how blur,
 * shake and reduced motion act on it. The fixture builds one camera object with the rig and its
 * extensions, plus separate transforms to follow. A state change writes targets, offset, smoothing
 * and view size into the rig, and stepping the rig then moves the camera toward them. Tests
 * therefore set the state first, step next and compare positions last. Screen size and reduced
 * motion are shared by the whole process, so they are set back after use.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/backends/headless/headless_backend.h"
#include "engine/camera/boundaries_extension.h"
#include "engine/camera/camera.h"
#include "engine/camera/camera_rig_2d.h"
#include "engine/camera/shake_extension.h"
#include "game/flow/camera/box_blur.h"
#include "game/flow/camera/camera_controller.h"
#include "game/flow/camera/motion_settings.h"

using namespace tidalo;
using eCam = CameraController::eState;

namespace {

// A camera rig with the game's extensions and a controller, and the four transforms the states
// follow, each somewhere else.
struct CameraFixture : ::testing::Test {
    engine::Engine engine;
    engine::FrameDriver driver{engine};
    // These pointers refer to components and transforms that belong to game objects in the scene;
    // the fixture does not delete them.
    engine::CameraRig2D* rig = nullptr;
    engine::BoundariesExtension* boundaries = nullptr;
    engine::ShakeExtension* shake = nullptr;
    BoxBlur* blur = nullptr;
    CameraController* controller = nullptr;
    engine::Transform* dummy = nullptr;
    engine::Transform* lobbyPoint = nullptr;
    engine::Transform* vcam = nullptr;
    engine::Transform* player = nullptr;
    engine::Transform* other = nullptr;

    static engine::Transform* at(const char* name, engine::Vec3 p) {
        engine::Transform& t = engine::GameObject::create(name).transform();
        t.setPosition(p);
        return &t;
    }
    void SetUp() override {
        // A screen wide enough for the full look-ahead; narrower ones are tested on their own below.
        engine::Camera::setScreenSize(3000, 1000);
        engine::GameObject& object = engine::GameObject::create("MainCamera");
        // The tag is what lets Camera::main() find this camera in the portrait test.
        object.setTag(engine::Camera::kMainCameraTag);
        object.transform().setPosition({0, 0, -10});
        object.addComponent<engine::Camera>();
        rig = &object.addComponent<engine::CameraRig2D>();
        rig->setViewSize(5);
        boundaries = &object.addComponent<engine::BoundariesExtension>();
        // Far below all the transforms, so switching boundaries on does not shift the positions
        // compared here.
        boundaries->setBottomBoundary(-100);
        shake = &object.addComponent<engine::ShakeExtension>();
        // The only preset registered, which makes any other name an unknown one.
        shake->addPreset({eCameraShake::SmallExplosion, {0.5f, 0.5f}, 0.5f, 20, 1});
        blur = &object.addComponent<BoxBlur>();
        // Off from the start, so the blur test can see the controller switch it on.
        blur->setEnabled(false);
        controller = &object.addComponent<CameraController>();
        controller->setCameraRig(rig);
        controller->setBoxBlur(blur);
        dummy = at("Dummy", {-3, -4, 0});
        lobbyPoint = at("LobbyPoint", {2, 1, 0});
        vcam = at("Vcam", {5, 9, 0});
        player = at("Player", {20, -2, 0});
        other = at("Other", {-30, 7, 0});
        controller->setCameraDummy(dummy);
        controller->setCameraLobbyPoint(lobbyPoint);
        controller->setIntroVcam(vcam);
        controller->setPlayer(player);
    }
    // The screen size outlives the fixture, so the portrait default is put back here.
    void TearDown() override { engine::Camera::setScreenSize(1080, 1920); }
    // Something none of the states sets, so that every change shows.
    void dirty(bool useBoundaries) {
        boundaries->setUseBoundaries(useBoundaries);
        rig->removeAllTargets();
        rig->addTarget(*other);
        rig->setFollowOffset({1, 2});
        // Differs from the vertical value below, so that setting one axis and forgetting the other
        // shows.
        rig->setHorizontalFollowSmoothness(0.7f);
        rig->setVerticalFollowSmoothness(0.8f);
        rig->setViewSize(4);
        // No transform, with or without an offset, lies at this point, so a snap is easy to tell
        // from staying put.
        rig->moveCameraInstantlyToPosition({11, 12});
    }
};

// Unchanged means that the target added by dirty() is still the one followed.
enum class Follows { Dummy, Vcam, Player, Unchanged };

// What one state must do to the rig. An empty optional means the state leaves that value alone,
// and the test then expects the one dirty() put there.
struct StateCase {
    eCam state;
    std::optional<bool> boundaries; // none: left as it was
    Follows follows;
    std::optional<engine::Vec2> offset;
    std::optional<float> smoothness;
    // True when the camera must be at its goal right after the state change, without a single
    // step.
    bool snaps;
    std::optional<float> viewSize;
};

} // namespace

TEST_F(CameraFixture, EachStateConfiguresTheRigAsSpecified) {
    const StateCase cases[] = {
        {eCam::None, false, Follows::Dummy, engine::Vec2{0, 0}, 0.1f, true, {}},
        {eCam::Intro, {}, Follows::Vcam, engine::Vec2{0, 0}, 0.1f, true, {}},
        {eCam::Lobby, false, Follows::Dummy, engine::Vec2{0, 0}, 0.1f, true, {}},
        {eCam::Start, {}, Follows::Unchanged, {}, {}, false, {}},
        {eCam::Play, true, Follows::Player, engine::Vec2{9.5f, 0}, 0.1f, false, 6.5f},
        {eCam::Die, false, Follows::Unchanged, engine::Vec2{0, 0}, 0.35f, false, {}},
    };
    for (const StateCase& c : cases) {
        // Both starting values are needed: a state that should leave boundaries alone must keep
        // true as well as false, and one that sets them must do so from either.
        for (bool before : {false, true}) {
            SCOPED_TRACE(::testing::Message()
                         << "state " << static_cast<int>(c.state) << ", boundaries were " << before);
            // The Lobby case moves the dummy to (2, 1), which would otherwise carry over into
            // later rounds.
            dummy->setPosition({-3, -4, 0});
            dirty(before);
            controller->setState(c.state);
            EXPECT_EQ(controller->getCurState(), c.state);
            EXPECT_EQ(boundaries->useBoundaries(), c.boundaries.value_or(before));

            engine::Transform* expected = c.follows == Follows::Dummy    ? dummy
                                          : c.follows == Follows::Vcam   ? vcam
                                          : c.follows == Follows::Player ? player
                                                                         : other;
            // Exactly one target: the state has to replace the old one, not add to it. The check
            // also guards the index below.
            ASSERT_EQ(rig->targets().size(), 1u);
            const engine::CameraTarget& target = rig->targets()[0];
            EXPECT_EQ(target.transform.get(), expected);
            EXPECT_FLOAT_EQ(target.influenceGoal.x, 1);
            EXPECT_FLOAT_EQ(target.influenceGoal.y, 1);
            // A transition time of 0 gives the new target its full influence at once instead of
            // blending it in.
            EXPECT_FLOAT_EQ(target.transitionTime, 0);
            EXPECT_FLOAT_EQ(target.offset.x, 0);
            EXPECT_FLOAT_EQ(target.offset.y, 0);

            const engine::Vec2 offset = c.offset.value_or(engine::Vec2{1, 2});
            EXPECT_FLOAT_EQ(rig->followOffset().x, offset.x);
            EXPECT_FLOAT_EQ(rig->followOffset().y, offset.y);
            EXPECT_FLOAT_EQ(rig->horizontalFollowSmoothness(), c.smoothness.value_or(0.7f));
            EXPECT_FLOAT_EQ(rig->verticalFollowSmoothness(), c.smoothness.value_or(0.8f));
            EXPECT_NEAR(rig->viewSize(), c.viewSize.value_or(4), 1e-4);

            if (c.state == eCam::Lobby) {
                EXPECT_FLOAT_EQ(dummy->position().x, 2) << "the dummy is put on the lobby point first";
                EXPECT_FLOAT_EQ(dummy->position().y, 1);
            }
            // Read after the state change, because Lobby moves the dummy first. For Lobby the goal
            // is thus (2, 1) and not (-3, -4).
            const engine::Vec3 p = expected->position();
            const engine::Vec2 snapped{p.x + offset.x, p.y + offset.y};
            const engine::Vec2 now = rig->position();
            if (c.snaps) {
                EXPECT_FLOAT_EQ(now.x, snapped.x);
                EXPECT_FLOAT_EQ(now.y, snapped.y);
            } else {
                EXPECT_FLOAT_EQ(now.x, 11) << "no snap: the camera moves there with smoothing";
                EXPECT_FLOAT_EQ(now.y, 12);
            }
        }
    }
}

TEST_F(CameraFixture, PlayLooksAheadOfTheFishAndDieDropsTheLookAheadButKeepsFollowing) {
    controller->setState(eCam::Lobby);
    controller->setState(eCam::Play);
    // Two seconds are twenty times Play's 0.1 s smoothing, so almost nothing is left of the 27.5
    // units between the lobby point and the goal.
    for (int i = 0; i < 120; ++i)
        rig->step(1.0f / 60);
    EXPECT_NEAR(rig->position().x, 20 + 9.5f, 1e-3);
    EXPECT_NEAR(rig->position().y, -2, 1e-3);

    controller->setState(eCam::Die);
    player->gameObject().setActive(false); // the dead fish is hidden, not gone
    const float before = rig->position().x;
    rig->step(0.1f);
    // About 2.36 units. With Play's 0.1 s still in force it would be about 6.0, so this tells the
    // two smoothing values apart.
    const float slowStep = before - rig->position().x;
    // 0.35 s smoothing closes 1 - e^(-0.1/0.35) of the 9.5 look-ahead in 0.1 s.
    EXPECT_NEAR(slowStep, 9.5f * (1 - std::exp(-0.1f / 0.35f)), 1e-3);
    // Four seconds, because Die closes in more slowly: two would still leave about 0.02, more than
    // the tolerance.
    for (int i = 0; i < 240; ++i)
        rig->step(1.0f / 60);
    EXPECT_NEAR(rig->position().x, 20, 1e-3);
}

// On a portrait screen the view is narrower than the wide-screen look-ahead: the fish must still be
// in view, near the left edge, with most of the screen ahead of it.
TEST_F(CameraFixture, PlayKeepsTheFishOnAPortraitScreen) {
    // The first two sizes share the ratio 0.5625 and must behave alike whatever their pixel count;
    // the third is wider at 0.72.
    for (auto [w, h] : {std::pair{1080, 1920}, std::pair{540, 960}, std::pair{1440, 2000}}) {
        engine::Camera::setScreenSize(w, h);
        // Passing through Lobby snaps the camera back, so each size starts from the same place.
        controller->setState(eCam::Lobby);
        controller->setState(eCam::Play);
        for (int i = 0; i < 240; ++i)
            rig->step(1.0f / 60);
        const engine::Camera* camera = engine::Camera::main();
        ASSERT_NE(camera, nullptr);
        const engine::Vec3 seen = camera->worldToViewportPoint(player->position());
        // Viewport x runs from 0 at the left edge to 1 at the right, so these bounds leave at
        // least 65 percent of the width ahead of the fish.
        EXPECT_GT(seen.x, 0.1f) << w << "x" << h;
        EXPECT_LT(seen.x, 0.35f) << w << "x" << h;
        EXPECT_NEAR(seen.y, 0.5f, 1e-3) << w << "x" << h;
    }
    engine::Camera::setScreenSize(3000, 1000);
    // The state is already Play, yet setting it again must take effect, since the look-ahead has
    // to follow the new screen size.
    controller->setState(eCam::Play);
    EXPECT_FLOAT_EQ(rig->followOffset().x, 9.5f) << "wide screens keep the full look-ahead";
}

TEST_F(CameraFixture, StartKeepsTheLobbyCameraExactly) {
    controller->setState(eCam::Lobby);
    // Copied before the change, so Start is compared with what Lobby really produced and not with
    // fixed numbers.
    const engine::Vec2 position = rig->position();
    const float size = rig->viewSize();
    controller->setState(eCam::Start);
    EXPECT_EQ(rig->targets()[0].transform.get(), dummy);
    EXPECT_FLOAT_EQ(rig->position().x, position.x);
    EXPECT_FLOAT_EQ(rig->position().y, position.y);
    EXPECT_FLOAT_EQ(rig->viewSize(), size);
    EXPECT_FALSE(boundaries->useBoundaries());
}

TEST_F(CameraFixture, AStateWhoseTargetIsGoneFollowsNothing) {
    controller->setState(eCam::Lobby);
    // The controller was handed this transform in SetUp() and has to notice that it no longer
    // exists.
    engine::GameObject::destroy(&player->gameObject());
    controller->setState(eCam::Play);
    EXPECT_TRUE(rig->targets().empty()) << "the lobby's dummy is not kept as a stand-in";
    controller->setCameraRig(nullptr);
    controller->setState(eCam::None); // no rig at all: nothing to do, nothing breaks
    // The frame update must cope with a missing rig too, not just the state change. The state
    // itself is still recorded.
    controller->lateUpdate();
    EXPECT_EQ(controller->getCurState(), eCam::None);
}

TEST_F(CameraFixture, TheControllerStepsTheRigOnScaledOrRealTime) {
    // Lobby leaves the camera at x = 2 and Play aims at 29.5, so there is a long way to go and any
    // step is visible.
    controller->setState(eCam::Lobby);
    controller->setState(eCam::Play);
    EXPECT_EQ(rig->updateMode(), engine::CameraRigUpdate::Manual) << "the run steps it, not the engine";
    engine.time().setTimeScale(0);
    const float x0 = rig->position().x;
    for (int i = 0; i < 10; ++i) {
        driver.frame();
        controller->lateUpdate();
    }
    EXPECT_FLOAT_EQ(rig->position().x, x0) << "paused game time holds the camera";

    // The time scale is still 0 here, so whatever movement follows comes from real time alone.
    rig->setIgnoreTimeScale(true);
    for (int i = 0; i < 10; ++i) {
        driver.frame();
        controller->lateUpdate();
    }
    EXPECT_GT(rig->position().x, x0 + 1) << "a rig on real time moves on while paused";
}

TEST_F(CameraFixture, BlurAndShake) {
    EXPECT_FALSE(controller->isBlur());
    controller->setBlur(true);
    EXPECT_TRUE(blur->enabled());
    controller->setBlur(false);
    EXPECT_FALSE(blur->enabled());

    // An unknown name is ignored quietly, without falling back to another preset.
    controller->shake("NoSuchPreset");
    EXPECT_FALSE(shake->isShaking());
    MotionSettings::setReduced(true);
    controller->shake(eCameraShake::SmallExplosion);
    EXPECT_FALSE(shake->isShaking()) << "reduce motion: no shakes";
    // Switched off for the next check and also for later tests, as the setting is shared.
    MotionSettings::setReduced(false);
    controller->shake(eCameraShake::SmallExplosion);
    EXPECT_TRUE(shake->isShaking()) << "the shake extension was found on the rig";
}

TEST(BoxBlur, PlansTheDownScaledImagesAndPasses) {
    engine::Engine engine;
    BoxBlur& blur = engine::GameObject::create("Blur").addComponent<BoxBlur>();
    // The inputs downRes and iterations, followed by the image size and the number of passes
    // expected for a 1080 x 1920 source.
    struct Case {
        int downRes, iterations, width, height, passes;
    };
    // Each downRes step halves both sides: 3 gives 1080 / 8 = 135 and 1920 / 8 = 240. Shifting a
    // 32-bit int by 40 is undefined in C++, so large values need a limit, and neither side may
    // drop below 1. Negative inputs count as 0, which means full size and no passes.
    const Case cases[] = {
        {1, 2, 540, 960, 2}, // half size, the material twice
        {0, 0, 1080, 1920, 0},   {3, 1, 135, 240, 1},
        {40, 1, 1, 1, 1}, // an absurd shift still leaves a pixel
        {-2, -1, 1080, 1920, 0},
    };
    for (const Case& c : cases) {
        blur.setDownRes(c.downRes);
        blur.setIterations(c.iterations);
        const BoxBlur::Pass pass = blur.plan(1080, 1920);
        EXPECT_EQ(pass.width, c.width) << c.downRes;
        EXPECT_EQ(pass.height, c.height) << c.downRes;
        EXPECT_EQ(pass.iterations, c.passes) << c.iterations;
    }
}
