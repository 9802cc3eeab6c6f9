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

// The in-run window: gems, distance and the pause button. Its background catches no touch, so a
// touch anywhere else steers the fish.
class UIRunGameWindow : public UIGameWindow, public IRunGameWindowView {
public:
    void initialize(varnik::UIWindowCreateData* createData) override;
    void setGem(int gem) override;
    void setDistance(int distance) override;
    void onPause();
    void back() override { onPause(); }
    static std::string distanceText(int distance);

    engine::Ref<engine::Text> m_textGem, m_textDistance;
};

} // namespace tidalo
