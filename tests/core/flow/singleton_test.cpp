/*
 * Checks how three kinds of singleton are found, created and forgotten, how an exception from
 * Dispose is turned into a log line, and how the console filters and formats its messages. Tests
 * that need components build an engine::Engine first, and those that check output hold a
 * LogCapture and compare its lines afterwards. Plain's instance and the console's settings are
 * static and outlive a test, so the tests that touch them reset them.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/console.h"
#include "core/disposable_behaviour.h"
#include "core/singleton.h"
#include "engine/backends/headless/headless_backend.h"
#include "engine/log.h"
#include "tests/support/log_capture.h"

using namespace varnik;

namespace {
struct Manager : MonoSingleton<Manager> {};
struct Registered : SimpleMonoSingleton<Registered> {};
struct Plain : NonMonoSingleton<Plain> {
    int value = 0;
};
struct Throwing : DisposableBehaviour {
    using DisposableBehaviour::Dispose;
    // This overload hides the base's Dispose() by name, so without the using above it t.Dispose()
    // would not compile.
    void Dispose(bool) override { throw std::runtime_error("boom"); }
};

} // namespace

TEST(SingletonTest, MonoSingletonIsCreatedOnceAndSurvivesSceneSwitches) {
    engine::Engine engine;
    engine::FrameDriver driver(engine);
    engine.scenes().add("Next", [] {});
    Manager* first = Manager::instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject().name(), "Manager");
    EXPECT_EQ(Manager::instance(), first);
    engine.loadScene("Next");
    driver.frame();
    EXPECT_EQ(Manager::instance(), first);
    // A second object of the same type is left alone and not registered.
    auto& second = engine::GameObject::create("other").addComponent<Manager>();
    EXPECT_NE(&second, first);
    EXPECT_EQ(Manager::instance(), first);
    // The second Manager is still alive here, yet it doesn't take over the place of the destroyed
    // one.
    engine::GameObject::destroy(&first->gameObject());
    EXPECT_FALSE(Manager::isInstantiated());
}

TEST(SingletonTest, SimpleSingletonIsNeverCreatedBySearch) {
    engine::Engine engine;
    // The lookup returns null and creates nothing; adding the component is what registers it.
    EXPECT_EQ(Registered::Instance(), nullptr);
    auto& r = engine::GameObject::create("r").addComponent<Registered>();
    EXPECT_EQ(Registered::Instance(), &r);
}

TEST(SingletonTest, NonMonoSingletonIsAPlainObject) {
    // Drops an instance left by earlier use, so the test starts from a new one.
    Plain::resetInstance();
    Plain::instance().value = 4;
    EXPECT_EQ(Plain::instance().value, 4);
    Plain::resetInstance();
    EXPECT_EQ(Plain::instance().value, 0);
}

TEST(DisposableTest, ErrorsInDisposeAreLoggedNotThrown) {
    engine::Engine engine;
    testsupport::LogCapture capture;
    auto& t = engine::GameObject::create("t").addComponent<Throwing>();
    EXPECT_NO_THROW(t.Dispose());
    ASSERT_EQ(capture.lines.size(), 1u);
    EXPECT_NE(capture.lines[0].find("boom"), std::string::npos);
}

TEST(ConsoleTest, LevelsPrefixAndActiveFlag) {
    testsupport::LogCapture capture;
    Console::setPrefix("[t] ");
    Console::setLevel(Console::eLevel::Warn);
    Console::info("hidden");
    Console::warning("shown {0}", 1);
    Console::error("also {0} {1}", "shown", 2);
    Console::setActive(false);
    Console::fatal("inactive");
    // Switched on again before the level goes to Off, so that the next message is held back by the
    // level alone.
    Console::setActive(true);
    Console::setLevel(Console::eLevel::Off);
    Console::fatal("off");
    Console::setLevel(Console::eLevel::Max);
    Console::setPrefix("");
    EXPECT_EQ(capture.lines, (std::vector<std::string>{"[t] shown 1", "[t] also shown 2"}));
}
