#pragma once

#include <cstdint>
#include <span>

// When a badge asks the player to act: a fish to buy or upgrade, an achievement reward to take.
// Only what the player can do now counts: a fish's upgrade once the fish is owned, and a price
// only when the balance covers it.
namespace tidalo {

class UserPlayerDB;
class PlayerTable;
class PlayerAbilityTable;

namespace BadgeRules {

// What one fish offers: its price while it is not owned, and the cost of its next ability level
// (none at its last level).
struct FishOffer {
    int32_t playerId = 0;
    bool owned = false;
    int32_t price = 0;
    bool hasNextLevel = false;
    int32_t upgradeCost = 0;
};

// Not owned, and the balance covers its price.
bool canBuy(const FishOffer& fish, int64_t coins);
// Owned, with a next level whose cost the balance covers.
bool canUpgrade(const FishOffer& fish, int64_t coins);
bool canActOn(const FishOffer& fish, int64_t coins);
// Whether any of `fish` can be bought or upgraded now.
bool anyToActOn(std::span<const FishOffer> fish, int64_t coins);

// The offer of fish `playerId` from the records and the tables (none known: nothing to buy).
FishOffer offerOf(const UserPlayerDB& players, const PlayerTable* fishTable,
                  const PlayerAbilityTable* abilities, int32_t playerId);
// anyToActOn over every fish of the records, reading each offer as it goes.
bool anyFishToActOn(const UserPlayerDB& players, const PlayerTable* fishTable,
                    const PlayerAbilityTable* abilities, int64_t coins);

} // namespace BadgeRules
} // namespace tidalo
