#pragma once

#include <string>
#include <vector>

#include "game/data/economy/economy_tables.h"
#include "game/flow/run/run_game.h"
#include "game/ui/ui_game_window.h"
#include "game/ui/ui_message_window.h"

namespace tidalo {

// Create data of the game's other windows (their windows fill them in their own screens).
struct UILobbyWindowCreateData : UIGameWindowCreateData {
    bool playTitleAni = false;
};
struct UIOptionWindowCreateData : UIGameWindowCreateData {};
struct UIChestWindowCreateData : UIGameWindowCreateData {
    // Borrowed, not owned: the row must outlive this data. Null means that no row was given.
    const ChestRow* chestRow = nullptr;
};
struct UIResultWindowCreateData : UIGameWindowCreateData {
    RunGame::Result resultData;
    // The fish's best distance before this run; below 0 when not known (read from the records).
    float previousBestDistance = -1;
};
struct UIResultAchieveWindowCreateData : UIGameWindowCreateData {
    RunGame::Result resultData;
};
struct UIResultAdsWindowCreateData : UIGameWindowCreateData {
    bool isRetry = false;
    int rewardCount = 0;
};
struct UIAcquireToastWindowCreateData : UIToastWindowCreateData {
    std::string titleName;
    std::vector<std::string> spriteNames;
    std::vector<int> counts;
};
// Repeats the fields of the smaller acquire toast instead of deriving from it, so neither type can
// stand in for the other.
struct UIAcquireBigToastWindowCreateData : UIToastWindowCreateData {
    std::string titleName;
    std::vector<std::string> spriteNames;
    std::vector<int> counts;
    std::vector<std::string> itemNames;
};

} // namespace tidalo
