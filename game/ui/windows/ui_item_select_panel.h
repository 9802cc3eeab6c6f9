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

// One pre-run item the player can take into the run.
class UIItemSelectPanel : public varnik::UIPanel {
public:
    void initialize() override;
    void refresh() override;
    void onClick();
    bool useItem() const { return m_useItem; }

    int m_itemId = 0;
    engine::Ref<engine::Image> m_itemIcon, m_checkIcon;
    // The tile and the rim around it: a chosen item reads apart from one left behind.
    engine::Ref<engine::Image> m_tile;
    engine::Ref<engine::GameObject> m_chosenRim;
    engine::Ref<engine::Text> m_textItemCount;
    engine::Color m_defaultColor{0.72f, 0.77f, 0.8f, 1};
    engine::Color m_useColor{0.169f, 0.702f, 0.639f, 1};
    engine::Color m_tileColor{0.93f, 0.97f, 0.98f, 1};
    engine::Color m_chosenTileColor{0.8f, 0.95f, 0.92f, 1};

private:
    bool m_useItem = false;
};

} // namespace tidalo
