/*
 * Checks and carries out the coin purchase of a player row and of its next ability level. buy and
 * upgrade repeat their own check, read the price from the tables and hand both record changes,
 * spending and granting, to PurchaseTransaction::run, whose result they return.
 */
#include "game/data/records/player_shop.h"

#include "game/data/database/user_database_manager.h"
#include "game/data/records/purchase_transaction.h"
#include "game/data/records/record_tables.h"
#include "game/data/records/user_item_db.h"
#include "game/data/records/user_player_db.h"

namespace tidalo {
namespace {
constexpr int32_t kCoin = 1;
}

bool PlayerShop::canBuy(int32_t playerId) {
    const auto row = RecordTables::current().player(playerId);
    auto* players = DBHelper::getDB<UserPlayerDB>(eDB::Player);
    auto* items = DBHelper::getDB<UserItemDB>(eDB::Item);
    // The row and both records are tested before they are used, so the order of these conditions
    // matters.
    return row && players && items && players->players().contains(playerId) &&
           !players->isAcquired(playerId) && items->isEnough(kCoin, row->purchasePrice);
}

bool PlayerShop::buy(int32_t playerId) {
    if (!canBuy(playerId)) return false;
    // canBuy has just found this row, so the optional is read without a test.
    const int32_t price = RecordTables::current().player(playerId)->purchasePrice;
    return PurchaseTransaction::run([&] {
        DBHelper::getDB<UserItemDB>(eDB::Item)->use(kCoin, price);
        DBHelper::getDB<UserPlayerDB>(eDB::Player)->acquire(playerId);
    });
}

bool PlayerShop::canUpgrade(int32_t playerId) {
    auto* players = DBHelper::getDB<UserPlayerDB>(eDB::Player);
    auto* items = DBHelper::getDB<UserItemDB>(eDB::Item);
    if (!players || !items || !players->isAcquired(playerId)) return false;
    // At the last level there is no next row, so the upgrade is refused whatever the balance.
    const auto next = RecordTables::current().nextAbility(players->getAbilityId(playerId));
    return next && items->isEnough(kCoin, next->upgradeCost);
}

bool PlayerShop::upgrade(int32_t playerId) {
    if (!canUpgrade(playerId)) return false;
    const int32_t abilityId = DBHelper::getDB<UserPlayerDB>(eDB::Player)->getAbilityId(playerId);
    // The cost stands on the row being moved to, not on the current one, just as canUpgrade reads
    // it.
    const int32_t cost = RecordTables::current().nextAbility(abilityId)->upgradeCost;
    return PurchaseTransaction::run([&] {
        DBHelper::getDB<UserItemDB>(eDB::Item)->use(kCoin, cost);
        DBHelper::getDB<UserPlayerDB>(eDB::Player)->upgradeAbility(playerId);
    });
}

} // namespace tidalo
