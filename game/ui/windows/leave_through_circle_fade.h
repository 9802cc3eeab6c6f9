#pragma once

#include <span>
#include <vector>

#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"
#include "game/flow/run/run_game.h"
#include "game/ui/ui_game_window.h"
#include "game/ui/ui_marker.h"
#include "game/ui/window_contracts.h"

namespace tidalo {

// Closes `window` and, once it is gone, posts the run state behind the circle-fade screen.
void leaveThroughCircleFade(UIGameWindow& window, RunGameStateMachine::eState state);
// Makes the steps a leave fills now, with the play scene.
void prepareCircleFadeLeave();

} // namespace tidalo
