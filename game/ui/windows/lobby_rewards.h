#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"
#include "game/data/economy/economy_rules.h"
#include "game/data/economy/economy_tables.h"
#include "game/ui/ui_game_window.h"
#include "game/ui/ui_message_window.h"
#include "game/ui/window_contracts.h"
#include "game/ui/window_create_data.h"

namespace tidalo {

// The rewards the lobby's windows pay, on the current user records. Each returns the entries of
// its acquire toast; the no-ads flag goes through the ads manager when there is one.
struct LobbyRewards {
    // A shop row is listed when active; with the no-ads flag on, rows priced by advertisement and
    // rows whose reward is (or packs) the no-ads flag are not.
    static bool isShopRowListed(const ShopRow& row, bool isNoAds);
    // The row's reward, granted whole (its maxCount); nothing for an unknown reward.
    static std::vector<RewardGrant> acquireShopRow(const ShopRow& row);
    // The same into `granted` (cleared first).
    static void acquireShopRow(const ShopRow& row, std::vector<RewardGrant>& granted);
    // Spends the coin price and grants; false and nothing spent when the balance is short.
    static bool buyShopRow(const ShopRow& row, std::vector<RewardGrant>& granted);
    // Chest: `count` (drawn from minCount..maxCount by the caller) of the chest's item.
    static RewardGrant grantChest(const ChestRow& chest, int32_t count);
    // An achievement whose reward can be taken: its reward is added and it is marked rewarded;
    // none otherwise (nothing changes).
    static std::optional<RewardGrant> collectAchieve(int32_t playerId, int32_t trackId, int32_t achieveId);
    static bool isNoAds();
};

} // namespace tidalo
