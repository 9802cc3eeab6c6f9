// The small scenery components: clouds, flocks, rotations, random phases, sounds, gradients.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/options.h"
#include "engine/animation/keyframe_animation.h"
#include "engine/animation/skeleton_animation.h"
#include "engine/animation/skeleton_data.h"
#include "engine/backends/headless/headless_backend.h"
#include "engine/camera/camera.h"
#include "engine/camera/camera_rig_2d.h"
#include "engine/engine.h"
#include "engine/render/renderers.h"
#include "game/world/day/animation_event_sound_effect.h"
#include "game/world/day/backdrop_anchor.h"
#include "game/world/day/billboard.h"
#include "game/world/day/cloud_map_object.h"
#include "game/world/day/e_shader_property_name.h"
#include "game/world/day/fish_flock_map_object.h"
#include "game/world/day/gradient.h"
#include "game/world/day/material_slot_binding.h"
#include "game/world/day/random_start_time_legacy_animation.h"
#include "game/world/objects/world_sound.h"

using namespace tidalo;
using engine::Vec3;

namespace {
// The fixture gives each test a fresh engine. The driver is bound to that engine by reference, so
// the engine has to be declared first: members are built in order and destroyed in reverse, which
// keeps the engine alive as long as its driver.
struct SceneryTest : ::testing::Test {
    engine::Engine engine;
    engine::FrameDriver driver{engine};
};

// The returned reference belongs to the new object, so it holds only while that object lives.
// Callers take its address for a component's start or end pointer.
engine::Transform& marker(const char* name, Vec3 at) {
    engine::GameObject& o = engine::GameObject::create(name);
    o.transform().setPosition(at);
    return o.transform();
}
} // namespace

// Steps the cloud by hand with a fixed second and compares x after each step. In the first case x
// reaches 0, which equals the end and so does not wrap yet; the next step passes it and lands on
// the start at 10 within that same step, and the one after gives 8. In the second case 2 is
// likewise still allowed, and the step beyond it gives -4.
TEST_F(SceneryTest, CloudDriftsTowardsTheEndAndJumpsBackToTheStart) {
    struct Case {
        Vec3 start, end;
        std::vector<float> xs; // the cloud's x after each 1 s step at 2 units per second
    };
    const Case cases[] = {
        // End left of the start: drifts left, jumps once its x is less than the end's.
        {{10, 3, 0}, {0, 3, 0}, {8, 6, 4, 2, 0, 10, 8}},
        // End right of the start: drifts right, jumps once past the end.
        {{-4, 0, 0}, {2, 0, 0}, {-2, 0, 2, -4, -2}},
        // Markers at the same x: drifts straight down and never wraps.
        {{5, 0, 0}, {5, -10, 0}, {5, 5, 5, 5}},
    };
    for (const Case& c : cases) {
        engine::GameObject& object = engine::GameObject::create("Cloud");
        object.transform().setPosition(c.start);
        auto& cloud = object.addComponent<CloudMapObject>();
        cloud.moveSpeed = 2;
        cloud.m_transformCloud = &object.transform();
        cloud.m_transformStart = &marker("Start", c.start);
        cloud.m_transformEnd = &marker("End", c.end);
        for (size_t i = 0; i < c.xs.size(); ++i) {
            // No frame is driven in this test, so these direct calls are what moves the cloud and
            // each expected x is an exact multiple of the 2 unit step.
            cloud.step(1);
            EXPECT_NEAR(object.transform().position().x, c.xs[i], 1e-4f)
                << "step " << i << " from x " << c.start.x;
        }
        engine::GameObject::destroy(&object);
    }
}

// Checks that the drift direction is taken in the cloud's own axes. The markers differ along x
// only, but with the cloud turned by 90 degrees a step of 1 raises y from 0 to 1 and leaves x at
// 0.
TEST_F(SceneryTest, CloudMovesInItsOwnAxesAndStopsOnCoincidentMarkers) {
    engine::GameObject& object = engine::GameObject::create("Cloud");
    object.transform().setEulerAngles({0, 0, 90}); // its x axis points up
    auto& cloud = object.addComponent<CloudMapObject>();
    cloud.moveSpeed = 1;
    cloud.m_transformCloud = &object.transform();
    cloud.m_transformStart = &marker("Start", {0, 0, 0});
    cloud.m_transformEnd = &marker("End", {5, 0, 0});
    cloud.step(1);
    EXPECT_NEAR(object.transform().position().y, 1, 1e-5f);
    EXPECT_NEAR(object.transform().position().x, 0, 1e-5f);
    // With both markers at the origin there is no direction to drift in. The cloud must keep its y
    // of 1; a NaN from normalizing a zero vector would fail the comparison too.
    cloud.m_transformEnd = &marker("End2", {0, 0, 0});
    cloud.step(1);
    EXPECT_NEAR(object.transform().position().y, 1, 1e-5f);
}

