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

// The sprite of an item or chest icon name of the tables.
std::string itemIconSprite(const std::string& iconName);
// The same, written into `sprite` (keeping its room).
void assignItemIconSprite(std::string& sprite, std::string_view iconName);

} // namespace tidalo
