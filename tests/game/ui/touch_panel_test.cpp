/*
 * Drives one full-screen touch panel through a press, a hold, a drag and a release, and checks its
 * frame states against its callbacks. The pointer is injected into the engine's input, and the
 * panel's states and counters are read after the driver has run the next frame. The counters run
 * on through the whole test, so later steps compare them with an earlier reading.
 */
#include <gtest/gtest.h>

#include "engine/ui/graphic.h"
#include "game/ui/game_ui_manager.h"
#include "game/ui/screen_fit.h"
#include "tests/game/ui/ui_fixture.h"

namespace tidalo::test {

TEST_F(UITest, ATouchPanelTurnsAPressAndADragIntoFrameStates) {
    engine::GameObject& o = engine::GameObject::create("Touch", &ui().getCanvas()->transform(), true);
    // Anchors at opposite corners with no size delta stretch the panel over the whole canvas, so
    // that the points pressed below land on it.
    o.rectTransform()->setAnchorMin({0, 0});
    o.rectTransform()->setAnchorMax({1, 1});
    o.rectTransform()->setSizeDelta({0, 0});
    o.addComponent<engine::RaycastArea>();
    auto& panel = o.addComponent<UITouchPanel>();
    int downs = 0, helds = 0, stationary = 0, ups = 0, drags = 0;
    panel.onPointerDownEvent = [&](engine::PointerEventData&) { ++downs; };
    panel.onPointerDownedEvent = [&](engine::PointerEventData&) { ++helds; };
    panel.onPointerStationaryEvent = [&](engine::PointerEventData&) { ++stationary; };
    panel.onPointerUpEvent = [&](engine::PointerEventData&) { ++ups; };
    panel.onBeginDragEvent = [&](engine::PointerEventData&) { ++drags; };

    engine.input().injectPointer(true, {500, 900});
    driver.frame();
    EXPECT_EQ(downs, 1);
    EXPECT_TRUE(panel.isPointerDown() && panel.isPointerDowned() && panel.isPointerStationary());
    driver.frame();
    EXPECT_FALSE(panel.isPointerDown()) << "down lasts one frame";
    EXPECT_EQ(helds, 0);
    for (int i = 0; i < 3; ++i) {
        const int before = stationary;
        driver.frame();
        EXPECT_LE(stationary - before, 1) << "at most once a frame";
    }
    EXPECT_GT(helds, 0) << "held callbacks from the second frame on";
    EXPECT_GT(stationary, 0);

    // A drag ends the stationary state and its callbacks.
    for (int i = 1; i <= 6 && drags == 0; ++i) {
        // The pointer moves 40 pixels a step and stops at the first drag callback, so the test
        // needs no exact threshold; six steps reach x = 740.
        engine.input().injectPointer(true, {500.0f + 40.0f * static_cast<float>(i), 900});
        driver.frame();
    }
    ASSERT_EQ(drags, 1);
    EXPECT_FALSE(panel.isPointerStationary());
    const int stationaryAtDrag = stationary;
    driver.frame();
    driver.frame();
    EXPECT_EQ(stationary, stationaryAtDrag);
    EXPECT_TRUE(panel.isPointerDowned());

    engine.input().injectPointer(false, {740, 900});
    driver.frame();
    EXPECT_EQ(ups, 1);
    EXPECT_TRUE(panel.isPointerUp());
    EXPECT_FALSE(panel.isPointerDowned());
    driver.frame();
    driver.frame();
    EXPECT_FALSE(panel.isPointerUp()) << "up lasts one frame";
    const int heldAfter = helds;
    driver.frame();
    EXPECT_EQ(helds, heldAfter) << "no held callbacks after the release";
}

} // namespace tidalo::test
