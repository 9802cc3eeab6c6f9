/*
 * Tests the small movers around the camera: layers pinned to it, objects that copy a position, the
 * intro's timed signals and a path that carries an object. Each test builds its objects in a fresh
 * engine and moves time on by rig steps or driver frames. The pinned layers react to rig moves,
 * while the other helpers run on frames or direct calls. Positions are mostly compared exactly, so
 * the set-ups remove smoothing and stop any shake first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backends/headless/headless_backend.h"
#include "engine/camera/camera.h"
#include "engine/camera/camera_rig_2d.h"
#include "engine/camera/shake_extension.h"
#include "game/flow/camera/follow_layer_extension.h"
#include "game/flow/camera/follow_object.h"
#include "game/flow/camera/intro_timeline.h"
#include "game/flow/camera/path_animation.h"

using namespace tidalo;

namespace {
struct HelperTest : ::testing::Test {
    engine::Engine engine;
    engine::FrameDriver driver{engine};
    static engine::GameObject& at(const char* name, engine::Vec3 p) {
        engine::GameObject& object = engine::GameObject::create(name);
        object.transform().setPosition(p);
        return object;
    }
};
} // namespace

TEST_F(HelperTest, FollowLayersTakeTheCameraOnTheirAxesAfterEveryRigMove) {
    engine::GameObject& camera = at("Camera", {0, 0, -10});
    camera.addComponent<engine::Camera>();
    auto& rig = camera.addComponent<engine::CameraRig2D>();
    // With no smoothing a single step lands exactly on the target, which the exact comparisons
    // below need.
    rig.setHorizontalFollowSmoothness(0);
    rig.setVerticalFollowSmoothness(0);
    auto& follow = camera.addComponent<FollowLayerExtension>();
    EXPECT_EQ(follow.pmOrder(), 1300);
    EXPECT_STREQ(FollowLayerExtension::ExtensionName, "Custom_Follow");
    EXPECT_EQ(rig.findExtension<FollowLayerExtension>(), &follow);

    engine::GameObject& onlyX = at("OnlyX", {1, 2, 3});
    engine::GameObject& all = at("All", {1, 2, 3});
    // The three flags choose x, y and z in that order.
    follow.addFollowLayer(onlyX, true, false, false);
    follow.addFollowLayer(all, true, true, true);

    engine::GameObject& target = at("Target", {4, 6, 0});
    rig.addTarget(target.transform());
    rig.step(0.1f); // the camera climbs to (4, 6)
    EXPECT_EQ(onlyX.transform().position(), (engine::Vec3{4, 2, 3})) << "only x follows; y and z stay";
    // The z of -10 is the camera's own and not the target's 0: layers copy the camera, not what it
    // follows.
    EXPECT_EQ(all.transform().position(), (engine::Vec3{4, 6, -10}));

    rig.moveCameraInstantlyToPosition({-7, 8}); // instant moves count too
    EXPECT_EQ(onlyX.transform().position(), (engine::Vec3{-7, 2, 3}));

    // Shake displaces the rendered camera; pinned layers shake with it.
    auto& shake = camera.addComponent<engine::ShakeExtension>();
    shake.addPreset({"Hit", {1, 1}, 1, 10, 1});
    shake.shake("Hit");
    rig.step(0.05f);
    EXPECT_FLOAT_EQ(all.transform().position().x, camera.transform().position().x);
    EXPECT_FLOAT_EQ(all.transform().position().y, camera.transform().position().y);

    // A shake still running would displace the camera and spoil the exact x of 60 expected at the
    // end.
    shake.stopShaking();

    follow.setEnabled(false);
    const float pinnedX = onlyX.transform().position().x;
    rig.moveCameraInstantlyToPosition({50, 50});
    EXPECT_FLOAT_EQ(onlyX.transform().position().x, pinnedX) << "a disabled extension moves nothing";

    follow.setEnabled(true);
    // This layer was added first, so the other one moves only if the missing layer is skipped
    // without ending the pass.
    engine::GameObject::destroy(&onlyX);
    rig.moveCameraInstantlyToPosition({60, 50}); // a destroyed layer is skipped
    EXPECT_FLOAT_EQ(all.transform().position().x, 60);
}

TEST_F(HelperTest, FollowObjectCopiesTheChosenAxesAfterEveryFrame) {
    engine::GameObject& target = at("Target", {5, 6, 7});
    engine::GameObject& follower = at("Follower", {1, 2, 3});
    auto& follow = follower.addComponent<FollowObject>();
    follow.setTarget(&target.transform());
    // The flags are x and y. There is none for z, so the follower keeps its own 3 throughout.
    follow.setFollow(false, true);
    driver.frame();
    EXPECT_EQ(follower.transform().position(), (engine::Vec3{1, 6, 3}));
    follow.setFollow(false, false);
    target.transform().setPosition({9, 9, 9});
    driver.frame();
    EXPECT_EQ(follower.transform().position(), (engine::Vec3{1, 6, 3}));

    // The camera variant copies only when asked to.
    auto& onCamera = follower.addComponent<CameraFollowObject>();
    onCamera.setGameMainCamera(&target.transform());
    onCamera.setFollow(true, true);
    driver.frame();
    EXPECT_EQ(follower.transform().position(), (engine::Vec3{1, 6, 3}));
    // Copies at once, without waiting for a frame.
    onCamera.follow();
    EXPECT_EQ(follower.transform().position(), (engine::Vec3{9, 9, 3}));
}

TEST_F(HelperTest, TimelineFiresSignalsOnceInTimeOrderOnItsClock) {
    engine::GameObject& object = engine::GameObject::create("Intro");
    // Hidden before the timeline is added, so it cannot play until its signals and receivers are
    // in place.
    object.setActive(false);
    auto& timeline = object.addComponent<IntroTimeline>();
    std::vector<std::string> fired;
    // Added out of order on purpose: the firing order must come from the times.
    timeline.addSignal(1.0f, eIntroSignal::ChangeMap);
    timeline.addSignal(2.0f, eIntroSignal::End);
    timeline.addSignal(0, eIntroSignal::Start);
    for (const char* name : {eIntroSignal::Start, eIntroSignal::ChangeMap, eIntroSignal::End})
        timeline.bind(name, [&fired, name] { fired.push_back(name); });

    object.setActive(true); // showing the object plays it; time 0 fires at once
    EXPECT_EQ(fired, (std::vector<std::string>{"Start"}));
    driver.seconds(0.5);
    engine.time().setTimeScale(0);
    driver.seconds(3);
    EXPECT_EQ(fired.size(), 1u) << "game time stands still while paused";
    engine.time().setTimeScale(1);
    // The pause does not count, so 0.5 and 0.6 make 1.1 s, just past ChangeMap. The next 1.5 s
    // reach 2.6 and pass End.
    driver.seconds(0.6);
    EXPECT_EQ(fired, (std::vector<std::string>{"Start", "ChangeMap"}));
    driver.seconds(1.5);
    EXPECT_EQ(fired, (std::vector<std::string>{"Start", "ChangeMap", "End"}));
    EXPECT_FALSE(timeline.isPlaying());
    driver.seconds(3);
    EXPECT_EQ(fired.size(), 3u) << "each signal fires once";

    // On real time it runs through a pause; hiding the object in a receiver stops the rest.
    fired.clear();
    timeline.setIgnoreTimeScale(true);
    // Binding a name again replaces its receiver; if the old one stayed, ChangeMap would be
    // recorded twice.
    timeline.bind(eIntroSignal::ChangeMap, [&] {
        fired.push_back("ChangeMap");
        object.setActive(false);
    });
    engine.time().setTimeScale(0);
    // The object is still shown from the first run, so the timeline is started directly. It begins
    // again at time 0, which fires Start once more.
    timeline.play();
    driver.seconds(3);
    EXPECT_EQ(fired, (std::vector<std::string>{"Start", "ChangeMap"}));
    EXPECT_FALSE(timeline.isPlaying());
}

TEST_F(HelperTest, PathAnimationCarriesItsTargetAndReportsTheEnd) {
    engine::GameObject& root = at("Path", {10, 0, 0});
    auto& path = root.addComponent<PathAnimation>();
    engine::GameObject& dummy = engine::GameObject::create("Dummy", &root.transform());
    auto& ani = dummy.addComponent<PathAnimator>();
    // Each key is a time and a position relative to the path's root at x 10, so the dummy goes
    // from (10, 0) to (14, 2) in one second.
    ani.setClip(PathAnimation::kPlayState, {{0, {0, 0, 0}}, {1, {4, 2, 0}}});
    // Off until play() switches it on, so the dummy waits at the start.
    ani.setEnabled(false);
    path.setCarrier(&dummy.transform(), &ani);
    int ended = 0;
    path.endEventCallback = [&] { ++ended; };

    engine::GameObject& fish = at("Fish", {-5, -5, 0});
    // The fish becomes a child of the dummy and loses its own offset: it jumps from (-5, -5) to
    // the dummy's place.
    path.setTarget(&fish.transform());
    EXPECT_EQ(fish.transform().parent(), &dummy.transform());
    EXPECT_EQ(fish.transform().position(), (engine::Vec3{10, 0, 0}));

    path.play();
    EXPECT_TRUE(ani.enabled());
    driver.seconds(0.5);
    // Halfway through the clip, x is 10 plus half of 4. The tolerance allows for the length of a
    // frame.
    EXPECT_NEAR(fish.transform().position().x, 12, 0.1) << "the carried object rides along";
    // In total 1.1 s, past the clip's end. The target must stop exactly on the last key, with no
    // overshoot.
    driver.seconds(0.6);
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(ani.enabled()) << "the end event disables the animator";
    EXPECT_EQ(fish.transform().position(), (engine::Vec3{14, 2, 0}));
    // More time after the end must not report it again.
    driver.seconds(1);
    EXPECT_EQ(ended, 1);

    path.unsetTarget();
    EXPECT_EQ(fish.transform().parent(), nullptr);
    EXPECT_EQ(fish.transform().position(), (engine::Vec3{14, 2, 0})) << "detaching keeps where it is";
}
