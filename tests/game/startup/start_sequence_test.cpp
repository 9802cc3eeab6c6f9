/*
 * Boots the game on the headless backend and checks which scenes it passes through, on a cold
 * start and on a reload; the command-line parser is tested apart, without an engine. The fixture
 * loads the Start scene and records each scene-loaded event. The tests then run frames until a
 * named scene is active, so a start that hangs fails on a frame limit instead of blocking.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/options.h"
#include "content/scenes.h"
#include "engine/backends/headless/headless_backend.h"
#include "engine/resources.h"
#include "game/flow/game_scenes.h"
#include "game/flow/scene_names.h"

using namespace tidalo;

namespace {
struct Game : ::testing::Test {
    engine::Engine engine;
    // Holds a reference to engine, so engine has to stay declared above it.
    engine::FrameDriver driver{engine};
    std::vector<std::string> scenes;
    void SetUp() override {
        engine::Resources::setRoot(TIDALO_RESOURCES_DIR);
        content::registerAll(engine);
        // Added before the first load, so that "Start" itself is in the recorded list.
        engine.addSceneLoadedListener([this](const std::string& s) { scenes.push_back(s); });
        engine.loadScene(eScene::Start);
    }
    bool reach(const char* scene, int maxFrames = 1200) {
        return driver.until([&] { return engine.activeSceneName() == scene; }, maxFrames);
    }
};
} // namespace

TEST_F(Game, StartsThroughInitIntoPlay) {
    ASSERT_TRUE(reach(eScene::Play));
    // The scene's name is reached first; two more frames pass before the manager's current scene
    // and its state are read.
    driver.frames(2);
    EXPECT_EQ(scenes, (std::vector<std::string>{"Start", "Init", "Play"}));
    auto* manager = GameSceneManager::instance();
    EXPECT_EQ(manager->prevSceneName(), eScene::Init);
    ASSERT_NE(manager->getCurrentScene<PlayScene>(), nullptr);
    EXPECT_EQ(manager->getCurrentScene<InitScene>(), nullptr);
    EXPECT_EQ(manager->getCurrentScene<PlayScene>()->getCurState(), PlayScene::eState::EatGame);
    EXPECT_EQ(engine.targetFrameRate, 60);
}

TEST_F(Game, ReloadGoesThroughLoadDataBackToPlay) {
    ASSERT_TRUE(reach(eScene::Play));
    driver.frames(2);
    SceneHelper::loadScenePlayReload();
    // The switch starts once the loading screen covers the display; while it is under way there
    // is no current play scene.
    ASSERT_TRUE(driver.until(
        [] { return GameSceneManager::instance()->getCurrentScene<PlayScene>() == nullptr; }, 60));
    ASSERT_TRUE(reach(eScene::LoadData));
    ASSERT_TRUE(reach(eScene::Play));
    // The cast gives null for data of another type too, so the next check covers the type as well
    // as the presence.
    auto* data = dynamic_cast<PlayLoadSceneData*>(GameSceneManager::instance()->loadData().get());
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->isReLoad);
}

TEST(OptionsTest, ParsesAndRejects) {
    std::string error;
    auto ok = app::parseOptions({"--headless", "--seconds", "5", "--frame-time", "0.02", "--seed", "7",
                                 "--data-dir", "/tmp/x", "--report", "r.json"},
                                error);
    ASSERT_TRUE(ok);
    EXPECT_TRUE(ok->headless);
    EXPECT_DOUBLE_EQ(*ok->seconds, 5);
    EXPECT_DOUBLE_EQ(ok->frameTime, 0.02);
    EXPECT_EQ(*ok->seed, 7u);
    // Each list breaks one rule: an unknown flag, a missing value, a value that is no number, a
    // negative time, a zero frame time, a negative or fractional seed, an empty folder.
    for (std::vector<std::string> bad : std::vector<std::vector<std::string>>{{"--bogus"},
                                                                              {"--seconds"},
                                                                              {"--seconds", "abc"},
                                                                              {"--seconds", "-1"},
                                                                              {"--frame-time", "0"},
                                                                              {"--seed", "-3"},
                                                                              {"--seed", "1.5"},
                                                                              {"--data-dir", ""}})
        EXPECT_FALSE(app::parseOptions(bad, error)) << bad[0];
}
