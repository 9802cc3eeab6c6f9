// The day cycle in the real play scene: the run session's starting point and the scenery's look.
#include <gtest/gtest.h>

#include "content/scenes.h"
#include "engine/backends/headless/headless_backend.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderers.h"
#include "engine/resources.h"
#include "game/data/tables/game_table_manager.h"
#include "game/flow/game_scenes.h"
#include "game/flow/msg/game_msg_manager.h"
#include "game/flow/msg/game_msgs.h"
#include "game/flow/run/run_game.h"
#include "game/flow/scene_names.h"
#include "game/world/day/day_controller.h"
#include "game/world/day/day_zones.h"
#include "game/world/day/star_twinkle.h"

using namespace tidalo;

namespace {
struct DaySceneTest : ::testing::Test {
    engine::Engine engine;
    engine::FrameDriver driver{engine};
    void SetUp() override {
        engine::Resources::setRoot(TIDALO_RESOURCES_DIR);
        content::registerAll(engine);
    }
    void TearDown() override { DayController::setStartOverride(std::nullopt); }
    DayController* boot() {
        engine.loadScene(eScene::Start);
        if (!driver.until([&] { return engine.activeSceneName() == eScene::Play; }, 1500)) return nullptr;
        driver.frames(3);
        PlayScene* play = GameSceneManager::instance()->getCurrentScene<PlayScene>();
        return play ? play->dayController() : nullptr;
    }
};
} // namespace

TEST_F(DaySceneTest, IntroStartsTheDayAtTheConfiguredPoint) {
    DayController* day = boot();
    ASSERT_NE(day, nullptr);
    const float configured = GameTableManager::instance().getConfigFloatValue(eCommon::DefaultDayEvaluate);
    EXPECT_GT(configured, 0);
    EXPECT_NEAR(day->dayEvaluate(), configured, 0.01f);
    EXPECT_EQ(day->daySec(), 600);
    EXPECT_NE(day->day(), nullptr);
    // A message with a value out of range clamps.
    GameMsgManager::instance()->addMsg(MsgSetDayEvaluate(7));
    driver.frame(0);
    EXPECT_FLOAT_EQ(day->dayEvaluate(), 1);
}

TEST_F(DaySceneTest, StartOverrideWinsAndNightShowsTheStars) {
    DayController::setStartOverride(0.05f);
    DayController* day = boot();
    ASSERT_NE(day, nullptr);
    EXPECT_NEAR(day->dayEvaluate(), 0.05f, 0.01f);
    driver.frames(3);
    // Night: the stars shine, the fog closes in, the ambient light is a dim blue.
    auto* stars = engine.findObjectOfType<StarTwinkle>();
    ASSERT_NE(stars, nullptr);
    EXPECT_GT(stars->fade(), 0.9f);
    const auto& settings = engine.service<engine::RenderSettings>();
    EXPECT_TRUE(settings.fog);
    EXPECT_LT(settings.fogEndDistance, 70);
    EXPECT_GT(settings.ambientLight.b, settings.ambientLight.r);
    EXPECT_LT(settings.ambientLight.r, 0.5f);
    // Noon: no stars, wide fog.
    GameMsgManager::instance()->addMsg(MsgSetDayEvaluate(0.55f));
    driver.frames(3);
    EXPECT_LT(stars->fade(), 0.01f);
    EXPECT_GT(settings.fogEndDistance, 120);
}

TEST_F(DaySceneTest, MessageWithoutAPlaySceneDoesNothing) {
    // A day clock that belongs to no current play scene is not reached.
    auto& loose = engine::GameObject::create("DayController").addComponent<DayController>();
    loose.setDayEvaluate(0.2f);
    MsgSetDayEvaluate msg(0.5f);
    EXPECT_FLOAT_EQ(loose.delta(), 0.2f * 600);
}

TEST_F(DaySceneTest, EveryZoneOfTheFieldCycleHasItsDay) {
    DayController* day = boot();
    ASSERT_NE(day, nullptr);
    auto* zones = engine.findObjectOfType<DayZones>();
    ASSERT_NE(zones, nullptr);
    ASSERT_EQ(zones->zones.size(), 4u);
    for (const DayZones::Zone& zone : zones->zones) {
        ASSERT_TRUE(zone.day) << zone.fieldPrefix;
        EXPECT_EQ(zone.day->matSky, day->day()->matSky);
    }
    // The zones share the sky and differ in their water.
    const auto a = zones->zones[0].day->evaluate(0.55f), d = zones->zones[3].day->evaluate(0.55f);
    EXPECT_EQ(a.skyTop, d.skyTop);
    EXPECT_NE(a.waterBackTop, d.waterBackTop);
    // The start field belongs to a zone: the camera's field picks it.
    EXPECT_NE(zones->dayAt(zones->camera->position().x), nullptr);
}
