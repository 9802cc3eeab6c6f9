/*
 * Checks how timed works are created, counted, ended and removed, using a clock the tests set by
 * hand. Works advance on two paths: engine frames add their clamped length, while resuming the
 * application or a direct sync compares start times with the unbiased clock. Tests that need both
 * to move go through the fixture's run, and the others change the clock alone or tick a
 * ScheduleWork that no scheduler holds. Ended works stay reachable until a later pass, so several
 * checks need one more frame before the work is gone.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/backends/headless/headless_backend.h"
#include "engine/clock.h"
#include "game/flow/game_scene_manager.h"
#include "game/flow/scene_names.h"
#include "game/flow/schedule/game_scheduler_manager.h"

using namespace tidalo;

namespace {
struct SchedulerTest : ::testing::Test {
    engine::Engine engine;
    // Bound to the engine, so it has to be declared after it: members are constructed in
    // declaration order.
    engine::FrameDriver driver{engine};
    double now = 1'000'000;
    GameSchedulerManager* scheduler = nullptr;
    void SetUp() override {
        engine::UnbiasedClock::setSource([this] { return now; });
        scheduler = GameSchedulerManager::instance();
        scheduler->Initialize();
    }
    // The source set above captures this fixture, so it has to be replaced before the fixture is
    // destroyed.
    void TearDown() override { engine::UnbiasedClock::setSource({}); }
    // Frames whose real length also moves the unbiased clock.
    void run(int frames, double dt) {
        for (int i = 0; i < frames; ++i) {
            // The clock moves first, so the frame already sees the new time.
            now += dt;
            driver.frame(dt);
        }
    }
};
} // namespace

TEST_F(SchedulerTest, CoolDownCountsClampedFramesAndResumeFinishesIt) {
    GameSceneManager* scenes = GameSceneManager::instance();
    // The scene matters: in Start or Init the resume below would not sync the works.
    scenes->setCurrencyScene(eScene::Play);
    scheduler->CreateScheduler(eScheduler::Chest, 7, now, 60, nullptr);
    run(5, 1.0); // slow frames count 0.2 s each
    ScheduleWork* work = scheduler->GetScheduleWork(eScheduler::Chest, 7);
    ASSERT_NE(work, nullptr);
    // The clock moved 5 s, but five frames clamped to 0.2 s add up to 1.0, which leaves 59 of the
    // 60.
    EXPECT_NEAR(work->ElapsedTime(), 1.0, 1e-9);
    EXPECT_NEAR(work->RemainingTime(), 59.0, 1e-9);

    engine.setApplicationPaused(true);
    now += 600;
    engine.setApplicationPaused(false);
    EXPECT_TRUE(work->IsEnd()) << "finished at once by the time sync";
    EXPECT_NE(scheduler->GetScheduleWork(eScheduler::Chest, 7), nullptr);
    run(1, 1.0 / 60);
    EXPECT_EQ(scheduler->GetScheduleWork(eScheduler::Chest, 7), nullptr) << "removed by the next pass";
}

TEST_F(SchedulerTest, ResumeInStartOrInitLeavesTheSchedulerAlone) {
    GameSceneManager* scenes = GameSceneManager::instance();
    for (const char* name : {eScene::Start, eScene::Init}) {
        scenes->setCurrencyScene(name);
        scheduler->CreateScheduler(eScheduler::Chest, 1, now, 60, nullptr);
        engine.setApplicationPaused(true);
        now += 600;
        engine.setApplicationPaused(false);
        EXPECT_FALSE(scheduler->GetScheduleWork(eScheduler::Chest, 1)->IsEnd()) << name;
        EXPECT_TRUE(engine::UnbiasedClock::inSession());
    }
}

TEST_F(SchedulerTest, ExistingKeyKeepsItsWorkAndEndedWorkGoesNextPass) {
    scheduler->CreateScheduler(eScheduler::Chest, 3, now, 10, nullptr);
    run(10, 0.1);
    scheduler->CreateScheduler(eScheduler::Chest, 3, now, 99, nullptr);
    ScheduleWork* work = scheduler->GetScheduleWork(eScheduler::Chest, 3);
    // The second creation with 99 s was ignored, so the ten frames of 0.1 s leave 9 of the first
    // 10.
    EXPECT_DOUBLE_EQ(work->IntervalTime(), 10);
    EXPECT_NEAR(work->RemainingTime(), 9.0, 1e-9);
    EXPECT_EQ(scheduler->getAllScheduleWorkCount(), 1);

    scheduler->EndScheduleWork(eScheduler::Chest, 3);
    EXPECT_EQ(scheduler->GetScheduleWork(eScheduler::Chest, 3), work);
    run(1, 0.1);
    EXPECT_EQ(scheduler->GetScheduleWorkCount(eScheduler::Chest), 0);
    // A work made after a removal (it may reuse the removed one's room) starts fresh.
    scheduler->CreateScheduler(eScheduler::Chest, 4, now, 20, nullptr);
    ScheduleWork* again = scheduler->GetScheduleWork(eScheduler::Chest, 4);
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->IsEnd());
    EXPECT_DOUBLE_EQ(again->IntervalTime(), 20);
    EXPECT_DOUBLE_EQ(again->ElapsedTime(), 0);
    EXPECT_EQ(scheduler->GetScheduleWork(eScheduler::Chest, 3), nullptr);
    scheduler->RemoveScheduler(eScheduler::Chest);
    // Unknown types and keys are ignored.
    scheduler->EndScheduleWork(eScheduler::Chest, 42);
    scheduler->SyncSchedulerTimes(eScheduler::Chest);
    EXPECT_EQ(scheduler->GetScheduleWorkCount(static_cast<eScheduler>(5)), 0);
}

TEST_F(SchedulerTest, IntervalCountsRoundHalvesToEvenAndSyncTruncates) {
    struct Case {
        double accumulated;
        int calcWork;
    };
    // Accumulated in one long interval, then the interval is cut to 10 s.
    for (Case c : {Case{25, 2}, Case{35, 4}, Case{15, 2}, Case{14, 1}, Case{0, 0}}) {
        ScheduleWork w(now, 1000, nullptr, true);
        w.tick(c.accumulated);
        // 1000 - 990 leaves 10 s, so 25, 35 and 15 give 2.5, 3.5 and 1.5, which round to 2, 4 and
        // 2, while 1.4 goes down to 1. The long first interval keeps the tick from completing a
        // loop.
        w.reductTime(990);
        EXPECT_EQ(w.CalcWork(), c.calcWork) << c.accumulated;
    }
    std::vector<int> reached;
    ScheduleWork looping(
        now - 25, 10, [&](int n) { reached.push_back(n); }, true);
    looping.SyncWork(now);
    // Being 25 s behind covers two whole intervals of 10, reported by one call with the count 2,
    // not by two calls.
    EXPECT_EQ(reached, (std::vector<int>{2}));

    // A direct tick is not clamped: 48 steps of 0.25 s make 12, one loop of 10 and 2 left over.
    ScheduleWork frames(now, 10, nullptr, true);
    for (int i = 0; i < 48; ++i)
        frames.tick(0.25);
    EXPECT_NEAR(frames.accumulateDeltaTime(), 2.0, 1e-6) << "the loop reset keeps the overshoot";
    EXPECT_FALSE(frames.IsEnd());
    frames.setPause(true);
    frames.tick(0.2);
    EXPECT_NEAR(frames.accumulateDeltaTime(), 2.0, 1e-6);
}

TEST_F(SchedulerTest, FutureStartIsRebasedOnNowAndCreationsDuringAPassWait) {
    ScheduleWork future(now + 100, 10, nullptr);
    future.SyncTime(future.StartTime());
    EXPECT_DOUBLE_EQ(future.StartTime(), now);
    // Kept as it was, the start would put the end 110 s away.
    EXPECT_DOUBLE_EQ(future.ReachTime(), now + 10);
    EXPECT_FALSE(future.IsEnd());

    int created = 0;
    scheduler->CreateScheduler(eScheduler::Chest, 1, now, 0.1, [&](int) {
        EXPECT_TRUE(scheduler->isUpdating());
        scheduler->CreateScheduler(eScheduler::Chest, 2, now, 60, nullptr);
        created = scheduler->GetScheduleWorkCount(eScheduler::Chest);
    });
    run(1, 0.2);
    // Only the work whose callback is running is counted; key 2 appears once the pass is over.
    EXPECT_EQ(created, 1) << "deferred while the pass walks the works";
    EXPECT_NE(scheduler->GetScheduleWork(eScheduler::Chest, 2), nullptr);
    scheduler->Dispose();
    EXPECT_EQ(scheduler->GetSchedulerCount(), 0);
    scheduler->CreateScheduler(eScheduler::Chest, 9, now, 0.1, nullptr);
    run(2, 0.2);
    EXPECT_EQ(scheduler->GetScheduleWorkCount(eScheduler::Chest), 0) << "the pass goes on after Dispose";
}

// Removing a scheduler, or disposing of them all, from a work's callback waits until the pass is
// over: the walk never loses the map under it, and the other works stop at once.
TEST_F(SchedulerTest, RemovalsFromAWorksCallbackWaitForTheEndOfThePass) {
    struct Case {
        const char* name;
        std::function<void()> act;
    };
    const Case cases[] = {
        {"RemoveScheduler", [this] { scheduler->RemoveScheduler(eScheduler::Chest); }},
        {"Dispose", [this] { scheduler->Dispose(); }},
        {"the scheduler's own Dispose", [this] { scheduler->GetScheduler(eScheduler::Chest)->Dispose(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting at -1 tells a callback that never ran from a count of zero.
        int fired = 0, countDuring = -1;
        // Three works due in the same pass; the first to fire removes them all.
        for (int key = 1; key <= 3; ++key)
            scheduler->CreateScheduler(eScheduler::Chest, key, now, 0.1, [&](int) {
                // Counted before the early return, so a stray second call shows up without
                // removing again.
                ++fired;
                if (fired > 1) return;
                c.act();
                countDuring = scheduler->GetSchedulerCount();
            });
        run(1, 0.2);
        EXPECT_EQ(fired, 1) << "the works stop as soon as they are removed";
        // This counts schedulers, not works: the three works share the one for Chest.
        EXPECT_EQ(countDuring, 1) << "the map stays while it is walked";
        // Another frame shows that the two works still due don't fire late.
        run(1, 0.2);
        EXPECT_EQ(scheduler->GetScheduleWorkCount(eScheduler::Chest), 0);
        EXPECT_EQ(fired, 1);
        // The next case uses the same keys, and a leftover work would keep its key along with a
        // callback referring to this round's locals.
        scheduler->Dispose();
    }
}
