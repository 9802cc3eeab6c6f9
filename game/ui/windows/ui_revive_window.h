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

// Offered at the first death of a run: revive for coins or an advertisement, or give up.
class UIReviveWindow : public UIGameWindow {
public:
    void initialize(varnik::UIWindowCreateData* createData) override;
    void onRevive();
    void onAdsRevive();
    void onGiveUp();
    engine::Ref<engine::Text> m_textReviveCost;

private:
    bool m_done = false;
};

} // namespace tidalo
