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

// One fish of the list.
class UIPlayerLayoutGroupItem : public engine::Behaviour {
public:
    int m_playerId = 0;
    engine::Ref<engine::Image> m_imgIcon, m_imgPanel;
    engine::Ref<engine::GameObject> m_objOutline;
    engine::Color m_selectColor{1.0f, 0.94f, 0.86f, 1};
    engine::Color m_unselectColor{1, 1, 1, 1};
    engine::Ref<UIMarker> m_marker;
    void setSelected(bool selected);
};

} // namespace tidalo
