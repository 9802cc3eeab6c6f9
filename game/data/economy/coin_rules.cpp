/*
 * Computes a run's coins and carries out coin purchases on the user records. Each purchase tests
 * availability where that applies, then the balance, then spends, and last changes the fish, so a
 * refusal returns before the first change. canHold only reads, and lets a caller test room before
 * it charges.
 */
#include "game/data/economy/coin_rules.h"

#include <cmath>

#include "game/data/records/user_item_db.h"
#include "game/data/records/user_player_db.h"
#include "game/data/tables/game_table_manager.h"
#include "game/data/tables/world_tables.h"

namespace tidalo::CoinRules {

// Rounds up: 101 gives 10.1 and pays 11, while 100 pays exactly 10.
int32_t resultCoins(int64_t totalScore) {
    return static_cast<int32_t>(std::ceil(static_cast<double>(totalScore) * 0.1));
}

int32_t multipliedCoins(int32_t coins, int32_t multiple) {
    return coins * multiple;
}

void payResult(UserItemDB& items, int32_t coins) {
    items.acquire(kCoinItemId, coins);
}

int32_t reviveCost(const GameTableManager& tables) {
    return tables.getConfigIntValue(eCommon::ReviveCost);
}

ePurchaseResult payRevive(UserItemDB& items, int32_t cost) {
    if (!items.isEnough(kCoinItemId, cost)) return ePurchaseResult::NotEnoughCoin;
    items.use(kCoinItemId, cost);
    return ePurchaseResult::Done;
}

ePurchaseResult buyPlayer(UserItemDB& items, UserPlayerDB& players, const PlayerRow& row) {
    // Tested before the balance, so an owned fish reports Unavailable even when coins are short.
    if (players.isAcquired(row.id())) return ePurchaseResult::Unavailable;
    if (!items.isEnough(kCoinItemId, row.purchasePrice())) return ePurchaseResult::NotEnoughCoin;
    items.use(kCoinItemId, row.purchasePrice());
    players.acquire(row.id());
    return ePurchaseResult::Done;
}

// The caller must pass the row that follows the fish's current level: the cost is read from
// `next`, but upgradeAbility receives just the fish id.
ePurchaseResult upgradePlayer(UserItemDB& items, UserPlayerDB& players, int32_t playerId,
                              const PlayerAbilityRow* next) {
    if (!next || !players.isAcquired(playerId) || players.isMaxAbility(playerId))
        return ePurchaseResult::Unavailable;
    if (!items.isEnough(kCoinItemId, next->upgradeCost())) return ePurchaseResult::NotEnoughCoin;
    items.use(kCoinItemId, next->upgradeCost());
    players.upgradeAbility(playerId);
    return ePurchaseResult::Done;
}

bool canHold(const UserItemDB& items, std::span<const RewardGrant> grants) {
    for (const RewardGrant& g : grants) {
        if (g.kind != RewardGrant::eKind::Item) continue;
        int64_t total = 0;
        // Sums the entries of one item, since two grants of 60 and 50 may fit singly while 110
        // does not. The sum is 64-bit, so adding int32 counts does not overflow.
        for (const RewardGrant& same : grants)
            if (same.kind == RewardGrant::eKind::Item && same.itemId == g.itemId) total += same.count;
        if (total > 0 && items.isFull(g.itemId, total)) return false;
    }
    return true;
}

} // namespace tidalo::CoinRules
