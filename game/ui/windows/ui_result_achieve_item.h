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

// One achievement of the result-achievement window.
class UIResultAchieveItem : public engine::Behaviour {
public:
    void setup(int achieveId);
    void refresh();
    bool checkAndTweenCompleteColor(float delay);
    int achieveId() const { return m_achieveId; }

    engine::Ref<engine::RectTransform> m_rectTweenPanel;
    engine::Ref<engine::CanvasGroup> m_cvTweenPanel;
    engine::Ref<engine::Text> m_textAchieveName, m_textAchieveValue;
    engine::Ref<engine::Image> m_imgCheckMark;
    engine::Color m_colorMarkEnable{1.0f, 0.42f, 0.357f, 1};
    engine::Color m_colorMarkDisable{0.72f, 0.77f, 0.8f, 1};
    // A goal not reached shows the empty ring; the tick comes only once it is done.
    static constexpr const char* kGoalSprite = "Art/UI/Icons/Ring";
    static constexpr const char* kDoneSprite = "Art/UI/Icons/Check";
    // Whether the item shows the tick (done) rather than the empty ring.
    bool showsTick() const;

private:
    int m_achieveId = 0;
    int m_trackId = 0;
    int m_achieveType = 0;
    bool m_coloursTaken = false;
    engine::Color m_nameColor{1, 1, 1, 1}, m_valueColor{1, 1, 1, 1};
    std::string m_nameText, m_valueText;
    std::string m_title; // the achievement's title, made over its room on each refresh
};

} // namespace tidalo
