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
#include "game/ui/windows/fish_figure_shelf.h"

namespace tidalo {

class UserPlayerDB;
class PlayerRow;

// The fish shown in the player-select window: figure, name, best distance, ability and level,
// and the buy, equip and upgrade buttons.
class UIPlayerSelectInfoPanel : public varnik::UIPanel {
public:
    void refresh() override;
    void refreshUI();
    void refreshSkeleton();
    void refreshLevelBlock(int level);
    // Its two badges, then every fish and lobby badge.
    void applyMarkers();
    void setData(int playerId) { m_playerId = playerId; }
    void onBuy();
    void onEquip();
    void onUpgrade();
    int playerId() const { return m_playerId; }
    // Whether the buy and upgrade prices are shown as affordable (else greyed).
    bool buyAffordable() const { return m_buyAffordable; }
    bool upgradeAffordable() const { return m_upgradeAffordable; }

    int m_playerId = 0;
    engine::Ref<engine::GameObject> m_skeleton;
    engine::Ref<engine::RectTransform> m_rectSkeletonArea;
    engine::Ref<engine::Text> m_textBestRecord, m_textPlayerName, m_textAbilityName, m_textAbilityDesc;
    engine::Ref<engine::Text> m_textCurAbilityValue, m_textNextAbilityValue;
    engine::Ref<engine::GameObject> m_objEquipButton, m_objEquippedPanel, m_objBuyButton, m_objUpgradeButton;
    engine::Ref<engine::GameObject> m_objMaxUpgradePanel;
    engine::Ref<engine::RectTransform> m_rectCurLevelPanel, m_rectNextLevelPanel;
    engine::Ref<engine::Text> m_textAbilityLevel, m_textCurAbilityLevel, m_textNextAbilityLevel;
    engine::Ref<engine::Text> m_textButtonNextAbilityLevel, m_textBuyCost, m_textUpgradeCost;
    engine::Ref<engine::GameObject> m_objUpgradeActivePanel, m_objUpgradeLockPanel;
    engine::Ref<UIMarker> m_buyMarker, m_upgradeMarker;
    std::vector<engine::Ref<engine::Image>> m_levelBlocks;
    engine::Vec2 m_defaultCurLevelPanelPos;

private:
    void refreshAffordable(const UserPlayerDB& db, const PlayerRow& row);
    FishFigureShelf m_figures;
    bool m_buyAffordable = false, m_upgradeAffordable = false;
};

} // namespace tidalo
