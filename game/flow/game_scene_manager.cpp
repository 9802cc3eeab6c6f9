#include "game/flow/game_scene_manager.h"

#include "engine/clock.h"
#include "game/flow/scene_names.h"
#include "game/flow/schedule/game_scheduler_manager.h"

namespace tidalo {

void GameSceneManager::onApplicationPause(bool paused) {
    if (paused)
        engine::UnbiasedClock::sessionEnd();
    else
        engine::UnbiasedClock::sessionStart();
    const std::string& name = currentSceneName();
    if (name.empty() || name == eScene::Start || name == eScene::Init) return;
    if (paused || !GameSchedulerManager::isInstantiated()) return;
    // Intervals that ran out in the background are reported first, then the times are re-based.
    GameSchedulerManager* scheduler = GameSchedulerManager::instance();
    scheduler->SyncSchedulerWorks(eScheduler::Chest);
    scheduler->SyncSchedulerTimes(eScheduler::Chest);
}

} // namespace tidalo