// Records engine time at each start and completion of the track and checks the gaps between them.
// With a 2 s clip and a 3 s delay the swims begin near 0, 5 and 10 s and end near 2 and 7 s. The
// third would end near 12 s, after the 11.5 s driven here.
TEST_F(SceneryTest, FlockReplaysItsAnimationAfterTheDelay) {
    engine::SkeletonData data;
    data.name = "TestFlock";
    data.addBone("root", "", {});
    data.addAnimation("Swim", 2, false);
    // The component below is given only the name "TestFlock", so the data has to be registered
    // before it is created.
    engine::SkeletonDataRegistry::add(std::move(data));

    engine::GameObject& object = engine::GameObject::create("Flock");
    auto& skeleton = object.addComponent<engine::SkeletonAnimation>("TestFlock");
    skeleton.animationName = "Swim";
    // The clip must not loop by itself, so that later starts come from the flock's delay and not
    // from the track repeating.
    skeleton.startingLoop = false;
    auto& flock = object.addComponent<FishFlockMapObject>();
    flock.m_delay = 3;
    flock.m_skeleton = &skeleton;
    std::vector<double> starts, completions;
    // Both listeners are added before the first frame is driven, so the first start is recorded as
    // well.
    skeleton.addStartListener([&](engine::TrackEntry&) { starts.push_back(engine.time().time()); });
    skeleton.addCompleteListener([&](engine::TrackEntry&) { completions.push_back(engine.time().time()); });

    driver.frames(230, 0.05); // 11.5 s: about 2 s of swim and 3 s of rest, twice, then a third swim
    ASSERT_EQ(starts.size(), 3u);
    ASSERT_GE(completions.size(), 2u);
    // The tolerance is one 0.05 s frame plus a little slack; the 0.11 used for the gaps below is
    // two frames plus slack.
    EXPECT_NEAR(starts[0], 0, 0.051);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_NEAR(completions[i] - starts[i], 2, 0.11) << i;
        // Each replay starts 3 s after the completion (a frame or two for the hooks to see it).
        EXPECT_NEAR(starts[i + 1] - completions[i], 3, 0.11) << i;
    }
    // At 11.5 s the third swim is still under way, so the flock is not in its rest.
    EXPECT_FALSE(flock.isWaiting());
    // The registry is reached through static calls and is not part of this test's engine, so the
    // entry is taken out by hand.
    engine::SkeletonDataRegistry::remove("TestFlock");
}

TEST_F(SceneryTest, LockRotateAndBillboard) {
    engine::GameObject& parent = engine::GameObject::create("Parent");
    parent.transform().setEulerAngles({0, 0, 45});
    engine::GameObject& locked = engine::GameObject::create("Locked", &parent.transform());
    locked.addComponent<LockRotate>();
    engine::GameObject& cam = engine::GameObject::create("Rig");
    cam.transform().setPosition({0, 0, -10});
    cam.addComponent<engine::Camera>();
    // In manual mode the rig is not expected to move during the frame; the direction checked below
    // assumes it still stands at (0, 0, -10).
    cam.addComponent<engine::CameraRig2D>().setUpdateMode(engine::CameraRigUpdate::Manual);
    engine::GameObject& board = engine::GameObject::create("Board");
    board.transform().setPosition({10, 0, 0});
    board.addComponent<Billboard>();
    driver.frame();
    const engine::Quat q = locked.transform().rotation();
    // The w of a unit quaternion is the cosine of half its angle, so 1 means no world rotation at
    // all. Had the parent's 45 degrees come through, w would be about 0.924.
    EXPECT_NEAR(q.w, 1, 1e-5f);
    // The board's forward axis points at the rig.
    const Vec3 forward = board.transform().forward();
    const Vec3 toRig = (Vec3{0, 0, -10} - Vec3{10, 0, 0}).normalized();
    // The dot product of two unit vectors reaches 1 only when they point the same way, here along
    // (-0.707, 0, -0.707). A board facing away from the rig would give -1.
    EXPECT_NEAR(Vec3::dot(forward, toRig), 1, 1e-4f);
}

