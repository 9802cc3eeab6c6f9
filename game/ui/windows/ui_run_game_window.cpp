/*
 * Shows the gem count and the distance during a run and opens the pause window; the figures are
 * pushed in through the setters and no copy is kept here.
 */
#include "game/ui/windows/ui_run_game_window.h"

#include <array>
#include <charconv>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "core/ui/ui_loading.h"
#include "engine/tween/tween_manager.h"
#include "game/ads/e_analytics.h"
#include "game/ads/game_ads_manager.h"
#include "game/ads/game_analytics.h"
#include "game/data/database/user_database_manager.h"
#include "game/data/economy/system_random.h"
#include "game/data/localization/game_text_extension.h"
#include "game/data/localization/string_helper.h"
#include "game/data/records/user_item_db.h"
#include "game/data/records/user_player_db.h"
#include "game/data/tables/game_table_manager.h"
#include "game/data/version/extension_helper.h"
#include "game/flow/msg/game_msg_manager.h"
#include "game/flow/msg/game_msgs.h"
#include "game/sound/game_sound_manager.h"
#include "game/ui/e_window.h"
#include "game/ui/game_ui_loading_manager.h"
#include "game/ui/window_create_data.h"
#include "game/ui/window_helper.h"
#include "game/ui/windows/window_support.h"

namespace tidalo {

using namespace window_support;

// Static so that the result window writes distances in the same form: 350 gives "350m". It takes
// whole metres, so a caller with a float has to cut it first.
std::string UIRunGameWindow::distanceText(int distance) {
    return count(distance) + "m";
}

void UIRunGameWindow::initialize(varnik::UIWindowCreateData* createData) {
    UIGameWindow::initialize(createData);
    // Comes after the base set-up, so the window's block is off during the run whatever the base
    // left it at.
    setActiveWindowBlock(false);
}

void UIRunGameWindow::setGem(int gem) {
    setText(m_textGem, count(gem));
}

void UIRunGameWindow::setDistance(int distance) {
    setText(m_textDistance, distanceText(distance));
}

// The pause button and back both end here. It only opens the pause window and leaves this one
// open.
void UIRunGameWindow::onPause() {
    WindowHelper::openPauseWindow();
}

} // namespace tidalo
