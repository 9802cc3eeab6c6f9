/*
 * Declares a window over a set of item select panels, held by reference in a public list, with a
 * use action and a private flag that starts out false.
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
#include "game/ui/windows/ui_item_select_panel.h"

namespace tidalo {

class UIItemSelectWindow : public UIGameWindow {
public:
    void initialize(varnik::UIWindowCreateData* createData) override;
    void onUse();
    std::vector<engine::Ref<UIItemSelectPanel>> m_panels;

private:
    bool m_used = false;
};

} // namespace tidalo
