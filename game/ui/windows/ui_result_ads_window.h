/*
 * Declares the window that offers coins for an advertisement after a run and then goes on to the
 * lobby or a retry.
 */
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

class UIResultAdsWindow : public UIGameWindow {
public:
    void initialize(varnik::UIWindowCreateData* createData) override;
    void onOpenEventDone() override;
    void onAdsReward();
    void onClose() override;
    // Back declines the offer and still goes on to the chosen state.
    void back() override { onClose(); }

    engine::Ref<engine::Text> m_textDesc, m_textReward;

private:
    // Picks Retry over Lobby when onClose leaves.
    bool m_isRetry = false;
    int m_rewardCount = 0;
    bool m_rewarded = false;
    bool m_closing = false;
    std::string m_descText; // made over its room at each opening
};

} // namespace tidalo
