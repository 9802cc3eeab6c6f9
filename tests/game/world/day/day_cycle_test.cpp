// The day clock, the Day's colours and the sun-and-moon holder, headless.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/backends/headless/headless_backend.h"
#include "engine/engine.h"
#include "engine/particles/particle_emitter.h"
#include "engine/render/render_settings.h"
#include "game/flow/game_scenes.h"
#include "game/world/day/day.h"
#include "game/world/day/day_controller.h"
#include "game/world/day/e_shader_property_name.h"
#include "game/world/day/planet.h"
#include "game/world/day/star.h"

using namespace tidalo;
using engine::Color;

namespace {

// Compares all four channels, alpha included, within 1e-5, so rounding in gradient evaluation and
// mixing does not fail a check. EXPECT_NEAR does not stop the test, so one call can report several
// wrong channels.
void expectColor(Color actual, Color expected) {
    EXPECT_NEAR(actual.r, expected.r, 1e-5f);
    EXPECT_NEAR(actual.g, expected.g, 1e-5f);
    EXPECT_NEAR(actual.b, expected.b, 1e-5f);
    EXPECT_NEAR(actual.a, expected.a, 1e-5f);
}

// A two-key gradient from `a` at 0 to `b` at 1.
ColorGradient ramp(Color a, Color b) {
    return ColorGradient{{0, a}, {1, b}};
}

// Fixture for the clock and colour tests; googletest builds a new one per test, so no clock
// position or render setting carries over. The tests set a position or a Day on the controller,
// then step the driver: frame(0) applies what was set without moving time, while frame(0.25) also
// adds a quarter second to the clock.
struct DayTest : ::testing::Test {
    // Declared before the driver because members are built in declaration order and the driver is
    // bound to this engine.
    engine::Engine engine;
    engine::FrameDriver driver{engine};
    // Plain pointer to a component that belongs to its game object; the fixture does not delete
    // it. Null until SetUp has run.
    DayController* controller = nullptr;

    void SetUp() override {
        engine::GameObject& object = engine::GameObject::create("DayController");
        controller = &object.addComponent<DayController>();
    }

    // A Day whose every gradient differs, over two lights and material lists with a gap.
    Day& makeDay() {
        engine::GameObject& object = engine::GameObject::create("Day");
        Day& day = object.addComponent<Day>();
        for (int i = 0; i < 2; ++i)
            day.dirLights.push_back(&engine::GameObject::create("Light").addComponent<engine::Light>());
        // The gap comes after the two real lights, so indexes 0 and 1 can be checked while each
        // frame still has to get past a null entry.
        day.dirLights.push_back(nullptr);
        day.graDirLight = ramp({1, 0, 0, 1}, {0, 1, 0, 1});
        day.curveFogEnd = Curve{{0, 40}, {1, 140}};
        day.graAmbient = ramp({0.1f, 0.2f, 0.3f, 1}, {0.9f, 0.8f, 0.7f, 1});
        day.graSkyTop = ramp({0, 0, 0.2f, 1}, {0.6f, 0.8f, 1, 1});
        day.graSkyBottom = ramp({0.1f, 0.1f, 0.3f, 1}, {1, 0.9f, 0.8f, 1});
        day.graFog = ramp({0, 0.1f, 0.2f, 1}, {0.4f, 0.7f, 0.8f, 1});
        // Alpha changes along with the colour here, from 0 to 0.3, so the light ray check also
        // covers transparency.
        day.graLightRay = ramp({1, 1, 1, 0}, {1, 1, 0.9f, 0.3f});
        day.graWaterBackTop = ramp({0, 0.2f, 0.3f, 1}, {0.5f, 0.9f, 0.95f, 1});
        day.graWaterBackBottom = ramp({0, 0.05f, 0.1f, 1}, {0.2f, 0.6f, 0.8f, 1});
        day.graOceanBack = ramp({0.2f, 0.2f, 0.2f, 1}, {0.6f, 0.6f, 0.6f, 1});
        day.graCaveBack = ramp({0.1f, 0, 0, 1}, {0.3f, 0.2f, 0.1f, 1});
        day.matSky = std::make_shared<engine::Material>("Gradient");
        day.matWaterBack = std::make_shared<engine::Material>("Gradient");
        // The empty slot is last here and first in the ocean list below, so a gap is met both
        // after and before a usable material. That is why the checks read index 0 of the rays but
        // index 1 of the oceans.
        day.matLightRays = {std::make_shared<engine::Material>(), nullptr};
        day.matOceanBacks = {nullptr, std::make_shared<engine::Material>()};
        day.matCaveBacks = {std::make_shared<engine::Material>()};
        return day;
    }
};

} // namespace