TEST_F(SceneryTest, RandomPhaseOnEnableOnlyForPlayingClips) {
    // Builds an object whose 2 s clip raises y from 0 to 2, so the local y is twice the normalized
    // time and shows directly which phase was applied.
    auto make = [](bool play) -> engine::GameObject& {
        engine::GameObject& o = engine::GameObject::create("Animated");
        auto& animation = o.addComponent<engine::KeyframeAnimation>();
        animation.playAutomatically = play;
        engine::KeyframeClip clip;
        clip.name = "Bob";
        clip.length = 2;
        clip.position = {{0, {0, 0, 0}}, {2, {0, 2, 0}}};
        animation.addClip(std::move(clip));
        o.addComponent<RandomStartTimeLegacyAnimation>();
        return o;
    };
    // A fixed seed makes the draws repeatable, so the spread and inequality checks below do not
    // vary from run to run.
    RandomStartTimeLegacyAnimation::seed(9);
    std::vector<float> phases;
    for (int i = 0; i < 40; ++i) {
        engine::GameObject& o = make(true);
        // A frame of zero length lets the components run without advancing the clip, so the time
        // read next is the drawn phase itself.
        driver.frame(0);
        const float phase = o.getComponent<engine::KeyframeAnimation>()->state("Bob")->normalizedTime();
        EXPECT_GE(phase, 0);
        EXPECT_LE(phase, 1);
        // The pose follows the drawn phase at once.
        EXPECT_NEAR(o.transform().localPosition().y, 2 * phase, 1e-4f);
        phases.push_back(phase);
    }
    // Forty draws must spread over more than half the range; a constant phase would pass the
    // bounds checks above but give a spread of 0.
    EXPECT_GT(*std::max_element(phases.begin(), phases.end()) -
                  *std::min_element(phases.begin(), phases.end()),
              0.5f);
    // Each enabling draws again.
    engine::GameObject& again = make(true);
    driver.frame(0);
    auto* state = again.getComponent<engine::KeyframeAnimation>()->state("Bob");
    const float first = state->normalizedTime();
    // No frame is driven between switching off and on, so the new phase has to be drawn during the
    // enabling itself.
    again.setActive(false);
    again.setActive(true);
    EXPECT_NE(state->normalizedTime(), first);
    // A clip that does not play is left at its start.
    engine::GameObject& idle = make(false);
    driver.frame(0);
    EXPECT_FLOAT_EQ(idle.getComponent<engine::KeyframeAnimation>()->state("Bob")->normalizedTime(), 0);
    // Both ends of the range can be drawn.
    for (int i = 0; i < 1000; ++i) {
        const float r = RandomStartTimeLegacyAnimation::random01();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, 1);
    }
}

// Replaces the global play hook with a recorder and lets a looping clip pass its events. The
// "other" event at 0.7 is passed as well but must not reach the hook, so exactly three calls are
// expected.
TEST_F(SceneryTest, AnimationEventPlaysItsSoundThroughTheWorldHook) {
    struct Played {
        int id;
        float fadeOut, fadeIn;
        bool loop;
        float volume;
        int same;
    };
    std::vector<Played> played;
    WorldSound::hooks().play = [&](int id, float out, float in, bool loop, float volume, int same) {
        played.push_back({id, out, in, loop, volume, same});
    };
    engine::GameObject& o = engine::GameObject::create("Gull");
    auto& animation = o.addComponent<engine::KeyframeAnimation>();
    engine::KeyframeClip clip;
    clip.name = "Call";
    clip.length = 1;
    clip.events = {{0.5f, AnimationEventSoundEffect::kEventName, 315}, {0.7f, "other", 1}};
    animation.addClip(std::move(clip));
    o.addComponent<AnimationEventSoundEffect>();
    driver.frames(27, 0.1); // 2.7 s: the event passes at 0.5, 1.5 and 2.5
    // The hook captures the local vector by reference and would outlive it, so it is cleared
    // before the test ends. This also sets up the call without a hook at the end.
    WorldSound::hooks().play = nullptr;
    ASSERT_EQ(played.size(), 3u);
    EXPECT_EQ(played[0].id, 315);
    EXPECT_FLOAT_EQ(played[0].fadeOut, 0);
    EXPECT_FLOAT_EQ(played[0].fadeIn, 0);
    EXPECT_FALSE(played[0].loop);
    EXPECT_FLOAT_EQ(played[0].volume, 1);
    EXPECT_EQ(played[0].same, 3);
    // Without a hook nothing plays and nothing fails.
    o.getComponent<AnimationEventSoundEffect>()->onPlaySound(301);
}

