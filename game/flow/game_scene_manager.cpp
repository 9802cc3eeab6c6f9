#include "game/flow/game_scene_manager.h"

#include "engine/clock.h"
#include "game/flow/scene_names.h"

namespace tidalo {

void GameSceneManager::onApplicationPause(bool paused) {
    if (paused)
        engine::UnbiasedClock::sessionEnd();
    else
        engine::UnbiasedClock::sessionStart();
    const std::string& name = currentSceneName();
    if (name.empty() || name == eScene::Start || name == eScene::Init) return;
}

} // namespace tidalo