TEST_F(DayTest, DayPositionIsClampedAndFollowsInTheNextFrame) {
    struct Case {
        float set, expected;
    };
    // Two inputs lie outside 0 to 1 and must be clamped: 1.5 becomes 1, which is 600 s on the
    // clock, and -0.2 becomes 0 s. The other two pass through unchanged, 0.25 giving 150 s.
    for (Case c : {Case{1.5f, 1}, Case{-0.2f, 0.0f}, Case{0.25f, 0.25f}, Case{1.0f, 1.0f}}) {
        // Parks the position at 0.6, a value none of the cases use, so that the old position can
        // be told apart from the new one after the next set.
        controller->setDayEvaluate(0.6f);
        driver.frame(0);
        controller->setDayEvaluate(c.set);
        // The clock in seconds changes at once, before any frame: clamped position times the 600 s
        // day.
        EXPECT_FLOAT_EQ(controller->delta(), c.expected * 600) << c.set;
        // Until the next frame the day position is the old one.
        EXPECT_FLOAT_EQ(controller->dayEvaluate(), 0.6f) << c.set;
        driver.frame(0);
        if (c.expected > 0) {
            EXPECT_FLOAT_EQ(controller->dayEvaluate(), c.expected) << c.set;
        }
    }
    // A position of 0 leaves the clock at 0 until time passes, then it runs from there.
    controller->setDayEvaluate(0);
    driver.frame(0);
    EXPECT_FLOAT_EQ(controller->delta(), 0);
    // 24 frames of 0.25 s are 6 s, and 6 / 600 is 0.01.
    driver.frames(24, 0.25);
    EXPECT_NEAR(controller->dayEvaluate(), 0.01f, 1e-6f);
}

TEST_F(DayTest, DayRunsToOneThenStartsOverKeepingTheExcess) {
    EXPECT_FLOAT_EQ(controller->daySec(), 600);
    controller->setDayEvaluate(0.25f);
    // Starting at 0.25 puts the clock at 150 s, so 450 s more lands on exactly 600 s. Reaching the
    // full length does not wrap yet; the position reads 1. Steps of 0.25 are exact in binary, so
    // no rounding pushes the sum past the end.
    driver.frames(1800, 0.25); // 450 s
    EXPECT_FLOAT_EQ(controller->dayEvaluate(), 1.0f);
    // The clock goes to 600.25 s and wraps, keeping the 0.25 s beyond the day's end instead of
    // restarting from 0.
    driver.frame(0.25);
    // The frame of the wrap shows a little more than 1; the clock has already started over.
    EXPECT_GT(controller->dayEvaluate(), 1.0f);
    EXPECT_FLOAT_EQ(controller->delta(), 0.25f);
    driver.frame(0.25);
    // The 0.25 s kept from the wrap plus this frame's 0.25 s make 0.5 s of the new day.
    EXPECT_NEAR(controller->dayEvaluate(), 0.5f / 600, 1e-6f);
}

