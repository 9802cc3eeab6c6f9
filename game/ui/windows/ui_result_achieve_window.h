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
#include "game/ui/windows/ui_result_achieve_item.h"

namespace tidalo {

// The fish's three tracks, updated with the run's values; hands over to the result window.
class UIResultAchieveWindow : public UIGameWindow {
public:
    void initialize(varnik::UIWindowCreateData* createData) override;
    // As many items as there are achievements (no run completes more), hidden.
    void prebuild() override;
    void back() override {}
    // Shows one item per achievement id above 0, made from the item template under the list the
    // first time and reused after.
    void addItems(std::span<const int> achieveIds);
    const std::vector<engine::Ref<UIResultAchieveItem>>& items() const { return m_items; }

    engine::Ref<engine::RectTransform> m_achieveLayoutGroup;
    std::function<UIResultAchieveItem&(engine::Transform&)> m_makeItem;

private:
    engine::Routine coPresent();
    std::vector<engine::Ref<UIResultAchieveItem>> m_items; // shown, in order
    std::vector<engine::Ref<UIResultAchieveItem>> m_pool;  // every item made
    RunGame::Result m_resultData;
    float m_previousBestDistance = 0; // before this run's distance is recorded
};

} // namespace tidalo
