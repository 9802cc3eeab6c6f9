/*
 * Decides which shop rows are shown and carries out purchases, chest grants and achievement
 * rewards. buy checks the price type, the room and the balance, spends the coins, then hands over
 * to take, which grants through the receiver. One grant list serves as scratch for the room check
 * and as the result, so refusals clear it before returning. Chests and achievements skip the
 * receiver and write to the item records directly.
 */
#include "game/data/economy/shop_rules.h"

#include "core/console.h"
#include "game/data/records/user_item_db.h"
#include "game/data/records/user_player_db.h"
#include "game/data/tables/world_tables.h"

namespace tidalo {

namespace {
const RewardRow* rewardOf(const ShopRow& row, const RewardTables& tables) {
    return tables.rewards ? tables.rewards->getRow(row.rewardId()) : nullptr;
}

// kind and rewardId keep their defaults, Item and 0. Without an item row the sprite name stays
// empty.
RewardGrant itemGrant(int32_t itemId, int32_t count, const ItemTable* itemTable) {
    RewardGrant g;
    g.itemId = itemId;
    g.count = count;
    if (const ItemRow* item = itemTable ? itemTable->getRow(itemId) : nullptr)
        g.spriteName = item->iconName();
    return g;
}
} // namespace

bool ShopRules::isAffordable(const ShopRow& row, int64_t coins) {
    return row.priceType() != ePriceType::Coin || coins >= row.coinPrice();
}

bool ShopRules::isListed(const ShopRow& row, bool noAds, const RewardTables& tables) {
    if (!row.active()) return false;
    if (!noAds) return true;
    if (row.priceType() == ePriceType::Ads) return false;
    const RewardRow* reward = rewardOf(row, tables);
    // With no reward row there is no sign of a no-ads grant, so the row stays listed, though
    // buying it is refused.
    if (!reward) return true;
    if (reward->rewardType() == eRewardType::NoAds) return false;
    // The package is expanded to look inside: one no-ads entry hides the whole row, even if it
    // also packs coins.
    if (reward->rewardType() == eRewardType::Package)
        for (const RewardGrant& g : rewardGrants(*reward, tables.rewards, tables.packages))
            if (g.kind == RewardGrant::eKind::NoAds) return false;
    return true;
}

bool ShopRules::grantsOf(const ShopRow& row, const RewardTables& tables, std::vector<RewardGrant>& out) {
    const RewardRow* reward = rewardOf(row, tables);
    if (!reward) {
        // Keeps a reused list from showing the grants of an earlier row.
        out.clear();
        return false;
    }
    rewardGrants(*reward, tables.rewards, tables.packages, out);
    return true;
}

ePurchaseResult ShopRules::checkRoom(const ShopRow& row, const UserItemDB& items, const RewardTables& tables,
                                     std::vector<RewardGrant>& scratch) {
    if (!grantsOf(row, tables, scratch)) return ePurchaseResult::Unavailable;
    // An empty grant list also counts as fitting, so a reward that gives nothing returns Done.
    return CoinRules::canHold(items, scratch) ? ePurchaseResult::Done : ePurchaseResult::NoRoom;
}

// Does not look at the price, so the caller must have settled the payment, in coins or by
// advertisement, before calling.
ePurchaseResult ShopRules::take(const ShopRow& row, const UserItemDB& items, const RewardTables& tables,
                                const RewardReceiver& receiver, std::vector<RewardGrant>& granted) {
    const RewardRow* reward = rewardOf(row, tables);
    if (!reward) {
        varnik::Console::error("Shop row {0} names no reward row {1}", row.id(), row.rewardId());
        granted.clear();
        return ePurchaseResult::Unavailable;
    }
    if (const ePurchaseResult room = checkRoom(row, items, tables, granted); room != ePurchaseResult::Done) {
        granted.clear();
        return room;
    }
    // Rewrites `granted` from its first entry, so the grants left by the room check are not
    // doubled.
    grantReward(*reward, tables.rewards, tables.packages, receiver, granted);
    return ePurchaseResult::Done;
}

ePurchaseResult ShopRules::buy(const ShopRow& row, UserItemDB& items, const RewardTables& tables,
                               const RewardReceiver& receiver, std::vector<RewardGrant>& granted) {
    granted.clear();
    if (row.priceType() != ePriceType::Coin) return ePurchaseResult::Unavailable;
    // Room is checked before the charge because take can refuse but does not return coins. A row
    // that doesn't fit reports NoRoom even when the balance is short as well.
    if (const ePurchaseResult room = checkRoom(row, items, tables, granted); room != ePurchaseResult::Done) {
        granted.clear();
        return room;
    }
    // Empties the room check's grants so that a NotEnoughCoin return lists nothing.
    granted.clear();
    if (!items.isEnough(kCoinItemId, row.coinPrice())) return ePurchaseResult::NotEnoughCoin;
    items.use(kCoinItemId, row.coinPrice());
    return take(row, items, tables, receiver, granted);
}

// The returned entry carries the requested `count`; it is not read back from the records.
RewardGrant LobbyGrants::grantChest(UserItemDB& items, const ChestRow& chest, int32_t count,
                                    const ItemTable* itemTable) {
    items.acquire(chest.itemLinkId(), count);
    return itemGrant(chest.itemLinkId(), count, itemTable);
}

std::optional<RewardGrant> LobbyGrants::collectAchieve(UserPlayerDB& players, UserItemDB& items,
                                                       const AchieveRow& row, int32_t playerId,
                                                       int32_t trackId, const ItemTable* itemTable) {
    // Returns before either record is touched, so a reward already taken is not paid twice.
    if (!players.canReward(playerId, trackId, row.id())) return std::nullopt;
    // Marked first: a second touch in the same frame finds it rewarded.
    players.reward(playerId, trackId, row.id());
    items.acquire(row.itemLinkId(), row.rewardValue());
    return itemGrant(row.itemLinkId(), row.rewardValue(), itemTable);
}

} // namespace tidalo
