/*
 * Runs value routines, a mover, a shaker and tweens with chosen frame times and compares what they
 * report with values worked out by hand. Mover is stepped directly with a delta, while the others
 * hang on a component and advance as the FrameDriver runs frames. Several of them report the final
 * value first and signal the end one step later, so the expected lists often hold that value
 * twice.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/motion/coroutine_helper.h"
#include "core/motion/mover.h"
#include "core/motion/object_shaker.h"
#include "core/motion/tween_helper.h"
#include "engine/backends/headless/headless_backend.h"

namespace varnik {
namespace {

struct Owner : engine::Behaviour {};

// Gives each test a new engine with one object and a component to run routines on.
class MotionTest : public testing::Test {
protected:
    // Long test frames are taken at face value, not clamped as a stall would be.
    void SetUp() override { engine.time().maximumDeltaTime = 10; }
    // Routines read the frame time of the frame they run in; start after a frame of `dt`.
    void primeFrame(double dt) { driver.frame(dt); }

    // Declared first because the driver and the object need a live engine; members are built in
    // this order and destroyed in reverse.
    engine::Engine engine;
    engine::FrameDriver driver{engine};
    engine::GameObject& object = engine::GameObject::create("owner");
    Owner& owner = object.addComponent<Owner>();
};

using Reports = std::vector<std::pair<double, bool>>;

// Upwards by 4 a second from 0, one-second frames give 4, 8 and then 12, which is held to 10.
// Downwards from 10, the second step would give 2 and is held to 3. When start and destination are
// equal, the end is reported at once.
TEST_F(MotionTest, ValueSteppingLandsOnTheDestinationAndEndsAFrameLater) {
    struct Case {
        double from, to, v;
        bool up;
        Reports expected;
    };
    const Case cases[] = {
        {0, 10, 4, true, {{4, false}, {8, false}, {10, false}, {10, true}}},
        {5, 5, 4, false, {{5, true}}},
        {10, 3, 4, false, {{6, false}, {3, false}, {3, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        primeFrame(1.0);
        Reports got;
        auto record = [&](double value, bool end) { got.emplace_back(value, end); };
        owner.startRoutine(c.up ? CoroutineHelper::coValueUp(c.from, c.to, c.v, record)
                                : CoroutineHelper::coValueDown(c.from, c.to, c.v, record));
        // More frames than any case needs, so a report made after the end would show up as an
        // extra entry.
        driver.frames(6, 1.0);
        EXPECT_EQ(got, c.expected);
    }
}

// A speed of 2 with frames of 0.25 moves the value by 0.5. Each leg reports its own end, at 1 and
// at 0, but the separate end callback runs once, after the fall.
TEST_F(MotionTest, PingPongWithoutLoopRisesFallsAndEndsOnce) {
    primeFrame(0.25);
    Reports got;
    int ends = 0;
    CoroutineHelper::pingPongValue(
        owner, 0, 1, 2, false, [&](double v, bool end) { got.emplace_back(v, end); }, [&] { ++ends; });
    driver.frames(10, 0.25);
    const Reports expected = {{0.5, false}, {1, false}, {1, true}, {0.5, false}, {0, false}, {0, true}};
    EXPECT_EQ(got, expected);
    EXPECT_EQ(ends, 1);
}

// After 0.55 of the one second the value is 5.5, cut to 5. The next step reaches 1.1, past the
// full time, and gives exactly 10; the third frame adds nothing.
TEST_F(MotionTest, IntegerLerpTruncatesAndEndsOnTheEndValue) {
    primeFrame(0.55);
    std::vector<int> got;
    owner.startRoutine(CoroutineHelper::coLerp(1, 0, 10, true, [&](int v) { got.push_back(v); }));
    driver.frames(3, 0.55);
    EXPECT_EQ(got, (std::vector<int>{5, 10}));
}

// Fading in lowers the alpha from 1 to 0, here by 0.5 a frame.
TEST_F(MotionTest, FadesReportTheirShareAndTheirEnd) {
    primeFrame(0.5);
    std::vector<std::pair<float, bool>> got;
    owner.startRoutine(
        CoroutineHelper::coFadeInAlpha(1, [&](float a, bool end) { got.emplace_back(a, end); }));
    driver.frames(3, 0.5);
    EXPECT_EQ(got, (std::vector<std::pair<float, bool>>{{0.5f, false}, {0, false}, {0, true}}));
}

TEST_F(MotionTest, StartCoroutineKeepsOneRoutinePerHandle) {
    engine::RoutineHandle handle;
    int a = 0, b = 0;
    CoroutineHelper::startCoroutine(owner, handle, CoroutineHelper::coDelayAction(1, [&] { ++a; }));
    // The handle still belongs to the first routine, so this one is dropped and does not replace
    // it; b stays 0.
    CoroutineHelper::startCoroutine(owner, handle, CoroutineHelper::coDelayAction(1, [&] { ++b; }));
    driver.frames(70);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
    // Ended: the handle no longer blocks a new routine.
    CoroutineHelper::startCoroutine(owner, handle, CoroutineHelper::coDelayAction(1, [&] { ++b; }));
    // Stopping empties the handle as well, and the pending action never runs.
    CoroutineHelper::stopCoroutine(owner, handle);
    EXPECT_FALSE(handle);
    driver.frames(70);
    EXPECT_EQ(b, 0);
}

// With a time scale of 0, the scaled delay gathers no time and stays pending, while the real-time
// one finishes within the second.
TEST_F(MotionTest, RealTimeDelayRunsWhileGameTimeStands) {
    int scaled = 0, real = 0;
    engine.time().setTimeScale(0);
    owner.startRoutine(CoroutineHelper::coDelayAction(0.5f, [&] { ++scaled; }));
    owner.startRoutine(CoroutineHelper::coRealTimeDelayAction(0.5f, [&] { ++real; }));
    driver.seconds(1);
    EXPECT_EQ(scaled, 0);
    EXPECT_EQ(real, 1);
}

TEST(MoverTest, MovesAtConstantSpeedAndEndsTheFrameAfterReachingTheEnd) {
    Mover mover;
    mover.initialize({0, 0, 0}, {10, 0, 0}, 2);
    // Speed is distance over duration, 10 / 2 = 5, and the direction has length 1.
    EXPECT_FLOAT_EQ(mover.moveV(), 5);
    EXPECT_EQ(mover.dir(), engine::Vec3(1, 0, 0));
    std::vector<std::pair<bool, float>> got;
    for (int i = 0; i < 3; ++i)
        mover.update(1, {}, {}, [&](bool end, engine::Vec3 p) { got.emplace_back(end, p.x); });
    EXPECT_EQ(got, (std::vector<std::pair<bool, float>>{{false, 5}, {false, 10}, {true, 10}}));

    // A curve reshapes where each moment lands; a zero-length move ends at once.
    mover.initialize({0, 0, 0}, {10, 0, 0}, 2);
    engine::Vec3 at;
    // One second of two is half the time; the curve turns 0.5 into 0.25, which is 2.5 of the 10
    // units.
    mover.update(
        1, [](float t) { return t * t; }, {}, [&](bool, engine::Vec3 p) { at = p; });
    EXPECT_FLOAT_EQ(at.x, 2.5f);
    mover.initialize({1, 1, 1}, {1, 1, 1}, 1);
    bool ended = false;
    // A move with some length would report false on the step that reaches its end, but this one
    // reports true on its first update.
    mover.update(1, {}, {}, [&](bool end, engine::Vec3) { ended = end; });
    EXPECT_TRUE(ended);
}

// A count of 0 starts nothing, a positive count stops by itself, and -1 goes on until stop is
// called. However a shake ends, the object must be back at the position it had before.
TEST_F(MotionTest, CountedShakesReturnToRestAndEndlessOnesStopOnlyWhenTold) {
    object.transform().setPosition({1, 2, 0});
    ObjectShaker shaker;
    ObjectShaker::Data data;
    data.monoBehaviour = &owner;
    data.shakeDir = {1, 1, 0};
    data.shakeTime = 0.1f;
    data.countInterval = 0.1f;

    data.count = 0;
    shaker.run(data);
    EXPECT_FALSE(shaker.isRunning());
    EXPECT_EQ(object.transform().position(), engine::Vec3(1, 2, 0));

    data.count = 2;
    shaker.run(data);
    EXPECT_TRUE(shaker.isRunning());
    bool moved = false;
    // The position is checked after each frame, since a shaking object may pass through its rest
    // position on any single one.
    for (int i = 0; i < 6; ++i) {
        driver.frame(1.0 / 30);
        moved = moved || !(object.transform().position() == engine::Vec3(1, 2, 0));
    }
    EXPECT_TRUE(moved);
    driver.frames(20);
    EXPECT_FALSE(shaker.isRunning());
    EXPECT_EQ(object.transform().position(), engine::Vec3(1, 2, 0));

    data.count = -1;
    shaker.run(data);
    // Far more frames than the counted shake was given to finish, and the endless one is still
    // running.
    driver.frames(120);
    EXPECT_TRUE(shaker.isRunning());
    shaker.stop();
    EXPECT_FALSE(shaker.isRunning());
    EXPECT_EQ(object.transform().position(), engine::Vec3(1, 2, 0));
}

TEST_F(MotionTest, TweenHelperSetsTheStartAtOnceAndReportsTheEnd) {
    auto& group = object.addComponent<engine::CanvasGroup>();
    int starts = 0, ends = 0;
    engine.time().setTimeScale(0); // unscaled tweens run on regardless
    TweenHelper::fadeCanvasGroup(
        object, 0.2f, 1, 0.5f, true, engine::Ease::Linear, [&] { ++starts; }, [&] { ++ends; });
    // No frame has run yet, so this value was set by the call itself.
    EXPECT_FLOAT_EQ(group.alpha, 0.2f);
    driver.seconds(1);
    EXPECT_FLOAT_EQ(group.alpha, 1);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(ends, 1);

    // A second tween on the same target replaces the first.
    auto& image = object.addComponent<engine::Image>();
    TweenHelper::fillAmount(
        image, 0, 1, 1, false, engine::Ease::Linear, {}, [&] { ++ends; }, 0);
    // The time scale is still 0, so this tween must be unscaled to reach 0.5. Its start value of 1
    // overwrites the first tween's 0 at once.
    TweenHelper::fillAmount(image, 1, 0.5f, 1, true, engine::Ease::Linear, {}, {}, 0);
    EXPECT_FLOAT_EQ(image.fillAmount, 1);
    driver.seconds(2);
    EXPECT_FLOAT_EQ(image.fillAmount, 0.5f);
    EXPECT_EQ(ends, 1);
}

} // namespace
} // namespace varnik
