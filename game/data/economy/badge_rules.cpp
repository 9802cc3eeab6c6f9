/*
 * Tells whether a fish gives the player something to spend coins on. offerOf gathers the record
 * and table values into a FishOffer, canBuy and canUpgrade compare it with the balance, and the
 * scans stop at the first fish that passes. Nothing here changes the records.
 */
#include "game/data/economy/badge_rules.h"

#include <algorithm>

#include "game/data/records/user_player_db.h"
#include "game/data/tables/world_tables.h"

namespace tidalo::BadgeRules {

// playerId 0 marks an offer without a row; its price of 0 would otherwise look affordable.
bool canBuy(const FishOffer& fish, int64_t coins) {
    return !fish.owned && fish.playerId != 0 && coins >= fish.price;
}

bool canUpgrade(const FishOffer& fish, int64_t coins) {
    return fish.owned && fish.hasNextLevel && coins >= fish.upgradeCost;
}

bool canActOn(const FishOffer& fish, int64_t coins) {
    return canBuy(fish, coins) || canUpgrade(fish, coins);
}

bool anyToActOn(std::span<const FishOffer> fish, int64_t coins) {
    return std::any_of(fish.begin(), fish.end(), [coins](const FishOffer& f) { return canActOn(f, coins); });
}

FishOffer offerOf(const UserPlayerDB& players, const PlayerTable* fishTable,
                  const PlayerAbilityTable* abilities, int32_t playerId) {
    FishOffer offer;
    const PlayerRow* row = fishTable ? fishTable->getRow(playerId) : nullptr;
    if (!row) return offer;
    offer.playerId = playerId;
    offer.owned = players.isAcquired(playerId);
    offer.price = row->purchasePrice();
    // The price and ownership are already set, so a fish can still be bought without an abilities
    // table.
    if (players.isMaxAbility(playerId) || !abilities) return offer;
    const PlayerAbilityRow* cur = abilities->getRow(players.getAbilityId(playerId));
    // The cost comes from the row that the current level's nextId names. If either row is missing,
    // hasNextLevel stays false and the cost of 0 is not taken for a free upgrade.
    const PlayerAbilityRow* next = cur ? abilities->getRow(cur->nextId()) : nullptr;
    if (next) {
        offer.hasNextLevel = true;
        offer.upgradeCost = next->upgradeCost();
    }
    return offer;
}

bool anyFishToActOn(const UserPlayerDB& players, const PlayerTable* fishTable,
                    const PlayerAbilityTable* abilities, int64_t coins) {
    for (const auto& [fish, record] : players.players())
        if (canActOn(offerOf(players, fishTable, abilities, fish), coins)) return true;
    return false;
}

} // namespace tidalo::BadgeRules
