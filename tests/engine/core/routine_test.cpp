/*
 * Checks when coroutines started on a component resume, wait and stop. startRoutine() runs the
 * body at once up to its first wait; after that, the driver's frames carry it on at the point it
 * waits for. A routine belongs to the component that started it, so deactivating or destroying the
 * object ends it. Results go into locals or the recorder's log, which must outlive the routine
 * because the bodies hold references to them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backends/headless/headless_backend.h"
#include "engine/engine.h"

using namespace engine;

namespace {

// Records, per routine step, the frame in which it ran.
struct Recorder : Behaviour {
    std::vector<std::string> log;
    void note(const std::string& what) {
        log.push_back(what + "@" + std::to_string(Engine::current().time().frameCount()));
    }
    void update() override { note("update"); }
};

struct RoutineFixture : ::testing::Test {
    Engine engine;
    FrameDriver driver{engine};
    Recorder* rec = nullptr;
    void SetUp() override { rec = &GameObject::create("rec").addComponent<Recorder>(); }
};

Routine coSteps(Recorder& r) {
    r.note("start");
    co_await nextFrame();
    r.note("after-next");
    co_await endOfFrame();
    r.note("end-of-frame");
    co_await nextFixedStep();
    r.note("fixed");
}

} // namespace

TEST_F(RoutineFixture, ResumePointsFollowThePlayerLoop) {
    driver.frame(0.02); // frame 1: started? no routine yet
    // Runs as far as nextFrame() right here, while the frame count is still 1, which gives
    // start@1.
    rec->startRoutine(coSteps(*rec));
    driver.frame(0.02); // frame 2: update, then next-frame resume, then end of frame
    driver.frame(0.02); // frame 3: fixed step comes before update
    const std::vector<std::string> expected = {"update@1",       "start@1", "update@2", "after-next@2",
                                               "end-of-frame@2", "fixed@3", "update@3"};
    EXPECT_EQ(rec->log, expected);
}

TEST_F(RoutineFixture, ScaledWaitsStandStillAtTimeScaleZeroRealWaitsDoNot) {
    bool scaledDone = false, realDone = false;
    // The flag comes in as a parameter because a coroutine keeps its parameters in its own frame,
    // while captures stay in the lambda object and die with it.
    auto scaled = [](bool& done) -> Routine {
        co_await waitSeconds(1.0);
        done = true;
    };
    auto real = [](bool& done) -> Routine {
        co_await waitRealSeconds(1.0);
        done = true;
    };
    rec->startRoutine(scaled(scaledDone));
    rec->startRoutine(real(realDone));
    engine.time().setTimeScale(0);
    driver.seconds(2.0, 0.1);
    EXPECT_TRUE(realDone);
    EXPECT_FALSE(scaledDone);
    engine.time().setTimeScale(1);
    driver.seconds(0.9, 0.1);
    EXPECT_FALSE(scaledDone);
    // The scaled clock stands at about 0.9 s; two frames take it to 1.1 s, clear of rounding
    // around exactly 1.0.
    driver.frames(2, 0.1);
    EXPECT_TRUE(scaledDone);
}

TEST_F(RoutineFixture, AwaitingAnotherRoutineResumesWhenItCompletes) {
    std::vector<int> order;
    auto child = [](std::vector<int>& o) -> Routine {
        o.push_back(1);
        co_await nextFrame();
        o.push_back(2);
    };
    // Captures child by reference, which holds because both lambdas last until the end of the
    // test.
    auto parent = [&](std::vector<int>& o) -> Routine {
        o.push_back(0);
        co_await child(o);
        o.push_back(3);
        co_await child(o);
        o.push_back(4);
    };
    RoutineHandle h = rec->startRoutine(parent(order));
    EXPECT_TRUE(h.isRunning());
    // Three frames have to cover the nextFrame() wait of both child runs and the parent's return
    // after each.
    driver.frames(3);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 1, 2, 4}));
    EXPECT_FALSE(h.isRunning());
}

TEST_F(RoutineFixture, WaitUntilChecksOncePerFrame) {
    int counter = 0;
    bool done = false;
    auto r = [](int& c, bool& d) -> Routine {
        co_await waitUntil([&c] { return c >= 3; });
        d = true;
    };
    rec->startRoutine(r(counter, done));
    // The counter is 1, 2 and then 3 when the frames run, so the condition first holds in the
    // third.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(done);
        ++counter;
        driver.frame();
    }
    EXPECT_TRUE(done);
}

TEST_F(RoutineFixture, RoutinesStopWithTheirOwner) {
    int ticks = 0;
    auto forever = [](int& t) -> Routine {
        for (;;) {
            ++t;
            co_await nextFrame();
        }
    };
    RoutineHandle h = rec->startRoutine(forever(ticks));
    driver.frames(2);
    // One tick came from startRoutine() itself and one from each of the two frames.
    EXPECT_EQ(ticks, 3);
    rec->gameObject().setActive(false);
    driver.frames(2);
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(h.isRunning());

    rec->gameObject().setActive(true);
    h = rec->startRoutine(forever(ticks));
    GameObject::destroy(&rec->gameObject());
    driver.frames(2);
    // Only the tick made inside startRoutine() is added, as the owner was destroyed before the
    // next frame.
    EXPECT_EQ(ticks, 4);
    EXPECT_EQ(engine.runningRoutineCount(), 0u);
}

TEST_F(RoutineFixture, StoppingAHandleStopsOnlyThatRoutine) {
    int a = 0, b = 0;
    auto count = [](int& c) -> Routine {
        for (;;) {
            co_await nextFrame();
            ++c;
        }
    };
    RoutineHandle ha = rec->startRoutine(count(a));
    rec->startRoutine(count(b));
    driver.frame();
    rec->stopRoutine(ha);
    driver.frames(2);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 3);
}

TEST_F(RoutineFixture, ARoutineCannotStartOnAnInactiveObject) {
    rec->gameObject().setActive(false);
    int ran = 0;
    auto r = [](int& n) -> Routine {
        ++n;
        co_return;
    };
    // The start is refused before the first line of the body runs, and the handle returned reads
    // as not running.
    RoutineHandle h = rec->startRoutine(r(ran));
    EXPECT_EQ(ran, 0);
    EXPECT_FALSE(h.isRunning());
}