TEST_F(DayTest, PauseStopsTheClockAndTheColours) {
    Day& day = makeDay();
    controller->setDay(&day);
    controller->setDayEvaluate(0.5f);
    driver.frame(0);
    controller->setPause(true);
    // A marker colour that no gradient here produces. If it is still there after the paused
    // frames, nothing wrote to the material.
    day.matSky->setColor(eShaderPropertyName::Color2, Color{9, 9, 9, 9});
    // Unpaused, these 10 s would move the clock from 300 s to 310 s.
    driver.frames(40, 0.25);
    EXPECT_FLOAT_EQ(controller->dayEvaluate(), 0.5f);
    EXPECT_FLOAT_EQ(controller->delta(), 300);
    expectColor(day.matSky->getColor(eShaderPropertyName::Color2), Color{9, 9, 9, 9});
    controller->setPause(false);
    // A frame of zero length is enough to write the colours again after the pause, and it leaves
    // the position at 0.5 for the comparison.
    driver.frame(0);
    expectColor(day.matSky->getColor(eShaderPropertyName::Color2), day.graSkyTop.evaluate(0.5f));
}

TEST_F(DayTest, DaySecondsMustBePositive) {
    controller->setDaySec(0);
    controller->setDaySec(-5);
    // NaN needs its own check because each ordered comparison with it is false, so it would slip
    // past a plain test for values at or below zero. All three bad lengths leave the default 600 s
    // in place.
    controller->setDaySec(NAN);
    EXPECT_FLOAT_EQ(controller->daySec(), 600);
    controller->setDaySec(120);
    EXPECT_FLOAT_EQ(controller->daySec(), 120);
    // A NaN position puts the clock at 0 rather than spreading into the later arithmetic.
    controller->setDayEvaluate(NAN);
    EXPECT_FLOAT_EQ(controller->delta(), 0);
}

TEST_F(DayTest, MaterialSlotsLightsAndRenderSettingsHoldTheGradientsValues) {
    Day& day = makeDay();
    controller->setDay(&day);
    auto& settings = engine.service<engine::RenderSettings>();
    for (float t : {0.0f, 0.3f, 0.75f, 1.0f}) {
        controller->setDayEvaluate(t);
        driver.frame(0);
        // The expected colours use the position the controller reports, not t, so the test
        // compares what was written with what the controller says it used.
        const float at = controller->dayEvaluate();
        for (int i = 0; i < 2; ++i)
            expectColor(day.dirLights[static_cast<size_t>(i)]->color, day.graDirLight.evaluate(at));
        expectColor(settings.ambientLight, day.graAmbient.evaluate(at));
        expectColor(settings.fogColor, day.graFog.evaluate(at));
        EXPECT_FLOAT_EQ(settings.fogEndDistance, day.curveFogEnd.evaluate(at));
        expectColor(day.matSky->getColor(eShaderPropertyName::Color2), day.graSkyTop.evaluate(at));
        expectColor(day.matSky->getColor(eShaderPropertyName::Color), day.graSkyBottom.evaluate(at));
        expectColor(day.matLightRays[0]->getColor(eShaderPropertyName::Color1), day.graLightRay.evaluate(at));
        expectColor(day.matOceanBacks[1]->getColor(eShaderPropertyName::FogColor),
                    day.graOceanBack.evaluate(at));
        expectColor(day.matCaveBacks[0]->getColor(eShaderPropertyName::FogColor),
                    day.graCaveBack.evaluate(at));
        expectColor(day.matWaterBack->getColor(eShaderPropertyName::Color2),
                    day.graWaterBackTop.evaluate(at));
        expectColor(day.matWaterBack->getColor(eShaderPropertyName::Color),
                    day.graWaterBackBottom.evaluate(at));
    }
    // Past the end the gradients hold their last key (the frame of a wrap).
    expectColor(day.evaluate(1.02f).ambient, day.graAmbient.evaluate(1));
    // The water front gradient is not applied anywhere.
    EXPECT_FALSE(day.matWaterBack->hasColor(eShaderPropertyName::Color1));
}

