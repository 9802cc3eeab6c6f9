#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "game/data/economy/coin_rules.h"
#include "game/data/economy/economy_rules.h"
#include "game/data/economy/economy_tables.h"

// The lobby's grants: the shop's rows, the chests and the achievement rewards, on the records the
// caller passes. A purchase checks the balance and the room in the records before it charges, and
// changes nothing when it refuses.
namespace tidalo {

class UserItemDB;
class UserPlayerDB;
class ItemTable;

// The reward tables a grant reads (either may be none: a package then grants nothing).
struct RewardTables {
    const RewardTable* rewards = nullptr;
    const RewardPackageTable* packages = nullptr;
};

namespace ShopRules {

// A row is listed when active; with the no-ads flag on, rows priced by advertisement and rows
// whose reward is (or packs) the no-ads flag are not.
bool isListed(const ShopRow& row, bool isNoAds, const RewardTables& tables);
// Whether `coins` pay for the row now: a row sold for coins needs its price; a row paid by
// watching an advertisement is always within reach.
bool isAffordable(const ShopRow& row, int64_t coins);
// What the row grants, written over `out`; false (and none) when it names no reward row.
bool grantsOf(const ShopRow& row, const RewardTables& tables, std::vector<RewardGrant>& out);
// Done when the records can hold the row's whole grant (every item of a package counted), else
// NoRoom; Unavailable when it names no reward row. `scratch` is room for the grants.
ePurchaseResult checkRoom(const ShopRow& row, const UserItemDB& items, const RewardTables& tables,
                          std::vector<RewardGrant>& scratch);
// Grants the row whole through `receiver` into `granted` (cleared first), once its room is checked.
ePurchaseResult take(const ShopRow& row, const UserItemDB& items, const RewardTables& tables,
                     const RewardReceiver& receiver, std::vector<RewardGrant>& granted);
// Buys a coin row: refuses (nothing spent) when it is not sold for coins, when the records cannot
// hold it or when the balance is short; else spends the price and grants.
ePurchaseResult buy(const ShopRow& row, UserItemDB& items, const RewardTables& tables,
                    const RewardReceiver& receiver, std::vector<RewardGrant>& granted);

} // namespace ShopRules

namespace LobbyGrants {

// Chest: `count` (drawn from minCount..maxCount by the caller) of the chest's item.
RewardGrant grantChest(UserItemDB& items, const ChestRow& chest, int32_t count, const ItemTable* itemTable);
// An achievement whose reward can be taken: its reward is added and it is marked rewarded; none
// otherwise (nothing changes).
std::optional<RewardGrant> collectAchieve(UserPlayerDB& players, UserItemDB& items, const AchieveRow& row,
                                          int32_t playerId, int32_t trackId, const ItemTable* itemTable);

} // namespace LobbyGrants
} // namespace tidalo
