/*
 * Puts the consent question to the player in a window, or to the preference presenter where no
 * window can be used. The presenter passes the answer callback in the create data, the window
 * keeps it from initialize on, and answer() sends the choice back through it when the window
 * closes.
 */
#include "game/ui/windows/ui_consent_window.h"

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

void UIConsentWindow::initialize(varnik::UIWindowCreateData* createData) {
    // Create data of another type leaves m_answer as it was; while it is empty, answer() does
    // nothing.
    if (auto* data = dynamic_cast<UIConsentWindowCreateData*>(createData)) m_answer = data->answer;
    UIGameWindow::initialize(createData);
}

void UIConsentWindow::answer(bool agreed) {
    if (!m_answer) return;
    // Taken out and cleared before closing, so a second press finds nothing to call. The explicit
    // nullptr matters: a moved-from std::function is not guaranteed to be empty.
    auto answer = std::move(m_answer);
    m_answer = nullptr;
    onClose([answer, agreed] { answer(agreed); }, 0);
}

void WindowConsentPresenter::present(std::function<void(bool agreed)> answer) {
    // A person answers in the window; scripted runs (virtual time, or a preset answer in the
    // preference store) answer from the preference.
    engine::Backend* backend = engine::Engine::current().backend();
    const bool preset =
        engine::Preferences::instance().hasKey(engine::PreferenceConsentPresenter::kAnswerKey);
    if (GameUIManager::instance() && backend && backend->realTime() && !preset) {
        auto data = std::make_shared<UIConsentWindowCreateData>();
        // Copied, not moved, because the fallback at the end still needs the callback when the
        // window does not open.
        data->answer = answer;
        data->isAlwaysOnMemory = true;
        // These two settings go with the window's empty back handlers: the form is left by
        // answering.
        data->useTouchBlockEvent = false;
        data->lockEscapeKey = true;
        // A failed open falls through to the preference presenter instead of leaving the caller
        // without an answer.
        if (WindowHelper::open<UIConsentWindow>(eWindow::ConsentWindow, data, [](auto&) {})) return;
    }
    engine::PreferenceConsentPresenter().present(std::move(answer));
}

} // namespace tidalo
