#pragma once

#include "game/flow/schedule/scheduler_manager.h"

namespace tidalo {

// The game's scheduler (chest cool-downs).
class GameSchedulerManager : public SchedulerManager<GameSchedulerManager> {
public:
    void Initialize() { SchedulerManager::Initialize(); }
};

} // namespace tidalo
