/*
 * Checks when a message's action runs: inside addMsg, at the end of a later frame, after a delay
 * or in a physics step. The fixture initializes the bus and runs one frame; each test then posts
 * messages, advances the driver and compares the frame numbers the actions logged. The pump needs
 * no engine, since its messages run inside update(). The last tests bind a queue to a component
 * and let the queue go out of scope while a message still waits.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "core/msg/frame_msg_manager.h"
#include "core/msg/msg_queue.h"
#include "core/msg/thread_msg_manager.h"
#include "engine/backends/headless/headless_backend.h"

using namespace varnik;

namespace {
struct Bus : FrameMsgManager<Bus> {};
struct Pump : ThreadMsgManager<Pump> {};

// Records the frame in which it acted.
struct FrameMsg : Msg {
    // The defaults, no delay and type None, make a message that acts at once. The log is a
    // borrowed pointer, so the vector has to outlive the message.
    FrameMsg(std::vector<int64_t>* log_, float delay_ = 0, eMsgUpdateType type = eMsgUpdateType::None,
             bool scaled = false)
        : Msg(0, delay_), log(log_) {
        updateType = type;
        isScaledTime = scaled;
    }
    void action() override { log->push_back(engine::Engine::current().time().frameCount()); }
    std::vector<int64_t>* log;
};

// The EndOfFrame type makes the message wait in the bus, so the callback never runs inside addMsg.
// Whatever the callback captures by reference must live until then.
struct CallMsg : Msg {
    explicit CallMsg(std::function<void()> f_) : f(std::move(f_)) { updateType = eMsgUpdateType::EndOfFrame; }
    void action() override { f(); }
    std::function<void()> f;
};

struct LateProbe : engine::Behaviour {
    int64_t lastLate = -1;
    void lateUpdate() override { lastLate = engine::Engine::current().time().frameCount(); }
};

struct BusTest : ::testing::Test {
    engine::Engine engine;
    // The driver holds on to the engine, so it is declared after it.
    engine::FrameDriver driver{engine};
    Bus* bus = nullptr;
    std::vector<int64_t> log;
    void SetUp() override {
        bus = Bus::instance();
        bus->initialize(50);
        driver.frame();
    }
    int64_t frame() const { return engine::Engine::current().time().frameCount(); }
};
} // namespace

TEST_F(BusTest, ImmediateMessageActsInsideAddMsg) {
    bus->addMsg(FrameMsg(&log));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], frame());
    EXPECT_EQ(bus->msgCount(), 0);
}

TEST_F(BusTest, WaitingMessagesStartOnePerFrameOldestFirst) {
    const int64_t f = frame();
    std::vector<int> order;
    // All three are posted in the same frame f, yet only one starts per frame, which gives f + 1,
    // f + 2 and f + 3.
    for (int i = 0; i < 3; ++i)
        bus->addMsg(CallMsg([&order, i, this] {
            order.push_back(i);
            log.push_back(frame());
        }));
    EXPECT_EQ(bus->msgCount(), 3);
    driver.frames(4);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(log, (std::vector<int64_t>{f + 1, f + 2, f + 3}));
    EXPECT_EQ(bus->msgCount(), 0);
}

TEST_F(BusTest, RealTimeDelayRunsWhileTimeScaleIsZero) {
    // With scale 0 the scaled clock stops, so the two messages differ only in which clock measures
    // their 2 seconds.
    engine.time().setTimeScale(0);
    std::vector<int64_t> scaledLog;
    bus->addMsg(FrameMsg(&log, 2, eMsgUpdateType::None, false));
    bus->addMsg(FrameMsg(&scaledLog, 2, eMsgUpdateType::None, true));
    driver.frame(0.5); // first one starts
    const double started = engine.time().unscaledTime();
    driver.frames(3, 0.5); // 1.5 s after the start
    EXPECT_TRUE(log.empty());
    driver.frame(0.5); // 2 s after the start
    EXPECT_EQ(log.size(), 1u);
    // The start is measured after the first frame: 3 + 1 frames of 0.5 s make exactly 2.0 s.
    EXPECT_NEAR(engine.time().unscaledTime() - started, 2.0, 1e-9);
    driver.frames(20, 0.5);
    EXPECT_TRUE(scaledLog.empty()) << "scaled time stands still";
}

TEST_F(BusTest, EndOfFrameMessageActsAfterTheFrameItStartedIn) {
    auto& probe = engine::GameObject::create("probe").addComponent<LateProbe>();
    // Different start values from the probe's -1 show which step did not happen when a check
    // fails.
    int64_t lateAtAction = -2, frameAtAction = -3;
    bus->addMsg(CallMsg([&] {
        lateAtAction = probe.lastLate;
        frameAtAction = frame();
    }));
    const int64_t f = frame();
    driver.frame();
    EXPECT_EQ(frameAtAction, f + 1);
    // The probe was added after frame f, so an action that ran before the late hooks would still
    // read -1 here.
    EXPECT_EQ(lateAtAction, f + 1) << "after the frame's late hooks";
}

TEST_F(BusTest, NextPhysicsStepMessageActsInTheNextFixedStep) {
    FrameMsg msg(&log, 0, eMsgUpdateType::NextPhysicsStep);
    bus->addMsg(std::move(msg));
    const int64_t f = frame();
    driver.frame(0.001); // started; this short frame runs no fixed step
    EXPECT_TRUE(log.empty());
    // Long enough for a fixed step. The message started in f + 1 and acts in f + 2.
    driver.frame(0.05);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], f + 2);
}

TEST_F(BusTest, DisposeDropsWaitingMessagesAndStopsProcessing) {
    bus->addMsg(FrameMsg(&log, 0, eMsgUpdateType::EndOfFrame));
    bus->Dispose();
    EXPECT_EQ(bus->msgCount(), 0);
    // Dispose does not close the bus to new messages: this one is accepted but stays waiting until
    // initialize runs again.
    bus->addMsg(FrameMsg(&log, 0, eMsgUpdateType::EndOfFrame));
    driver.frames(3);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(bus->msgCount(), 1);
    bus->initialize(50); // starts again
    driver.frame();
    // One entry, not two: the message posted before Dispose is lost for good.
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(BusTest, OtherThreadsMayPost) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([this] {
            // The delay keeps the messages from acting inside addMsg, so the worker threads never
            // write to the shared log. No frame is driven, so all 4 x 50 messages still wait at
            // the end.
            for (int i = 0; i < 50; ++i)
                bus->addMsg(FrameMsg(&log, 1, eMsgUpdateType::None, true));
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(bus->msgCount(), 200);
}

TEST(ThreadMsgManagerTest, RunsUpToTheCountPerCallAndDropsAFailingMessage) {
    Pump::resetInstance();
    Pump& pump = Pump::instance();
    int ran = 0;
    struct Count : Msg {
        int* n;
        explicit Count(int* n_) : n(n_) {}
        void action() override { ++*n; }
    };
    struct Fail : Msg {
        void action() override { throw std::runtime_error("bad message"); }
    };
    pump.update(); // nothing waits, no count yet
    for (int i = 0; i < 5; ++i)
        pump.addMsg(Count(&ran)); // never immediate here
    pump.update();
    EXPECT_EQ(ran, 0) << "count 0 runs nothing";
    pump.initialize(2);
    // Five wait and the count is 2, so two run and three stay for later calls.
    pump.update();
    EXPECT_EQ(ran, 2);
    EXPECT_EQ(pump.msgCount(), 3);

    // Drops the three left over but keeps the count of 2. Otherwise the next update would run old
    // messages, or none at all.
    pump.Dispose();
    pump.addMsg(Fail());
    pump.addMsg(Count(&ran));
    // The count would allow both messages, but the exception ends the call after the first. It
    // does not reach the caller.
    pump.update();
    EXPECT_EQ(ran, 2) << "the failure ends the call";
    pump.update();
    EXPECT_EQ(ran, 3) << "and does not block the next one";
    EXPECT_EQ(pump.msgCount(), 0);
}

TEST(MsgQueueTest, PredicateSkipsActionsAndImmediateMessagesIgnoreIt) {
    engine::Engine engine;
    engine::FrameDriver driver{engine};
    auto& owner = engine::GameObject::create("owner").addComponent<LateProbe>();
    std::vector<int64_t> log, skipped;
    {
        MsgQueue queue;
        queue.initialize(owner);
        // The cast holds because only FrameMsg objects enter this queue. The log pointer serves as
        // the mark of the message to skip.
        queue.excuteCallback = [&](const Msg& m) { return static_cast<const FrameMsg&>(m).log != &skipped; };
        queue.addMsg(FrameMsg(&log)); // immediate
        queue.addMsg(FrameMsg(&skipped, 0, eMsgUpdateType::EndOfFrame));
        queue.addMsg(FrameMsg(&log, 0, eMsgUpdateType::EndOfFrame));
        EXPECT_EQ(queue.msgCount(), 2);
        driver.frames(3);
        EXPECT_EQ(log.size(), 2u);
        // The skipped message left the queue without acting, and the one behind it still ran.
        EXPECT_TRUE(skipped.empty());
        queue.addMsg(FrameMsg(&log, 0, eMsgUpdateType::EndOfFrame));
    }
    driver.frames(3); // the queue is gone: its routines stopped with it
    EXPECT_EQ(log.size(), 2u);
}

// A queue that goes away stops its own routines only: the component's others run on.
TEST(MsgQueueTest, DestroyingAQueueLeavesTheOwnersOtherRoutinesRunning) {
    engine::Engine engine;
    engine::FrameDriver driver{engine};
    auto& owner = engine::GameObject::create("owner").addComponent<LateProbe>();
    int ticks = 0;
    // The counter is a parameter, not a capture: the lambda object dies at the end of this
    // statement, while parameters live in the coroutine's own frame.
    owner.startRoutine([](int& n) -> engine::Routine {
        while (true) {
            ++n;
            co_await engine::nextFrame();
        }
    }(ticks));
    std::vector<int64_t> log;
    {
        MsgQueue queue;
        queue.initialize(owner);
        queue.addMsg(FrameMsg(&log, 0, eMsgUpdateType::EndOfFrame));
        driver.frames(2);
        EXPECT_EQ(log.size(), 1u);
        queue.addMsg(FrameMsg(&log, 0, eMsgUpdateType::EndOfFrame));
    }
    const int before = ticks;
    driver.frames(3);
    EXPECT_EQ(ticks, before + 3) << "the owner's own routine was not stopped";
    EXPECT_EQ(log.size(), 1u) << "the queue's waiting message went with it";
}