TEST_F(DayTest, WithoutADayTheClockRunsAndNothingIsColoured) {
    auto& settings = engine.service<engine::RenderSettings>();
    // Taken as a copy, not a reference; otherwise the later checks would compare the settings with
    // themselves.
    const engine::RenderSettings before = settings;
    // 60 s of a 600 s day, hence the position of 0.1.
    driver.frames(240, 0.25);
    EXPECT_NEAR(controller->dayEvaluate(), 0.1f, 1e-5f);
    expectColor(settings.ambientLight, before.ambientLight);
    EXPECT_FLOAT_EQ(settings.fogEndDistance, before.fogEndDistance);
}

TEST_F(DayTest, ChangingTheDayMixesTheLooksOverTheBlend) {
    Day& a = makeDay();
    Day& b = makeDay();
    // The same colour at both ends makes b's ambient black at any position, so the expected mix
    // does not depend on where the clock stands.
    b.graAmbient = ramp({0, 0, 0, 1}, {0, 0, 0, 1});
    controller->setDay(&a);
    controller->setDayEvaluate(0.5f);
    controller->setPause(false);
    driver.frame(0);
    const Color from = a.graAmbient.evaluate(0.5f);
    controller->setDaySec(1e6f); // the position hardly moves while the looks mix
    // Set again after the length change, so the clock stands at half of the new day. A 0.25 s
    // frame then moves the position by only 0.00000025.
    controller->setDayEvaluate(0.5f);
    controller->changeDay(&b, 0.5f);
    // 0.25 s of a 0.5 s blend gives a weight of one half; the second frame completes it, leaving
    // only b's look and a weight of 1.
    driver.frame(0.25);
    auto& settings = engine.service<engine::RenderSettings>();
    expectColor(settings.ambientLight, mixColor(from, Color{0, 0, 0, 1}, 0.5f));
    driver.frame(0.25);
    expectColor(settings.ambientLight, Color{0, 0, 0, 1});
    EXPECT_EQ(controller->day(), &b);
    EXPECT_FLOAT_EQ(controller->blendWeight(), 1);
}

TEST_F(DayTest, AChangeDuringABlendStartsFromTheLookOnScreen) {
    Day& a = makeDay();
    Day& b = makeDay();
    Day& c = makeDay();
    b.graAmbient = ramp({0, 0, 0, 1}, {0, 0, 0, 1});
    c.graAmbient = ramp({0, 0, 1, 1}, {0, 0, 1, 1});
    controller->setDay(&a);
    controller->setDayEvaluate(0.5f);
    controller->setPause(false);
    driver.frame(0);
    controller->setDaySec(1e6f);
    controller->setDayEvaluate(0.5f);
    controller->changeDay(&b, 1.0f);
    // Two frames of 0.25 s bring the one-second blend towards b to its halfway point.
    driver.frame(0.25);
    driver.frame(0.25);
    auto& settings = engine.service<engine::RenderSettings>();
    // Copied, because settings is a reference and its ambient light changes with the following
    // frames.
    const Color onScreen = settings.ambientLight;
    // The zone changes again halfway: the next frame carries on from what was shown, not from b.
    controller->changeDay(&c, 1.0f);
    // With no time passed the new blend has weight 0, so the colour must equal the one last shown.
    // A jump here would be visible as a flicker when zones change quickly.
    driver.frame(0);
    expectColor(settings.ambientLight, onScreen);
    driver.frame(0.25);
    driver.frame(0.25);
    // Half a second into the new one-second blend: midway between the captured colour and c's
    // constant blue.
    expectColor(settings.ambientLight, mixColor(onScreen, Color{0, 0, 1, 1}, 0.5f));
}

TEST_F(DayTest, DisposingADayDestroysItsObject) {
    Day& day = makeDay();
    // The Ref is taken before Dispose, since day must not be touched afterwards. It turns false as
    // soon as the object is destroyed, with no frame stepped in between.
    engine::Ref<engine::GameObject> object(&day.gameObject());
    day.Dispose();
    EXPECT_FALSE(object);
}

// ---------------------------------------------------------------- sun, moon and stars

