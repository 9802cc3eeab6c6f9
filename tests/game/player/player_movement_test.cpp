/*
 * Moves a fish in fixed steps of 0.02 s and checks how it swims, flies, dies and comes back, along
 * with the angle helpers its turning uses. A test puts the fish into a state, places or pushes its
 * body, sets the hold and then runs steps, sampling through the driver's afterFixed callback where
 * it needs values from every step. Position, velocity and speed carry over from one step to the
 * next, so the order of these calls decides the outcome. Unless a test moves it, the fish starts
 * at y = -100, deep enough to stay clear of the surface in the longer runs.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/collider.h"
#include "game/world/map/surfaces.h"
#include "tests/game/player/fish_fixture.h"

using namespace tidalo;
using tidalo::test::FishTest;

TEST_F(FishTest, AngleHelpers) {
    engine.step(kStep); // makes the fixed step length current
    struct Case {
        float cur, target, accel, expected;
    };
    // 0.02 s steps: accel 50 moves 1 per call, never past the target.
    const Case towards[] = {{-5, -2, 50, -4}, {-2.5f, -2, 50, -2}, {0, 2, 30, 0.6f},
                            {2, 2, 30, 2},    {13, 13, 35, 13},    {6.5f, 13, 35, 7.2f}};
    // At 35 a call moves 0.7, so 6.5 becomes 7.2. From -2.5 a full move of 1 would pass -2, so the
    // result is the target itself.
    for (const Case& c : towards)
        EXPECT_NEAR(Player::incrementTowards(c.cur, c.target, c.accel), c.expected, 1e-5f)
            << c.cur << "->" << c.target;
    struct AngleCase {
        float angle, expected;
    };
    // Angles above 180 count as negative and the result comes back between 0 and 360: 300 is -60,
    // is held at -45 and returned as 315. The side changes just past 180, so 180 goes to the upper
    // limit and 181 to the lower.
    const AngleCase clamps[] = {{50, 45},   {30, 30},  {-10, 350}, {300, 315},
                                {350, 350}, {180, 45}, {181, 315}};
    for (const AngleCase& c : clamps)
        EXPECT_FLOAT_EQ(Player::clampAngle(c.angle, -45, 45), c.expected) << c.angle;
    // Whole turns are dropped first, then what exceeds 180 becomes negative: 810 gives 90 and 181
    // gives -179, while 180 itself stays positive.
    const AngleCase converts[] = {{0, 0}, {180, 180}, {181, -179}, {359, -1}, {720 + 90, 90}};
    for (const AngleCase& c : converts)
        EXPECT_FLOAT_EQ(Player::convertAngle(c.angle), c.expected) << c.angle;
}

TEST_F(FishTest, NoInputClimbsToUpLimitThenHoldDivesAtTwoRadiansPerSecond) {
    ASSERT_NE(fish, nullptr);
    fish->setState(ePlayerState::Move);
    // Starts below any angle the fish can reach, so the first sample replaces it.
    float highest = -90;
    fishDriver->afterFixed = [&](Player& p) { highest = std::max(highest, nose()); };
    steps(100);
    EXPECT_NEAR(nose(), 45, 3) << "levels out and climbs to the up limit";
    EXPECT_LE(highest, 45.001f);
    EXPECT_EQ(fish->areaState(), eAreaState::Water);

    std::vector<float> rates;
    // Replaces the first callback, so that the list holds the steps of the dive alone. It records
    // the rate after the step has eased it by 1: -4, -3, then -2 for good.
    fishDriver->afterFixed = [&](Player& p) { rates.push_back(p.rigidbody()->angularVelocity().z); };
    hold(true);
    steps(6);
    // The indexing below relies on one sample per step.
    ASSERT_EQ(rates.size(), 6u);
    // The dive starts from the dive rate of -5 and eases to -2 within a few steps.
    EXPECT_NEAR(rates[0], -4, 1e-4f);
    EXPECT_NEAR(rates[1], -3, 1e-4f);
    for (size_t i = 2; i < rates.size(); ++i)
        EXPECT_NEAR(rates[i], -2, 1e-4f);
}

TEST_F(FishTest, NoseStaysWithinLimitsWhateverTheInput) {
    fish->setState(ePlayerState::Move);
    float lowest = 90, highest = -90;
    int waterSteps = 0;
    fishDriver->afterFixed = [&](Player& p) {
        // The limits hold for swimming only; in the air the nose follows the flight path.
        if (p.areaState() != eAreaState::Water) return;
        ++waterSteps;
        lowest = std::min(lowest, nose());
        highest = std::max(highest, nose());
    };
    // Long holds and releases, then fast flicking, and an outside push on the turn rate.
    for (int i = 0; i < 40; ++i) {
        hold(i % 2 == 0);
        // Twenty rounds of 40 steps and twenty of 3 make 860 steps in all.
        steps(i < 20 ? 40 : 3);
        // At 30 radians per second one step would turn the nose by 0.6, about 34 degrees, so an
        // unchecked push would soon carry it past a limit.
        fish->rigidbody()->setAngularVelocity({0, 0, i % 2 == 0 ? 30.0f : -30.0f});
    }
    // Makes sure that most steps were sampled; with too few samples the two limit checks would say
    // little.
    EXPECT_GT(waterSteps, 500);
    EXPECT_GE(lowest, -45.001f);
    EXPECT_LE(highest, 45.001f);
}

TEST_F(FishTest, HorizontalSpeedIsConstantInWaterAndReleaseAfterDiveBoostsWithoutCap) {
    fish->setState(ePlayerState::Move);
    // The hold matters beyond the dive: a release only boosts after one, as the next test shows
    // from the other side.
    hold(true);
    steps(50);
    EXPECT_TRUE(fish->buttonDowned());
    EXPECT_FLOAT_EQ(fish->rigidbody()->velocity().x, 13);
    EXPECT_LT(fish->rigidbody()->velocity().y, 0) << "diving";
    EXPECT_FLOAT_EQ(fish->curSpeed(), 13);

    hold(false);
    // From y = -100 the fish stays under water for these steps: 8.5 per second, no bound.
    steps(200);
    ASSERT_EQ(fish->areaState(), eAreaState::Water);
    // 200 steps of 0.02 s at 8.5 per second add 34, taking the speed from 13 to 47. The horizontal
    // velocity of the body has no part in this and stays at 13.
    EXPECT_NEAR(fish->curSpeed(), 13 + 200 * kStep * 8.5, 1e-3);
    EXPECT_FLOAT_EQ(fish->rigidbody()->velocity().x, 13);
}

TEST_F(FishTest, ReleaseWithoutHoldOnlyReturnsToMaxSpeed) {
    fish->setState(ePlayerState::Move);
    fish->setCurSpeed(5);
    // These steps last 0.4 s. At the boost's 8.5 per second the speed would only get from 5 to
    // 8.4, so reaching 13 shows a faster return, and one that stops there.
    steps(20);
    EXPECT_FALSE(fish->buttonDowned());
    EXPECT_FLOAT_EQ(fish->curSpeed(), 13);
}

TEST_F(FishTest, TouchOverInterfaceIsNotAHold) {
    // Answers true for every point, so wherever the touch lands it counts as being on the
    // interface.
    engine.input().setInterfaceQuery([](engine::Vec2) { return true; });
    fish->setState(ePlayerState::Move);
    hold(true);
    steps(30);
    EXPECT_FALSE(fish->buttonDowned());
    EXPECT_GT(nose(), 0) << "climbing as without input";
}

TEST_F(FishTest, AirArcFallsUnderGravityAndTurnsAlongItsPath) {
    fish->cachedTransform().setPosition({0, 5, 0});
    fish->setState(ePlayerState::Move);
    // Comes after Move, because a fish in None has a kinematic body.
    fish->rigidbody()->setVelocity({13, 6, 0});
    std::vector<float> vy;
    fishDriver->afterFixed = [&](Player& p) { vy.push_back(p.rigidbody()->velocity().y); };
    steps(60);
    // Ground is the area state above the waterline. Still being in it after 1.2 s means that the
    // water had no part in the samples.
    ASSERT_EQ(fish->areaState(), eAreaState::Ground);
    const float g = engine::PhysicsWorld::current().gravity().y;
    // Starts at 1 since each difference needs the sample before it. Gravity must be added exactly
    // once per step: twice, or not at all, would show in every difference.
    for (size_t i = 1; i < vy.size(); ++i)
        EXPECT_NEAR(vy[i] - vy[i - 1], g * kStep, 1e-3f) << i;
    EXPECT_FLOAT_EQ(fish->rigidbody()->velocity().x, 13);
    // The nose follows the flight path: past the top of the arc it points down.
    const engine::Vec3 v = fish->rigidbody()->velocity();
    const float path = std::atan2(v.y, v.x) * engine::kRad2Deg;
    EXPECT_LT(path, 0);
    // Turning by a share per step, the nose trails a path that keeps bending.
    EXPECT_NEAR(nose(), path, 10);
    EXPECT_LT(nose(), -5);
    EXPECT_FALSE(fish->buttonDowned());
}

TEST_F(FishTest, EnteringWaterFromAboveHalvesCurSpeed) {
    // Left at the origin, so the trigger lies along y = 0, wide enough for the fish to meet it
    // wherever it comes down.
    engine::GameObject& surface = engine::GameObject::create("WaterSurface");
    surface.addComponent<engine::BoxCollider>(engine::Vec2{1000, 0.2f}).setTrigger(true);
    surface.addComponent<WaterSurface>();
    fish->cachedTransform().setPosition({0, 1.5f, 0});
    fish->setState(ePlayerState::Move);
    fish->rigidbody()->setVelocity({13, -8, 0});
    float before = 0, after = 0;
    // Overwritten on every step, so that it holds the speed from just ahead of the trigger's
    // report.
    fishDriver->afterFixed = [&](Player& p) { before = p.curSpeed(); };
    // The trigger reports after the physics step that first overlaps; the fish is still above 0.
    ASSERT_TRUE(driver.until(
        [&] {
            // Stops at the first clear drop, before the speed has time to climb back; halving 13
            // takes off 6.5, well over the 1 asked for.
            after = fish->curSpeed();
            return after < before - 1;
        },
        50, kStep));
    EXPECT_NEAR(after, before * 0.5f, 1e-4f);
}

TEST_F(FishTest, RunDistanceCountsOnlyWhileMovingAndSurvivesRecycle) {
    // Far enough apart that the two bodies never touch.
    Player* twin = makeFish({0, -300, 0});
    // A driver ticks one fish, so the twin needs its own.
    auto& twinDriver = engine::GameObject::create("TwinDriver").addComponent<test::FishDriver>();
    twinDriver.fish = twin;

    steps(10);
    EXPECT_FLOAT_EQ(fish->runDistance(), 0) << "no distance in None";
    EXPECT_TRUE(fish->rigidbody()->isKinematic());

    fish->setState(ePlayerState::Move);
    twin->setState(ePlayerState::Move);
    steps(20);
    // Takes 500 off x. The twin swims the same steps without this and serves as the measure: the
    // jump must show in the position but not in the distance.
    fish->recycle({500, 0, 0});
    EXPECT_NEAR(fish->cachedTransform().position().x, twin->cachedTransform().position().x - 500, 1e-3f);
    steps(20);
    EXPECT_NEAR(fish->runDistance(), twin->runDistance(), 1e-3f);
    // Each step counts the motion of the step before it, so 40 steps count 39 of swimming.
    EXPECT_NEAR(fish->runDistance(), 39 * kStep * 13, 0.01f);
    EXPECT_NEAR(fish->cachedTransform().position().y, twin->cachedTransform().position().y + 200, 1e-3f);
}

TEST_F(FishTest, WaterlineHeightCountsAsWater) {
    // Puts the line exactly at the fish's height, the edge case. The fish is still in None, so the
    // area state is kept up even when it does not swim.
    fish->setWaterline(-100);
    steps(1);
    EXPECT_EQ(fish->areaState(), eAreaState::Water);
    fish->cachedTransform().setPosition({0, -99.5f, 0});
    steps(1);
    EXPECT_EQ(fish->areaState(), eAreaState::Ground);
    EXPECT_EQ(fish->prevAreaState(), eAreaState::Water);
}

TEST_F(FishTest, DieHidesFishAndReviveBringsItBackInvincible) {
    fish->setState(ePlayerState::Move);
    // Would last 5 s, so its absence after the death comes from dying and not from running out.
    fish->applyStatusEffect(eStatusEffectCategory::None, eStatusEffect::Shield, 5);
    fish->setState(ePlayerState::Die);
    EXPECT_FALSE(fish->gameObject().activeSelf());
    EXPECT_FALSE(fish->containStatusEffect(eStatusEffect::Shield));
    const float distance = fish->runDistance();
    steps(10);
    EXPECT_FLOAT_EQ(fish->runDistance(), distance);

    // Revive does not stay as a state: by the time setState returns the fish is in Move again,
    // visible and with its invincibility running.
    fish->setState(ePlayerState::Revive);
    EXPECT_TRUE(fish->gameObject().activeSelf());
    EXPECT_EQ(fish->getState(), ePlayerState::Move);
    EXPECT_TRUE(fish->containStatusEffect(eStatusEffect::Invincibility));
    driver.seconds(2.1, 0.02);
    EXPECT_FALSE(fish->containStatusEffect(eStatusEffect::Invincibility));
}
