/*
 * Drives two state machines, one built from case objects and one from plain callables, along with
 * an interval timer, all without an engine. Each LoggingCase appends its name and the hook that
 * ran to the shared g_log, so one list shows the order of hooks across cases. Tests that read this
 * list clear it first. The machine must be initialized before a case is set, since initialize is
 * where Machine registers its cases.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/state_machine.h"

using namespace varnik;

namespace {
std::vector<std::string> g_log;

class LoggingCase : public StateMachineCase {
public:
    // A switchTo of -2 means the case stays put; -1 is what a machine without any case set reports
    // as its type.
    LoggingCase(StateMachine& m, std::string name, int switchTo = -2)
        : StateMachineCase(m), m_name(std::move(name)), m_switchTo(switchTo) {}
    // Only the first argument is logged, and it must hold an int, or any_cast throws.
    void begin(const Args& args) override {
        g_log.push_back(m_name + ".begin" +
                        (args.empty() ? "" : ":" + std::to_string(std::any_cast<int>(args[0]))));
        // Logged before switching, because the nested setCase runs this case's end and the next
        // one's begin before it returns.
        if (m_switchTo != -2) setCase(m_switchTo);
    }
    void update() override { g_log.push_back(m_name + ".update"); }
    void fixedUpdate() override { g_log.push_back(m_name + ".fixed"); }
    void lateUpdate() override { g_log.push_back(m_name + ".late"); }
    void end() override { g_log.push_back(m_name + ".end"); }

private:
    std::string m_name;
    int m_switchTo;
};

struct Machine : StateMachine {
    void initialize(const Args& args) override {
        StateMachine::initialize(args);
        addCase(0, std::make_unique<LoggingCase>(*this, "A"));
        addCase(1, std::make_unique<LoggingCase>(*this, "B", 2)); // B switches to C inside begin
        addCase(2, std::make_unique<LoggingCase>(*this, "C"));
        addCase(0, std::make_unique<LoggingCase>(*this, "A2")); // ignored: first registration wins
    }
};
} // namespace

TEST(StateMachineTest, FreshMachineIdles) {
    g_log.clear();
    Machine m;
    m.initialize({});
    EXPECT_EQ(m.curType(), -1);
    EXPECT_EQ(m.oldType(), -1);
    m.fixedUpdate();
    m.update();
    m.lateUpdate();
    EXPECT_TRUE(g_log.empty());
}

TEST(StateMachineTest, SwitchingRules) {
    g_log.clear();
    Machine m;
    m.initialize({});
    m.setCase(0, {7});
    m.update();
    m.setCase(0); // same id: ends and begins again
    EXPECT_EQ(m.curType(), 0);
    EXPECT_EQ(m.oldType(), 0);
    // Leaving case 0 still logs A.end, but no begin follows, and the update after it logs nothing.
    m.setCase(42); // unregistered: no current case
    m.update();
    EXPECT_EQ(m.curType(), 42);
    // The outer call goes from 42 to 1 and runs B.begin; the nested call then ends B and goes from
    // 1 to 2. The outer call must not write the types again after begin returns, or the final pair
    // of 2 and 1 would be lost.
    m.setCase(1); // B's begin switches on to C
    EXPECT_EQ(m.curType(), 2);
    EXPECT_EQ(m.oldType(), 1);
    m.fixedUpdate();
    m.lateUpdate();
    const std::vector<std::string> expected = {"A.begin:7", "A.update", "A.end",   "A.begin", "A.end",
                                               "B.begin",   "B.end",    "C.begin", "C.fixed", "C.late"};
    EXPECT_EQ(g_log, expected);
}

TEST(StateMachineTest, OldTypeRecordsAnUnregisteredId) {
    Machine m;
    m.initialize({});
    m.setCase(99);
    m.setCase(2);
    EXPECT_EQ(m.oldType(), 99);
    EXPECT_EQ(m.curCase()->getOldCase(), 99);
}

TEST(StateFunctionTest, AbsentCallablesAreSkipped) {
    StateFunction f;
    f.initialize();
    int updates = 0, begins = 0, ends = 0;
    f.addCase(0, StateFunctionCase(
                     nullptr, nullptr, [&] { ++updates; }, nullptr, nullptr));
    f.addCase(1,
              StateFunctionCase([&](const Args&) { ++begins; }, nullptr, nullptr, nullptr, [&] { ++ends; }));
    // Ignored, as id 1 is taken; had it replaced the first, begins and ends would stay 0.
    f.addCase(1, StateFunctionCase(nullptr, nullptr, nullptr, nullptr, nullptr));
    f.setCase(0);
    f.fixedUpdate();
    f.update();
    f.lateUpdate();
    f.setCase(1);
    // Setting the current id again runs end once and begin a second time, which gives one end and
    // two begins.
    f.setCase(1);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(begins, 2);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(f.oldType(), 1);
}

TEST(UpdateTimerTest, FiresOnIntervalWithoutCarryOver) {
    UpdateTimer immediate;
    immediate.initialize(1.0f, true);
    // An immediate timer fires on its first update, even with no time passed.
    EXPECT_TRUE(immediate.update(0));

    UpdateTimer t;
    t.initialize(1.0f, false);
    EXPECT_FALSE(t.update(0.6f));
    // 0.6 + 0.6 = 1.2 passes the interval of 1, and the extra 0.2 is dropped, so the next 0.6
    // falls short again.
    EXPECT_TRUE(t.update(0.6f));
    EXPECT_FLOAT_EQ(t.elapsedTime(), 0.0f);
    EXPECT_FALSE(t.update(0.6f));
    // Without this, the 0.6 already gathered would make the next update fire.
    t.clearElapsedTime();
    EXPECT_FALSE(t.update(0.6f));
}
