/*
 * Handles leaving a run from the pause window. Quitting first asks for confirmation, then stops
 * the music, closes the window and starts a circle fade whose loading item queues the message that
 * puts the run into its lobby state. Each stage is passed on as a callback, so nothing after the
 * question runs until the player has answered.
 */
#include "game/ui/windows/ui_pause_window.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "core/console.h"
#include "engine/engine.h"
#include "engine/platform.h"
#include "engine/preferences.h"
#include "engine/services/url_opener.h"
#include "game/data/cloud/cloud_data.h"
#include "game/data/cloud/user_database_cloud.h"
#include "game/data/database/user_database_manager.h"
#include "game/data/localization/e_string.h"
#include "game/data/localization/game_text_extension.h"
#include "game/data/localization/string_helper.h"
#include "game/data/records/user_setting_db.h"
#include "game/data/social/game_social_manager.h"
#include "game/data/tables/game_table_manager.h"
#include "game/flow/game_scene_manager.h"
#include "game/flow/game_scenes.h"
#include "game/flow/msg/game_msg_manager.h"
#include "game/flow/msg/game_msgs.h"
#include "game/flow/msg/ui_msgs.h"
#include "game/flow/scene_names.h"
#include "game/flow/settings.h"
#include "game/sound/game_sound_manager.h"
#include "game/ui/e_window.h"
#include "game/ui/game_ui_loading_manager.h"
#include "game/ui/ui_build.h"
#include "game/ui/ui_strings.h"
#include "game/ui/window_helper.h"
#include "game/ui/windows/window_support.h"

namespace tidalo {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using namespace window_support;

void UIPauseWindow::initialize(varnik::UIWindowCreateData* createData) {
    UIGameWindow::initialize(createData);
}

void UIPauseWindow::onQuit() {
    // The answer arrives later, when the window may be gone, so the callback holds a Ref and tests
    // it instead of using a bare this.
    engine::Ref<UIPauseWindow> self(this);
    askYesNo(StringHelper::get(eString::MsgAskPause), [self] {
        UIPauseWindow* w = self.get();
        if (!w) return;
        GameSoundManager::stopKind(SoundType::Bgm, 1.5f);
        // The run stays frozen behind the fade until the lobby state starts it again: nothing of
        // the run (a death's revive offer among them) moves on meanwhile.
        w->setUseTimeStop(false);
        w->onClose(
            [] {
                GameUILoadingManager* loading = GameUILoadingManager::instance();
                // The message bus is looked up when post runs, not when it is made, because the
                // fade may call it later. With no bus it does nothing.
                auto post = [] {
                    if (GameMsgManager* bus = GameMsgManager::instance())
                        bus->addMsg(MsgSetRunGameState(RunGameStateMachine::eState::Lobby, {}));
                };
                // Without a loading manager there is no fade to carry the message, so it is queued
                // directly.
                if (!loading) {
                    post();
                    return;
                }
                varnik::UILoadingCreateData data;
                // The item gets its own copy of post, which leaves the local one usable below if
                // the fade is refused.
                data.container->add<varnik::LoadingItemAction>(post);
                // A fade already up refuses a second one: go at once rather than stay paused.
                if (!loading->start<UILoadingCircleFade>(eUILoading::CircleFade, std::move(data))) post();
            },
            0);
    });
}

} // namespace tidalo
