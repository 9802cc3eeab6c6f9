#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"
#include "game/data/economy/economy_rules.h"
#include "game/data/economy/economy_tables.h"
#include "game/ui/ui_game_window.h"
#include "game/ui/ui_message_window.h"
#include "game/ui/window_contracts.h"
#include "game/ui/window_create_data.h"

namespace tidalo {

// "#,##0": 1234567 -> "1,234,567".
std::string groupedNumber(int64_t value);
// "{0:N1}%": 33.333 -> "33.3%".
std::string percentText(float rate);

} // namespace tidalo
