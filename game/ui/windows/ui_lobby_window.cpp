/*
 * Drives the main menu. Each opening puts the title back to rest, pops it in if the create data
 * asks for it, and restarts the blinking of the start group; after that, button presses turn into
 * a state change or another window. Player select and achievements also count towards the lobby
 * interstitial, while shop and options do not.
 */
#include "game/ui/windows/ui_lobby_window.h"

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
#include "game/ads/game_ads_policy.h"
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
#include "game/ui/windows/ui_player_select_window.h"
#include "game/ui/windows/window_support.h"

namespace tidalo {

using namespace window_support;

void UILobbyWindow::awake() {
    UIGameWindow::awake();
    setActiveScreenBlock(false);
}

void UILobbyWindow::initialize(varnik::UIWindowCreateData* createData) {
    m_started = false;
    // A lobby opened again shows its title at rest, as a new one does.
    if (engine::GameObject* title = m_titleAnimator.get()) {
        // The resting scale is read once, on the first opening, before the pop-in below has
        // touched it. A later read could catch the title in mid-pop and keep that size for good.
        if (!m_titleScaleTaken) {
            m_titleScaleTaken = true;
            m_titleScale = title->transform().localScale();
        }
        // Killed before the scale is set, or a pop-in left from the last opening could overwrite
        // it on its next step. The key is the transform, the same one the pop-in sets as its
        // target.
        engine::TweenManager::current().killTweensOf(&title->transform());
        title->transform().setLocalScale(m_titleScale);
    }
    UIGameWindow::initialize(createData);
    // The intro's hand-over: the title pops in once.
    if (auto* data = dynamic_cast<UILobbyWindowCreateData*>(createData); data && data->playTitleAni)
        if (engine::GameObject* title = m_titleAnimator.get()) {
            title->transform().setLocalScale({0.4f, 0.4f, 1});
            engine::TweenManager::current()
                .scale(title->transform(), {1, 1, 1}, 0.6f)
                .setEase(engine::Ease::OutBack)
                .setUpdate(true)
                .setTarget(&title->transform());
        }
    if (engine::CanvasGroup* start = m_cvStart.get()) {
        engine::TweenManager& tweens = engine::TweenManager::current();
        tweens.killTweensOf(&start->gameObject()); // the key the fade below is made with
        // The fade waits a second before it starts; without this the group would show its old
        // alpha until then.
        start->setAlpha(0);
        // The tween is guarded by the group's object, so the group outlives every call.
        tweens.fade(&start->gameObject(), 0, 1, 1.2f, [start](float a) { start->setAlpha(a); })
            .setDelay(1)
            .setEase(engine::Ease::Linear)
            .setLoops(-1, engine::LoopType::Yoyo)
            .setUpdate(true);
    }
}

void UILobbyWindow::onStartGame() {
    // A second press before the window is gone would post the start state again; initialize clears
    // the flag for the next opening.
    if (m_started) return;
    m_started = true;
    onClose();
    postState(eState::Start);
}

void UILobbyWindow::showMainMenuTouchAds() {
    // With no current run the press is not counted.
    if (RunGame* run = currentRunGame()) TouchInterstitial::pressMainMenu(*run);
}

void UILobbyWindow::onOpenPlayerSelect() {
    showMainMenuTouchAds();
    WindowHelper::openPlayerSelectWindow<UIPlayerSelectWindow>();
}

void UILobbyWindow::onOpenShop() {
    WindowHelper::openShopWindow();
}

void UILobbyWindow::onOpenOption() {
    WindowHelper::openOptionWindow();
}

void UILobbyWindow::onOpenAchievement() {
    showMainMenuTouchAds();
    WindowHelper::openAchieveWindow();
}

} // namespace tidalo
