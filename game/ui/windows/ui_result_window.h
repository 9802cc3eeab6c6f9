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

class UIResultWindow : public UIGameWindow {
public:
    void initialize(varnik::UIWindowCreateData* createData) override;
    // While it sleeps: the figure of the fish in play, so the first result shows it without
    // building it mid-run (a fish chosen later is built when first shown).
    void prebuild() override;
    void back() override {}
    void onLobby();
    void onRetry();
    void onAdsCoinDouble();
    bool checkOpenResultAdsWindow(bool isRetry);
    void showTouchAds();
    void refreshSkeleton();
    const RunGame::Result& resultData() const { return m_resultData; }
    int coin() const { return m_coin; }
    // A run's distance is a new best when it goes past the fish's best before it (a first run
    // counts once it has gone a metre).
    static bool isNewBestDistance(float distance, float previousBest);
    bool showsNewBest() const;

    engine::Ref<engine::Text> m_textDistance, m_textGem, m_textScore, m_textTotalCoin, m_textAdsMultiple;
    engine::Ref<engine::Text> m_textExtraScoreDesc, m_textFishName;
    engine::Ref<engine::GameObject> m_objAdsButton;
    engine::Ref<engine::GameObject> m_objNewBest; // the ribbon on the distance row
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

} // namespace tidalo
