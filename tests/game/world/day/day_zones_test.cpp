// The day of the zone the camera is in, on the real field chain.
#include "game/world/day/day_controller.h"
#include "game/world/day/day_zones.h"
#include "game/world/map/playable_field_controller.h"
#include "tests/game/world/world_fixture.h"

using namespace tidalo;
using tidalo::test::WorldTest;

TEST_F(WorldTest, CameraEnteringTheReefHandsTheDayOverToTheReefsDay) {
    engine::GameObject& object = engine::GameObject::create("DayController");
    auto& controller = object.addComponent<DayController>();
    auto& zones = object.addComponent<DayZones>();
    zones.controller = &controller;
    zones.map = map;
    zones.camera = &camera->transform();
    zones.blendSeconds = 1;
    Day* shallows = &engine::GameObject::create("Shallows").addComponent<Day>();
    Day* reef = &engine::GameObject::create("Reef").addComponent<Day>();
    shallows->graAmbient = ColorGradient{{0, {1, 1, 1, 1}}};
    reef->graAmbient = ColorGradient{{0, {0, 0, 0, 1}}};
    zones.zones = {{"Field_Shallows", shallows}, {"Field_Reef", reef}};
    controller.setDay(shallows);

    resetWith(4); // the last shallows field; the reef follows
    moveCamera(0.5f);
    ASSERT_EQ(playable->activeFields().size(), 2u);
    EXPECT_EQ(controller.day(), shallows);
    const Field* next = playable->activeFields()[1].get();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(zones.dayAt(next->cachedTransform().position().x), reef);
    // Far outside every live field: no zone, the day stays.
    EXPECT_EQ(zones.dayAt(next->getRightPos().x + 100), nullptr);

    moveCamera(next->cachedTransform().position().x);
    EXPECT_EQ(controller.day(), reef);
    // The looks mix over the blend, then the reef's alone remains.
    driver.frames(30, 1.0 / 60);
    const auto& settings = engine.service<engine::RenderSettings>();
    EXPECT_GT(settings.ambientLight.r, 0.3f);
    EXPECT_LT(settings.ambientLight.r, 0.7f);
    driver.frames(40, 1.0 / 60);
    EXPECT_FLOAT_EQ(settings.ambientLight.r, 0);
}
