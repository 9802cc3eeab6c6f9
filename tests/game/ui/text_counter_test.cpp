/*
 * Drives a listener bound to item 2 through the counter manager and watches its text, with the
 * headless frame driver supplying the time.
 */
#include <gtest/gtest.h>

#include "engine/backends/headless/headless_backend.h"
#include "engine/engine.h"
#include "game/ui/text_counter.h"

namespace tidalo::test {

TEST(TextCounterTest, CountsRollInTimeByTheirDifferenceAndOnlyForTheirItem) {
    engine::Engine engine;
    engine::FrameDriver driver{engine};
    engine::GameObject& o = engine::GameObject::create("Counter", nullptr, true);
    auto& text = o.addComponent<engine::Text>();
    auto& gems = o.addComponent<ItemTextCounterListener>();
    gems.m_itemId = 2;
    gems.m_text = &text;
    // A difference of 100 takes 0.1 s and one of 5000 takes 0.3 s, so the waits of 0.15 s and 0.4
    // s further down outlast their rolls.
    EXPECT_FLOAT_EQ(gems.durationFor(1000, 1100), 0.1f);
    EXPECT_FLOAT_EQ(gems.durationFor(0, 5000), 0.3f);
    TextCounterManager& counters = *TextCounterManager::instance();
    EXPECT_EQ(counters.listenerCount(), 1u);
    counters.run<ItemTextCounterListener>(0, 5000, {int32_t{1}}); // coins: not this counter's item
    driver.seconds(0.5);
    EXPECT_EQ(text.text, "");
    engine.time().setTimeScale(0); // counters roll in real time
    counters.run<ItemTextCounterListener>(1000, 1100, {int32_t{2}});
    driver.seconds(0.05);
    // Halfway through the 0.1 s roll the final value must not be shown yet.
    EXPECT_NE(text.text, "1,100");
    driver.seconds(0.1);
    EXPECT_EQ(text.text, "1,100");
    counters.run<ItemTextCounterListener>(0, 1234567, {int32_t{2}});
    driver.seconds(0.4);
    EXPECT_EQ(text.text, "1,234,567");
    counters.Dispose();
    EXPECT_EQ(counters.listenerCount(), 0u);
}

} // namespace tidalo::test