TEST_F(SceneryTest, BindingCarriesMaterialSlotsIntoTheRenderer) {
    engine::GameObject& o = engine::GameObject::create("Sky");
    auto& gradient = o.addComponent<engine::GradientRenderer>();
    auto& binding = o.addComponent<MaterialSlotBinding>();
    binding.material = std::make_shared<engine::Material>("Gradient");
    // The top colour reads Color2 and the bottom one Color. The two values written later differ,
    // so swapped slots would show.
    binding.topSlot = eShaderPropertyName::Color2;
    binding.bottomSlot = eShaderPropertyName::Color;
    binding.powerSlot = eShaderPropertyName::Power;
    binding.powerScale = 0.5f;
    driver.frame();
    // Slots never written leave the renderer alone.
    EXPECT_EQ(gradient.top, engine::Color::white());
    binding.material->setColor(eShaderPropertyName::Color2, {0.1f, 0.2f, 0.3f, 1});
    binding.material->setColor(eShaderPropertyName::Color, {0.4f, 0.5f, 0.6f, 1});
    binding.material->setFloat(eShaderPropertyName::Power, 3);
    driver.frame();
    EXPECT_EQ(gradient.top, (engine::Color{0.1f, 0.2f, 0.3f, 1}));
    EXPECT_EQ(gradient.bottom, (engine::Color{0.4f, 0.5f, 0.6f, 1}));
    EXPECT_FLOAT_EQ(gradient.color.a, 1); // 3 × 0.5, saturated
}

TEST_F(SceneryTest, BackdropHorizonMeetsTheSurfaceAsTheCameraSeesIt) {
    engine::GameObject& o = engine::GameObject::create("Layer");
    auto& anchor = o.addComponent<BackdropAnchor>();
    anchor.depth = 90;
    // The cameras lie above and below the surface at y 0. For the first, the slope to the surface
    // is -0.5 / 13.7, and over the 103.7 units to the layer that puts its waterline at about y
    // -3.28.
    for (Vec3 camera : {Vec3{0, 0.5f, -13.7f}, Vec3{40, -5, -17.9f}, Vec3{-3, 12, -20}}) {
        anchor.place(camera, 0);
        const Vec3 p = o.transform().position();
        EXPECT_FLOAT_EQ(p.x, camera.x);
        EXPECT_FLOAT_EQ(p.z, 90);
        // Same slope from the camera to the layer's waterline and to the near surface.
        EXPECT_NEAR((p.y - camera.y) / (p.z - camera.z), (0 - camera.y) / (0 - camera.z), 1e-5f);
    }
    // A wrapping layer scrolls by its share and stays within one copy of the camera.
    anchor.scrollShare = 0.1f;
    anchor.wrapWidth = 50;
    for (float x : {0.0f, 120.0f, 999.0f, -260.0f}) {
        anchor.place({x, 0, -10}, 0);
        const float offset = x - o.transform().position().x;
        EXPECT_GE(offset, 0);
        EXPECT_LT(offset, 50);
        // The second fmod brings negative scrolls into range, since fmod keeps the sign of its
        // input: x -260 scrolls by -26, which becomes 24. For x 999 the scroll of 99.9 wraps to
        // 49.9.
        const float expected = std::fmod(std::fmod(x * 0.1f, 50.0f) + 50.0f, 50.0f);
        EXPECT_NEAR(offset, expected, 1e-3f) << x;
    }
    // The world shift mid-run moves the camera back by the field's length: the ridges on screen
    // must not jump (a seamount out of open water), shift after shift.
    Vec3 camera{731.5f, 0.3f, -12};
    anchor.place(camera, 0);
    for (float shift : {-420.0f, -393.7f, -1000.25f}) {
        const float before = camera.x - o.transform().position().x;
        // The layer is told of the shift before it is placed for the moved camera. Otherwise the
        // first shift of -420 would change the scroll by -42, and the offset would go from 23.15
        // to 31.15.
        anchor.onWorldShift({shift, 0});
        camera.x += shift;
        anchor.place(camera, 0);
        EXPECT_NEAR(camera.x - o.transform().position().x, before, 1e-3f) << shift;
    }
}

