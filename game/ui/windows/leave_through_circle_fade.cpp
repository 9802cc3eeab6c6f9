/*
 * Leaves a window for another run state behind a circle-fade loading screen. Closing the window
 * triggers a callback that fills a shared loading container with one step, posting the state, and
 * starts the screen with it. The container is reused from one leave to the next and can be made
 * ahead of time.
 */
#include "game/ui/windows/leave_through_circle_fade.h"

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

namespace {
// Action steps a leave puts in its container.
constexpr size_t kLeaveSteps = 4;

// One container for every leave, refilled; a new one only while a screen still holds it.
std::shared_ptr<varnik::LoadingContainer>& leaveContainer() {
    static std::shared_ptr<varnik::LoadingContainer> container;
    // A count of 1 means only this static holds the container, so it can be refilled; a higher
    // count means its steps may still be in use.
    if (!container || container.use_count() > 1) {
        container = std::make_shared<varnik::LoadingContainer>();
        container->reserveActions(kLeaveSteps);
    }
    return container;
}
} // namespace

void prepareCircleFadeLeave() {
    // The returned reference is not needed: the call is made so that the container is allocated
    // now and not during the first leave.
    leaveContainer();
}

void leaveThroughCircleFade(UIGameWindow& window, eState state) {
    // The state is captured by value because the callback may run after this function has
    // returned.
    window.onClose(
        [state] {
            std::shared_ptr<varnik::LoadingContainer>& container = leaveContainer();
            // Without this the steps of the previous leave would remain and post their old state
            // again.
            container->clear();
            varnik::UILoadingCreateData data(container);
            data.container->addAction([state] { postState(state); });
            GameUILoadingManager* loading = GameUILoadingManager::instance();
            // The state is posted either by the container's step or by the direct call below,
            // which covers a missing loading manager and a screen that did not start.
            if (!loading || !loading->start<UILoadingCircleFade>(eUILoading::CircleFade, std::move(data)))
                postState(state); // no screen to go behind: go at once
        },
        0);
}

} // namespace tidalo
