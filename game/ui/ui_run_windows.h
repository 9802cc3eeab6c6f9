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

// One pre-run item the player can take into the run.
class UIItemSelectPanel : public varnik::UIPanel {
public:
    void initialize() override;
    void refresh() override;
    void onClick();
    bool useItem() const { return m_useItem; }

    int m_itemId = 0;
    engine::Ref<engine::Image> m_itemIcon, m_checkIcon;
    engine::Ref<engine::Text> m_textItemCount;
    engine::Color m_defaultColor{0.72f, 0.77f, 0.8f, 1};
    engine::Color m_useColor{0.169f, 0.702f, 0.639f, 1};

private:
    bool m_useItem = false;
};

class UIItemSelectWindow : public UIGameWindow {
public:
    void initialize(varnik::UIWindowCreateData* createData) override;
    void onUse();
    std::vector<engine::Ref<UIItemSelectPanel>> m_panels;

private:
    bool m_used = false;
};

// Builds a fish's figure from its drawn parts under `parent`, fitted into `area` (canvas units).
engine::GameObject* buildFishFigure(engine::Transform& parent, int playerId, engine::Vec2 area);

// The figures an area has shown, one per fish: showing a fish again shows its figure again, at
// rest and starting its swim, and hides the others.
class FishFigureShelf {
public:
    engine::GameObject* show(engine::RectTransform& area, int playerId);
    void hideAll();

private:
    struct Entry {
        int playerId = 0;
        engine::Ref<engine::GameObject> figure;
        engine::Vec3 restPosition;
    };
    std::vector<Entry> m_entries;
};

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
    FishFigureShelf m_figures;
};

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

class UIPlayerSelectWindow : public UIGameWindow {
public:
    void initialize(varnik::UIWindowCreateData* createData) override;
    void select(int playerId);
    void selectIndex(int index);
    void selectFirst() { selectIndex(0); }
    void selectLast() { selectIndex(static_cast<int>(m_items.size()) - 1); }
    void reselect() {}
    void refresh();
    int selectedIndex() const { return m_selectedIndex; }

    std::vector<engine::Ref<UIPlayerLayoutGroupItem>> m_items;
    engine::Ref<UIPlayerSelectInfoPanel> m_infoPanel;

protected:
    void Dispose(bool disposing) override;

private:
    int m_selectedIndex = -1;
};

// The sprite of an item or chest icon name of the tables.
std::string itemIconSprite(const std::string& iconName);
// The same, written into `sprite` (keeping its room).
void assignItemIconSprite(std::string& sprite, std::string_view iconName);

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

private:
    int m_achieveId = 0;
    int m_trackId = 0;
    int m_achieveType = 0;
    bool m_coloursTaken = false;
    engine::Color m_nameColor{1, 1, 1, 1}, m_valueColor{1, 1, 1, 1};
    std::string m_nameText, m_valueText;
    std::string m_title; // the achievement's title, made over its room on each refresh
};

// The fish's three tracks, updated with the run's values; hands over to the result window.
class UIResultAchieveWindow : public UIGameWindow {
public:
    void initialize(varnik::UIWindowCreateData* createData) override;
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
};

class UIResultWindow : public UIGameWindow {
public:
    void initialize(varnik::UIWindowCreateData* createData) override;
    void back() override {}
    void onLobby();
    void onRetry();
    void onAdsCoinDouble();
    bool checkOpenResultAdsWindow(bool isRetry);
    void showTouchAds();
    void refreshSkeleton();
    const RunGame::Result& resultData() const { return m_resultData; }
    int coin() const { return m_coin; }

    engine::Ref<engine::Text> m_textDistance, m_textGem, m_textScore, m_textTotalCoin, m_textAdsMultiple;
    engine::Ref<engine::Text> m_textExtraScoreDesc, m_textFishName;
    engine::Ref<engine::GameObject> m_objAdsButton;
    engine::Ref<engine::GameObject> m_skeleton;
    engine::Ref<engine::RectTransform> m_rectSkeletonArea;
    int m_multiple = 2;

private:
    void leave(bool isRetry);
    engine::Routine coBlockOneFrame();
    FishFigureShelf m_figures;
    int m_coin = 0;
    int m_totalScore = 0;
    bool m_left = false;
    bool m_doubled = false;
    RunGame::Result m_resultData;
    std::string m_extraScoreText; // made over its room at each opening
};

class UIResultAdsWindow : public UIGameWindow {
public:
    void initialize(varnik::UIWindowCreateData* createData) override;
    void onOpenEventDone() override;
    void onAdsReward();
    void onClose() override;
    void back() override { onClose(); }

    engine::Ref<engine::Text> m_textDesc, m_textReward;

private:
    bool m_isRetry = false;
    int m_rewardCount = 0;
    bool m_rewarded = false;
    bool m_closing = false;
    std::string m_descText; // made over its room at each opening
};

// Closes `window` and, once it is gone, posts the run state behind the circle-fade screen.
void leaveThroughCircleFade(UIGameWindow& window, RunGameStateMachine::eState state);

} // namespace tidalo