TEST(GradientTest, HoldsItsEndsAndMixesBetweenKeys) {
    const ColorGradient g{{0.2f, {0, 0, 0, 1}}, {0.6f, {1, 0.5f, 0, 0}}};
    EXPECT_EQ(g.evaluate(-1), (engine::Color{0, 0, 0, 1}));
    // Every ordered comparison with NaN is false, so a plain range check would let it through; it
    // is expected to give the first key's colour.
    EXPECT_EQ(g.evaluate(NAN), (engine::Color{0, 0, 0, 1}));
    EXPECT_EQ(g.evaluate(2), (engine::Color{1, 0.5f, 0, 0}));
    // 0.4 lies halfway between the keys at 0.2 and 0.6, so red rises to 0.5 while alpha falls from
    // 1 to 0.5.
    const engine::Color mid = g.evaluate(0.4f);
    EXPECT_NEAR(mid.r, 0.5f, 1e-6f);
    EXPECT_NEAR(mid.a, 0.5f, 1e-6f);
    EXPECT_EQ(ColorGradient{}.evaluate(0.5f), engine::Color::white());
    // Keys added out of order are sorted.
    ColorGradient h;
    h.addKey(1, {1, 1, 1, 1});
    h.addKey(0, {0, 0, 0, 1});
    EXPECT_NEAR(h.evaluate(0.25f).g, 0.25f, 1e-6f);
}

TEST(GradientTest, CurvePassesThroughItsKeysWithoutOvershoot) {
    // Two equal keys between a gentle and a steep rise are where a smooth curve would tend to
    // bulge or dip. The samples, 0.005 apart, must not fall, and the middle of the plateau at
    // 0.325 must stay at 10.
    const Curve c{{0, 0}, {0.3f, 10}, {0.35f, 10}, {1, 100}};
    EXPECT_FLOAT_EQ(c.evaluate(-3), 0);
    EXPECT_FLOAT_EQ(c.evaluate(0.3f), 10);
    EXPECT_FLOAT_EQ(c.evaluate(1), 100);
    EXPECT_FLOAT_EQ(c.evaluate(5), 100);
    EXPECT_FLOAT_EQ(Curve{}.evaluate(0.5f), 0);
    float previous = c.evaluate(0);
    for (int i = 1; i <= 200; ++i) {
        const float v = c.evaluate(static_cast<float>(i) / 200);
        EXPECT_GE(v, previous - 1e-4f) << i; // rising keys give a rising curve
        previous = v;
    }
    const float plateau = c.evaluate(0.325f);
    EXPECT_GE(plateau, 10 - 1e-4f);
    EXPECT_LE(plateau, 10 + 1e-4f);
}

// The position is accepted within 0 to 1 and stays unset when the option is absent. The rejected
// inputs cover a missing value, both sides of the range, text and "nan", which number parsers
// commonly accept. Each error has to name the option.
TEST(DayOptionTest, DayPositionOption) {
    std::string error;
    auto ok = app::parseOptions({"--day", "0.85"}, error);
    ASSERT_TRUE(ok);
    EXPECT_FLOAT_EQ(*ok->day, 0.85f);
    EXPECT_FALSE(app::parseOptions({"--headless"}, error)->day);
    for (std::vector<std::string> bad : std::vector<std::vector<std::string>>{
             {"--day"}, {"--day", "1.5"}, {"--day", "-0.1"}, {"--day", "noon"}, {"--day", "nan"}}) {
        EXPECT_FALSE(app::parseOptions(bad, error)) << bad.back();
        EXPECT_NE(error.find("--day"), std::string::npos);
    }
}
