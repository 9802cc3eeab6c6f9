/*
 * Formats numbers as display text: whole numbers with grouped digits, and rates as percentages
 * with one decimal.
 */
#include "game/ui/windows/number_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/console.h"
#include "core/time/time_manager.h"
#include "engine/tween/ease.h"
#include "game/ads/e_analytics.h"
#include "game/ads/game_ads_manager.h"
#include "game/ads/game_analytics.h"
#include "game/data/database/user_database_manager.h"
#include "game/data/economy/probability_helper.h"
#include "game/data/localization/e_string.h"
#include "game/data/localization/game_text_extension.h"
#include "game/data/localization/string_helper.h"
#include "game/data/records/user_info_db.h"
#include "game/data/records/user_item_db.h"
#include "game/data/records/user_player_db.h"
#include "game/data/tables/game_table_manager.h"
#include "game/flow/msg/game_msg_manager.h"
#include "game/flow/msg/ui_msgs.h"
#include "game/sound/e_resource.h"
#include "game/sound/game_sound_manager.h"
#include "game/ui/e_window.h"
#include "game/ui/ui_build.h"
#include "game/ui/ui_game_window_event.h"
#include "game/ui/ui_sprites.h"
#include "game/ui/ui_strings.h"
#include "game/ui/window_helper.h"
#include "game/ui/windows/window_support.h"

namespace tidalo {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using namespace window_support;

// The grouping itself is done by uib::appendGrouped, which writes onto the end of a string. Each
// call here returns a new string, so code that refills often appends to a kept buffer instead.
std::string groupedNumber(int64_t value) {
    std::string out;
    uib::appendGrouped(out, value);
    return out;
}

// The rate is already in percent, not a fraction: 0.5 gives "0.5%", not "50%". snprintf cuts
// whatever exceeds the buffer and still ends it with a null, so a huge rate loses its tail rather
// than overrunning.
std::string percentText(float rate) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f%%", static_cast<double>(rate));
    return buffer;
}

} // namespace tidalo