namespace {
// The play scene without its start-up: only its day controller is read.
struct PlanetTest : DayTest {
    PlayScene* scene = nullptr;
    void SetUp() override {
        // Has to come first: it creates the controller that is handed to the scene below.
        DayTest::SetUp();
        engine::GameObject& object = engine::GameObject::create("PlayScene");
        scene = &object.addComponent<PlayScene>();
        // Disabled before any frame is stepped, which keeps the scene's start-up from running; the
        // controller is then set by hand.
        scene->setEnabled(false);
        scene->setDayController(controller);
    }
};

// Turn about the z axis in degrees. The same angle may come back in another form, such as -90 for
// 270, so a caller that needs one fixed range has to normalise it.
float turnOf(const engine::Transform& t) {
    return t.eulerAngles().z;
}
} // namespace

TEST_F(PlanetTest, HolderTurnsOncePerDayAndSetsThePowers) {
    engine::GameObject& object = engine::GameObject::create("Planet");
    Planet& planet = object.addComponent<Planet>();
    // The scene's configuration, kept here too so the checks read only what the planet wrote.
    const auto sunGlow = std::make_shared<engine::Material>();
    const auto sunFlare = std::make_shared<engine::Material>();
    const auto moonGlow = std::make_shared<engine::Material>();
    const Curve sunGlowPower{{0, 0}, {0.5f, 1}, {1, 0}};
    const Curve sunFlarePower{{0, 0.2f}, {1, 0.8f}};
    const Curve moonGlowPower{{0, 1}, {0.5f, 0}, {1, 1}};
    planet.m_matSunGlow = sunGlow;
    planet.m_matSunFlare = sunFlare;
    planet.m_matMoonGlow = moonGlow;
    planet.m_curveSunGlowPower = sunGlowPower;
    planet.m_curveSunFlarePower = sunFlarePower;
    planet.m_curveMoonGlowPower = moonGlowPower;
    planet.m_curveMoonFlarePower = Curve::constant(0.5f); // no material: skipped

    struct Case {
        float t, degrees;
    };
    engine::Quat atZero;
    // The holder turns backwards as the day advances, by 360 * (1 - t): 0.25 gives 270 and 0.5
    // gives 180. Both ends of the day count as 0 here, because the check adds 360 and takes the
    // remainder. The case of 1.2 is clamped to 1 by the controller.
    for (Case c : {Case{0, 0}, Case{0.5f, 180}, Case{1, 0}, Case{0.25f, 270}, Case{1.2f, 0}}) {
        controller->setDayEvaluate(c.t);
        driver.frame(0);
        // At 0 the day position stays 0 (no time has passed), so the holder is at 360°.
        EXPECT_NEAR(std::fmod(turnOf(object.transform()) + 360.0f, 360.0f), c.degrees, 1e-3f) << c.t;
        // Applies the same clamp as the controller, so the curves are read at the position the
        // planet saw: 1.2 is evaluated at 1.
        const float t = engine::clamp01(c.t);
        EXPECT_FLOAT_EQ(sunGlow->getFloat(eShaderPropertyName::Power), sunGlowPower.evaluate(t));
        EXPECT_FLOAT_EQ(sunFlare->getFloat(eShaderPropertyName::Power), sunFlarePower.evaluate(t));
        EXPECT_FLOAT_EQ(moonGlow->getFloat(eShaderPropertyName::Power), moonGlowPower.evaluate(t));
        // Saved now because the following cases turn the holder on. The last case, 1.2, leaves it
        // at the orientation for 1, which is compared with this one after the loop.
        if (c.t == 0) atZero = object.transform().rotation();
    }
    // 360° at 0 and 0° at 1 are the same orientation.
    const engine::Quat atOne = object.transform().rotation();
    // A quaternion and its negation describe the same rotation, so the components may differ in
    // sign. The absolute dot product is 1 for equal orientations either way.
    EXPECT_NEAR(std::fabs(atZero.x * atOne.x + atZero.y * atOne.y + atZero.z * atOne.z + atZero.w * atOne.w),
                1, 1e-5f);
    EXPECT_FLOAT_EQ(dayTurnDegrees(0), 360);
    EXPECT_FLOAT_EQ(dayTurnDegrees(1), 0);
}

