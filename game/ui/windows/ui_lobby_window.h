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

// The main menu between runs.
class UILobbyWindow : public UIGameWindow {
public:
    void awake() override;
    void initialize(varnik::UIWindowCreateData* createData) override;
    void onStartGame();
    void onOpenPlayerSelect();
    void onOpenShop();
    void onOpenOption();
    void onOpenAchievement();
    void back() override {}

    // The title, which pops in when the intro hands over (create data `playTitleAni`).
    engine::Ref<engine::GameObject> m_titleAnimator;
    engine::Ref<engine::CanvasGroup> m_cvStart;

private:
    // Counts the press and shows the lobby interstitial when its turn has come.
    static void showMainMenuTouchAds();
    bool m_started = false;
    bool m_titleScaleTaken = false;
    engine::Vec3 m_titleScale{1, 1, 1};
};

} // namespace tidalo
