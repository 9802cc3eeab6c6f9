/*
 * Checks time control, value interpolation and timers, with frames of known length wherever time
 * has to pass. The clock tests look at how a scale is saved and restored around a pause and how
 * long frames are capped. The interpolation tests feed time steps in by hand and need no engine.
 * The timer tests let the driver advance timers on game or real time, and follow each one until it
 * completes, is cancelled or loses its owner.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/time/time_manager.h"
#include "core/time/timer.h"
#include "core/time/update_lerp.h"
#include "engine/backends/headless/headless_backend.h"

using namespace varnik;

namespace {
struct Clock : TimeManager<Clock> {};
struct Owner : engine::Behaviour {};
} // namespace

TEST(TimeManagerTest, PauseTwiceThenResumeRestoresTheScaleFromBeforeTheFirstPause) {
    engine::Engine engine;
    // The clock is a shared instance, so it is reset to keep out a pause or scale left by an
    // earlier test. Fetch the reference only after the reset.
    Clock::resetInstance();
    Clock& clock = Clock::instance();
    clock.setTimeScale(0.5);
    clock.pause();
    // The scale is already 0 here. If this second call saved it again, resume would bring back 0
    // instead of 0.5.
    clock.pause();
    EXPECT_EQ(clock.timeScale(), 0);
    clock.setTimeScale(2); // ignored while paused
    EXPECT_EQ(clock.timeScale(), 0);
    clock.resume();
    EXPECT_FALSE(clock.isPause());
    EXPECT_DOUBLE_EQ(clock.timeScale(), 0.5);
    // This pair saves and restores a scale without pausing: 0.5 is kept, 3 applies in between, and
    // 0.5 comes back.
    clock.keepTimeScale();
    clock.setTimeScale(3);
    clock.unkeepTimeScale();
    EXPECT_DOUBLE_EQ(clock.timeScale(), 0.5);
    clock.pause();
    // Reset ends the pause and goes to 1, not to the 0.5 that was in force before it.
    clock.reset();
    EXPECT_FALSE(clock.isPause());
    EXPECT_DOUBLE_EQ(clock.timeScale(), 1);
    clock.resume(); // not paused: nothing restored
    EXPECT_DOUBLE_EQ(clock.timeScale(), 1);
}

TEST(TimeManagerTest, ClampedFrameTime) {
    engine::Engine engine;
    engine::FrameDriver driver{engine};
    Clock::resetInstance();
    // A frame of five seconds is reported as 0.2, while one of 0.05 is below the cap and passes
    // unchanged.
    driver.frame(5.0);
    EXPECT_DOUBLE_EQ(Clock::instance().clampedUnscaledDeltaTime(), 0.2);
    driver.frame(0.05);
    EXPECT_DOUBLE_EQ(Clock::instance().clampedUnscaledDeltaTime(), 0.05);
}

TEST(UpdateLerpTest, InterpolatesAndEndsOnTheExactEndValue) {
    struct Case {
        float dt;
        bool done;
        float value;
    };
    UpdateLerpValue lerp;
    lerp.initialize(10, 20, 2);
    // The steps add up on one object: 0.5 of 2 seconds gives 10 + 10 * 0.25 = 12.5, 1.5 gives
    // 17.5, and 2.0 gives 20. At 7.0 the value stays at 20 and done is reported again.
    for (Case c :
         {Case{0.5f, false, 12.5f}, Case{1.0f, false, 17.5f}, Case{0.5f, true, 20}, Case{5, true, 20}}) {
        bool done = false;
        float value = 0;
        lerp.update(c.dt, [&](bool d, float v) {
            done = d;
            value = v;
        });
        EXPECT_EQ(done, c.done);
        EXPECT_FLOAT_EQ(value, c.value);
    }
    lerp.update(1, nullptr); // no callback: nothing called, time still counts

    UpdateLerpVector3 vec;
    vec.initialize({0, 0, 0}, {2, 4, -2}, 1);
    engine::Vec3 got;
    vec.update(0.25f, [&](bool, engine::Vec3 v) { got = v; });
    EXPECT_EQ(got, (engine::Vec3{0.5f, 1, -0.5f}));
}

TEST(TimerTest, CompletesLoopsPausesAndEndsWithItsOwner) {
    engine::Engine engine;
    engine::FrameDriver driver{engine};
    std::vector<int> done;
    auto once = Timer::registerTimer(1.0f, [&](Timer&, int n) { done.push_back(n); });
    int loops = 0;
    auto looped = Timer::registerTimer(
        0.5f, [&](Timer&, int) { ++loops; }, {}, true);
    auto& owner = engine::GameObject::create("owner").addComponent<Owner>();
    int ownerCalls = 0;
    auto owned = TimerExtension::attachTimer(owner, 10.0f, [&](Timer&, int) { ++ownerCalls; });

    driver.seconds(0.5, 0.05);
    EXPECT_NEAR(once->getElapsedTime(), 0.5f, 1e-4) << "counted from registration";
    once->pause();
    driver.seconds(2, 0.05);
    EXPECT_TRUE(done.empty());
    EXPECT_NEAR(once->getElapsedTime(), 0.5f, 1e-4);
    once->resume();
    // The two paused seconds do not count, so 0.5 + 0.6 = 1.1 passes the one-second mark. The
    // elapsed time then stays at the duration, 1.0, without the overshoot.
    driver.seconds(0.6, 0.05);
    EXPECT_EQ(done, (std::vector<int>{1}));
    EXPECT_TRUE(once->isDone());
    EXPECT_FLOAT_EQ(once->getElapsedTime(), 1.0f);
    // About 3.1 seconds have run in all, enough for six rounds of half a second; pausing the other
    // timer does not hold this one.
    EXPECT_GE(loops, 6);
    EXPECT_FALSE(looped->isDone());

    // Losing its owner ends the timer without its callback, so ownerCalls stays 0.
    engine::GameObject::destroy(&owner.gameObject());
    EXPECT_TRUE(owned->isOwnerDestroyed());
    EXPECT_TRUE(owned->isDone());
    looped->cancel();
    // The manager needs a frame to let go of ended timers; by then all three are done, cancelled
    // or without an owner.
    driver.frame();
    EXPECT_EQ(TimerManager::instance()->timerCount(), 0);
    EXPECT_EQ(ownerCalls, 0);
}

TEST(TimerTest, RealTimeTimerRunsAtTimeScaleZeroAndSyncCatchesUp) {
    engine::Engine engine;
    engine::FrameDriver driver{engine};
    engine.time().setTimeScale(0);
    int real = 0, scaled = 0;
    // The last argument puts this timer on real time; the one below leaves it out and stands still
    // at scale 0.
    auto r = Timer::registerTimer(
        1.0f, [&](Timer&, int) { ++real; }, {}, false, true);
    auto s = Timer::registerTimer(1.0f, [&](Timer&, int) { ++scaled; });
    driver.seconds(1.5, 0.05);
    EXPECT_EQ(real, 1);
    EXPECT_EQ(scaled, 0);

    int rounds = 0;
    auto synced = Timer::registerTimer(
        10.0f, [&](Timer&, int n) { rounds = n; }, {}, true);
    // Moving the start 25 seconds back leaves two full rounds of ten and five seconds of the
    // third. The callback is told 2 before syncTimer returns, with no frame driven.
    synced->syncTimer(Timer::deviceNow() - 25);
    EXPECT_EQ(rounds, 2);
    EXPECT_NEAR(synced->getElapsedTime(), 5.0f, 0.1f);
    EXPECT_FALSE(synced->isDone());
}