TEST_F(PlanetTest, PlanetDoesNothingWithoutADayController) {
    // Undoes what SetUp did, so the scene exists but has no clock to offer.
    scene->setDayController(nullptr);
    engine::GameObject& object = engine::GameObject::create("Planet");
    Planet& planet = object.addComponent<Planet>();
    const auto sunGlow = std::make_shared<engine::Material>();
    planet.m_matSunGlow = sunGlow;
    driver.frames(3);
    // The material was never given a Power value at all, which is stricter than checking for a
    // value of 0.
    EXPECT_FALSE(sunGlow->hasFloat(eShaderPropertyName::Power));
    EXPECT_EQ(object.transform().rotation(), engine::Quat::identity());
}

TEST_F(PlanetTest, StarFieldFindsTheClockThenTurnsAndSetsItsRate) {
    engine::GameObject& object = engine::GameObject::create("Stars");
    auto& emitter = object.addComponent<engine::ParticleEmitter>();
    // A rate outside the curve's 0 to 50, so an untouched emitter can be recognised.
    emitter.emissionRate = -1;
    Star& star = object.addComponent<Star>();
    star.m_partcle = &emitter;
    const Curve rate{{0, 50}, {0.5f, 0}, {1, 50}};
    star.m_curveParticle = rate;
    controller->setDayEvaluate(0.25f);
    driver.frame(0);
    // The first frame only looks the clock up.
    EXPECT_FLOAT_EQ(emitter.emissionRate, -1);
    // The second frame applies the rate and the turn. Both frames have zero length, so the
    // position is still 0.25 and the angle is 270, the same as the sun and moon holder's.
    driver.frame(0);
    EXPECT_FLOAT_EQ(emitter.emissionRate, rate.evaluate(0.25f));
    EXPECT_NEAR(turnOf(object.transform()), 270, 1e-3f);
}

// A session that draws nothing runs the day clock (the game reads it) but leaves the sky and the
// day's colours as they are.
TEST_F(PlanetTest, WithoutLooksTheClockRunsAndTheSkyIsLeftAlone) {
    // Switched off before the first frame, so no colour, power or rate is written even once and
    // the checks for absent values below hold.
    engine.setLooksStepped(false);
    Day& day = makeDay();
    controller->setDay(&day);
    controller->setDaySec(100);
    engine::GameObject& holder = engine::GameObject::create("Planet");
    Planet& planet = holder.addComponent<Planet>();
    const auto sunGlow = std::make_shared<engine::Material>();
    planet.m_matSunGlow = sunGlow;
    planet.m_curveSunGlowPower = Curve{{0, 0}, {1, 1}};
    engine::GameObject& stars = engine::GameObject::create("Stars");
    auto& emitter = stars.addComponent<engine::ParticleEmitter>();
    emitter.emissionRate = -1;
    Star& star = stars.addComponent<Star>();
    star.m_partcle = &emitter;
    star.m_curveParticle = Curve{{0, 0}, {1, 100}};
    auto& settings = engine.service<engine::RenderSettings>();
    const engine::RenderSettings before = settings;
    // Set after the length, so 0.1 means 10 s of the 100 s day. The 30 s that follow bring the
    // clock to 40 s, a position of 0.4.
    controller->setDayEvaluate(0.1f);
    driver.frames(120, 0.25); // 30 s of a 100 s day
    EXPECT_NEAR(controller->dayEvaluate(), 0.4f, 1e-4f);
    expectColor(settings.ambientLight, before.ambientLight);
    EXPECT_FALSE(day.matSky->hasColor(eShaderPropertyName::Color2));
    EXPECT_FALSE(sunGlow->hasFloat(eShaderPropertyName::Power));
    EXPECT_FLOAT_EQ(emitter.emissionRate, -1);
    EXPECT_EQ(holder.transform().rotation(), engine::Quat::identity());
}
