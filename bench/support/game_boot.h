#pragma once

#include <string_view>

#include "bench/support/data_dir.h"
#include "content/scenes.h"
#include "core/console.h"
#include "engine/backends/headless/headless_backend.h"
#include "engine/engine.h"
#include "engine/platform.h"
#include "engine/resources.h"
#include "game/autoplay/auto_play.h"
#include "game/data/economy/system_random.h"
#include "game/flow/scene_names.h"

namespace bench {

// What every whole-game benchmark starts from: the shipped resources, a fresh data folder `name`
// of this program's own, no network, a quiet console and a seeded game; registers the content on
// `engine` (whose backend is already chosen) and loads the start scene.
inline void bootGame(engine::Engine& engine, std::string_view name) {
    freshDataDir(name);
    engine::Platform::setInternetReachable(false);
    engine::Resources::setRoot(TIDALO_RESOURCES_DIR);
    // Over the level the start scene reads from the settings.
    varnik::Console::overrideLevel(varnik::Console::eLevel::Warn);
    tidalo::seedGameRandom(1);
    tidalo::content::registerAll(engine);
    engine.loadScene(tidalo::eScene::Start);
}

// The built-in player, set to play for longer than any benchmark lasts.
inline tidalo::AutoPlay& addEndlessAutoPlay() {
    tidalo::AutoPlay::Settings bot;
    bot.runs = 1000000;
    engine::GameObject& player = engine::GameObject::create("AutoPlay");
    auto& autoplay = player.addComponent<tidalo::AutoPlay>(bot);
    engine::GameObject::dontDestroyOnLoad(player);
    return autoplay;
}

// Runs frames until the play scene is current (start-up takes a few hundred frames).
inline void untilPlayScene(engine::Engine& engine) {
    engine::FrameDriver driver(engine);
    driver.until([&] { return engine.activeSceneName() == tidalo::eScene::Play; }, 10000);
}

} // namespace bench
