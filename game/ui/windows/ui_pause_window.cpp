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

void UIPauseWindow::build(engine::Transform* frame) {
    GameTextExtension::setText(
        &uib::label(frame, "Title", {0.5f, 1}, {0, -120}, {700, 100}, uib::kTitle, uib::kInk),
        str(eUIString::Paused));
    uib::icon(frame, "Icon", {0.5f, 1}, {0, -290}, {150, 150}, "Art/UI/Pause/Pause").color = uib::kTeal;
    engine::Ref<UIPauseWindow> self(this);
    engine::Text* label = nullptr;
    engine::Button& cont =
        uib::button(frame, "ButtonContinue", uib::kCoral, {0.5f, 0}, {0, 330}, {600, 150}, &label);
    label->gameObject().rectTransform()->setOffsetMin({110, 12});
    uib::icon(&cont.transform(), "Icon", {0, 0.5f}, {90, 0}, {72, 72}, "Art/UI/Pause/Play");
    GameTextExtension::setText(label, str(eUIString::Continue));
    cont.onClick.addListener([self] {
        if (UIPauseWindow* w = self.get()) w->onContinue();
    });
    engine::Button& quit =
        uib::button(frame, "ButtonQuit", uib::kTeal, {0.5f, 0}, {0, 150}, {600, 150}, &label);
    label->gameObject().rectTransform()->setOffsetMin({110, 12});
    uib::icon(&quit.transform(), "Icon", {0, 0.5f}, {90, 0}, {72, 72}, "Art/UI/Pause/Home");
    GameTextExtension::setText(label, str(eUIString::Quit));
    quit.onClick.addListener([self] {
        if (UIPauseWindow* w = self.get()) w->onQuit();
    });
}

void UIPauseWindow::initialize(varnik::UIWindowCreateData* createData) {
    UIGameWindow::initialize(createData);
}

void UIPauseWindow::onQuit() {
    engine::Ref<UIPauseWindow> self(this);
    askYesNo(StringHelper::get(eString::MsgAskPause), [self] {
        UIPauseWindow* w = self.get();
        if (!w) return;
        GameSoundManager::stopKind(SoundType::Bgm, 1.5f);
        w->onClose(
            [] {
                GameUILoadingManager* loading = GameUILoadingManager::instance();
                auto post = [] {
                    if (GameMsgManager* bus = GameMsgManager::instance())
                        bus->addMsg(MsgSetRunGameState(RunGameStateMachine::eState::Lobby, {}));
                };
                if (!loading) {
                    post();
                    return;
                }
                varnik::UILoadingCreateData data;
                data.container->add<varnik::LoadingItemAction>(post);
                loading->start<UILoadingCircleFade>(eUILoading::CircleFade, std::move(data));
            },
            0);
    });
}

} // namespace tidalo
