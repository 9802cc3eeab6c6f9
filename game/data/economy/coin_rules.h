#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "game/data/economy/economy_rules.h"

// The coin rules of a run and of the fish: what a run pays, what a revive, a fish and an upgrade
// cost, and the purchases themselves. Each purchase takes the records it changes, checks before it
// charges and changes nothing when it refuses.
namespace tidalo {

class UserItemDB;
class UserPlayerDB;
class PlayerRow;
class PlayerAbilityRow;
class GameTableManager;

inline constexpr int32_t kCoinItemId = 1;

enum class ePurchaseResult {
    Done,
    NotEnoughCoin, // nothing charged
    NoRoom,        // the records cannot hold what would be bought; nothing charged
    Unavailable,   // nothing to buy (owned already, at its last level, no row)
};

namespace CoinRules {

// The coins a finished run pays: a tenth of its total score, rounded up.
int32_t resultCoins(int64_t totalScore);
// The result window's doubled payment (the advertisement watched): `coins` times `multiple`.
int32_t multipliedCoins(int32_t coins, int32_t multiple);
// Pays a finished run's coins.
void payResult(UserItemDB& items, int32_t coins);

// The price of a revive, in coins (the common table's ReviveCost).
int32_t reviveCost(const GameTableManager& tables);
// Pays a revive of `cost` coins.
ePurchaseResult payRevive(UserItemDB& items, int32_t cost);

// Buys the fish of `row`: its price in coins, then it is owned.
ePurchaseResult buyPlayer(UserItemDB& items, UserPlayerDB& players, const PlayerRow& row);

// Upgrades the owned fish `playerId` to `next`, the level after its current one (none at its last
// level), for next's upgrade cost.
ePurchaseResult upgradePlayer(UserItemDB& items, UserPlayerDB& players, int32_t playerId,
                              const PlayerAbilityRow* next);

// True when every item of `grants` fits whole into the records, the entries of one item counted
// together (a no-ads entry always fits).
bool canHold(const UserItemDB& items, std::span<const RewardGrant> grants);

} // namespace CoinRules
} // namespace tidalo
