/*
 * Fills the template and pool registries, then gives the engine one named builder for each scene.
 * Each builder goes through buildScene, which makes a root, the canvases, a hidden screen block
 * and the two controllers, and links them. The play scene goes further with the controller it gets
 * back: it hangs a RunGame under it and passes that same object to the camera, map, day and chest
 * builders, so the RunGame has to be made before they are called.
 */
#include "content/scenes.h"

#include "content/camera.h"
#include "content/player/player_templates.h"
#include "content/pools.h"
#include "content/ui/ui_templates.h"
#include "content/world/day.h"
#include "content/world/world.h"
#include "engine/engine.h"
#include "engine/ui/image.h"
#include "game/flow/game_scenes.h"
#include "game/flow/run/run_game.h"
#include "game/flow/scene_names.h"

namespace tidalo::content {

namespace {
// Every scene holds one controller and one interface controller with a screen block.
template <class SceneT, class UiT> SceneT& buildScene(const char* name) {
    engine::GameObject& root = engine::GameObject::create(std::string(name) + "Scene");
    engine::GameObject& canvas = buildSceneCanvases(root.transform());
    engine::GameObject& block = engine::GameObject::create("Block", &canvas.transform(), true);
    block.addComponent<engine::Image>().color = engine::Color::black(0);
    // Anchors in opposite corners with a zero size delta make the block exactly as large as its
    // canvas, whatever size that has.
    block.rectTransform()->setAnchorMin({0, 0});
    block.rectTransform()->setAnchorMax({1, 1});
    block.rectTransform()->setSizeDelta({0, 0});
    block.setActive(false);
    auto& ui = canvas.addComponent<UiT>();
    ui.setBlock(&block);
    auto& scene = root.addComponent<SceneT>();
    scene.setUI(&ui);
    return scene;
}
} // namespace

void registerAll(engine::Engine& engine) {
    // Pools are registered before any scene is added, because the pool list has to be complete
    // before Init runs.
    registerPools();
    registerWorld();
    registerPlayerTemplates();
    registerUITemplates();
    registerSampleMessage(engine);
    auto& scenes = engine.scenes();
    scenes.add(eScene::Start, [] { buildScene<StartScene, UIStartScene>(eScene::Start); });
    scenes.add(eScene::Init, [] { buildScene<InitScene, UIInitScene>(eScene::Init); });
    scenes.add(eScene::Play, [] {
        PlayScene& scene = buildScene<PlayScene, UIPlayScene>(eScene::Play);
        engine::GameObject& run = engine::GameObject::create("RunGame", &scene.transform());
        RunGame& runGame = run.addComponent<RunGame>();
        scene.setRunGame(&runGame);
        // Every reset puts the fish at the surface on the start field's centre line.
        engine::GameObject& start = engine::GameObject::create("PlayerStartPoint", &scene.transform());
        runGame.setPlayerStartPoint(&start.transform());
        buildPlayCamera(scene.transform(), runGame);
        buildMap(scene.transform(), runGame);
        buildDay(scene.transform(), scene, runGame);
        buildChestController(scene.transform(), runGame);
    });
    scenes.add(eScene::LoadData, [] { buildScene<LoadDataScene, UIGameScene>(eScene::LoadData); });
    scenes.add(eScene::AppTracker,
               [] { buildScene<AppTrackerScene, UIAppTrackerScene>(eScene::AppTracker); });
}

} // namespace tidalo::content
