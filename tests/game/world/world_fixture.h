/*
 * Builds a small world for map tests on a headless engine, in an order where each step uses the
 * ones before it: tables and templates, pools, camera, map with its strips, then the fish. Tests
 * derive from the fixture, move the camera by hand, and read the map, its strips or the captured
 * log lines.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/player/player_templates.h"
#include "content/pools.h"
#include "content/world/world.h"
#include "engine/backends/headless/headless_backend.h"
#include "engine/camera/camera.h"
#include "engine/camera/camera_rig_2d.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "game/data/tables/game_table_manager.h"
#include "game/player/player.h"
#include "game/world/map/map.h"
#include "game/world/pool/game_pool_manager.h"

namespace tidalo::test {

// The real tables, field templates, field-object pools and one fish; a camera rig that moves only
// when a test moves it; a map with the playable strip and one three-block parallax strip.
struct WorldTest : ::testing::Test {
    engine::Engine engine;
    engine::FrameDriver driver{engine};
    engine::Camera* camera = nullptr;
    engine::CameraRig2D* rig = nullptr;
    Map* map = nullptr;
    PlayableFieldController* playable = nullptr;
    ParallaxFieldController* parallax = nullptr;
    Player* fish = nullptr;
    std::vector<std::string> logs;
    engine::Log::Sink previousSink;

    void SetUp() override {
        engine::Resources::setRoot(TIDALO_RESOURCES_DIR);
        // The table manager outlives a single test, so the tables are read only when none are
        // loaded yet.
        if (!GameTableManager::instance().isLoaded()) GameTableManager::instance().loadAllSync();
        content::registerPools();
        content::registerPlayerTemplates();
        content::registerWorld();
        // Runs after the registrations, so that what they add is known when the pools are built.
        GamePoolManager::instance()->initialize();
        // Set after the pools are built, so messages from the loading steps above are not counted
        // by logged(). The sink captures this fixture, which is why TearDown must put the old one
        // back.
        previousSink =
            engine::Log::setSink([this](engine::LogKind, std::string_view text) { logs.emplace_back(text); });

        engine::GameObject& cam = engine::GameObject::create("MainCamera");
        cam.setTag(engine::Camera::kMainCameraTag);
        cam.transform().setPosition({0, 0, -20});
        camera = &cam.addComponent<engine::Camera>();
        camera->setFieldOfView(40);
        rig = &cam.addComponent<engine::CameraRig2D>();
        rig->setUpdateMode(engine::CameraRigUpdate::Manual);
        rig->setGameCamera(camera);

        engine::GameObject& root = engine::GameObject::create("Map");
        map = &root.addComponent<Map>();
        engine::GameObject& strip = engine::GameObject::create("PlayableFieldController", &root.transform());
        playable = &strip.addComponent<PlayableFieldController>();
        map->setPlayableFieldController(playable);
        engine::GameObject& back = engine::GameObject::create("Parallax", &root.transform());
        parallax = &back.addComponent<ParallaxFieldController>();
        parallax->setBlockPrefabs({block(0), block(1), block(2)});
        parallax->setSmoothness(0.5f, 0.25f);

        const engine::Template* t = engine::Resources::loadTemplate("Player/Fish_01");
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs with a null
        // fish; TearDown still runs and restores the sink.
        ASSERT_NE(t, nullptr);
        engine::GameObject* object = engine::Resources::instantiate(*t);
        // A failed instantiation becomes a null fish, which the next check reports instead of
        // crashing here.
        fish = object ? object->getComponent<Player>() : nullptr;
        ASSERT_NE(fish, nullptr);
        fish->cachedTransform().setPosition({0, -5, 0});
        fish->initialize(1);
        fish->reset();
        fish->setState(ePlayerState::Move);

        map->setPlayer(fish);
        // Comes last, once the map has both its playable strip and its player.
        map->initialize();
    }
    void TearDown() override { engine::Log::setSink(previousSink); }

    // Parallax blocks 10 wide whose height tells which template they came from.
    static const engine::Template* block(int index) {
        const std::string path = "Test/ParallaxBlock_" + std::to_string(index);
        engine::Resources::registerTemplate(path, [index](engine::Transform* parent) -> engine::GameObject& {
            engine::GameObject& o = engine::GameObject::create("Block", parent);
            // Heights are 1, 2 and 3 for indexes 0, 1 and 2, so no block has zero height.
            o.addComponent<ParallaxField>().setBounds({0, 0, 10, static_cast<float>(index + 1)});
            return o;
        });
        return engine::Resources::loadTemplate(path);
    }
    // What Map.reset does, with the start field chosen by the test instead of the user's fish.
    void resetWith(int startFieldId) {
        map->reset();
        // Throws away the fields laid by the reset, so the strip begins again from the chosen one.
        playable->clearFields();
        playable->createStartField(startFieldId);
    }
    void moveCamera(float x, float y = 0) {
        // The rig jumps first, then one frame runs, and the map's late update is called by hand so
        // it has handled the new camera position before the test looks.
        rig->moveCameraInstantlyToPosition({x, y});
        driver.frame();
        map->driveLateUpdate();
    }
    int logged(std::string_view part) const {
        // Counts lines, not occurrences: a line holding the text twice adds one.
        int n = 0;
        for (const std::string& l : logs)
            if (l.find(part) != std::string::npos) ++n;
        return n;
    }
};

} // namespace tidalo::test
