/*
 * Decides which shop rows to list and hands out what the player buys, opens or collects. Shop
 * purchases look up the reward row and pass it to grantReward, whose receiver writes items and the
 * no-ads state to the player's records. Chests and achievements skip that step and add their
 * linked item directly. The granted entries go back to the caller with item, count and icon name.
 */
#include "game/ui/windows/lobby_rewards.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/console.h"
#include "core/time/time_manager.h"
#include "engine/tween/ease.h"
#include "game/ads/e_analytics.h"
#include "game/ads/game_ads_manager.h"
#include "game/ads/game_analytics.h"
#include "game/data/database/user_database_manager.h"
#include "game/data/economy/probability_helper.h"
#include "game/data/localization/e_string.h"
#include "game/data/localization/game_text_extension.h"
#include "game/data/localization/string_helper.h"
#include "game/data/records/user_info_db.h"
#include "game/data/records/user_item_db.h"
#include "game/data/records/user_player_db.h"
#include "game/data/tables/game_table_manager.h"
#include "game/flow/msg/game_msg_manager.h"
#include "game/flow/msg/ui_msgs.h"
#include "game/sound/e_resource.h"
#include "game/sound/game_sound_manager.h"
#include "game/ui/e_window.h"
#include "game/ui/ui_build.h"
#include "game/ui/ui_game_window_event.h"
#include "game/ui/ui_sprites.h"
#include "game/ui/ui_strings.h"
#include "game/ui/window_helper.h"
#include "game/ui/windows/window_support.h"

namespace tidalo {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using namespace window_support;

// Either source is enough. When the info record cannot be reached, the answer is that ads are on.
bool LobbyRewards::isNoAds() {
    if (GameAdsManager::forcedNoAds()) return true;
    if (auto* info = DBHelper::getDB<UserInfoDB>(eDB::Info)) return info->isNoAds();
    return false;
}

// Inactive rows are never listed. The remaining tests apply only to a player without ads, for whom
// rows paid by watching one, or granting their removal, have no use.
bool LobbyRewards::isShopRowListed(const ShopRow& row, bool noAds) {
    if (!row.active()) return false;
    if (!noAds) return true;
    if (row.priceType() == ePriceType::Ads) return false;
    const RewardRow* reward =
        tables().rewardTable() ? tables().rewardTable()->getRow(row.rewardId()) : nullptr;
    // A row whose reward cannot be found stays listed, as nothing shows that it removes ads.
    if (!reward) return true;
    if (reward->rewardType() == eRewardType::NoAds) return false;
    // A package has its own reward type, so its contents are expanded to find a no-ads grant among
    // them.
    if (reward->rewardType() == eRewardType::Package)
        for (const RewardGrant& g :
             rewardGrants(*reward, tables().rewardTable(), tables().rewardPackageTable()))
            if (g.kind == RewardGrant::eKind::NoAds) return false;
    return true;
}

std::vector<RewardGrant> LobbyRewards::acquireShopRow(const ShopRow& row) {
    std::vector<RewardGrant> granted;
    acquireShopRow(row, granted);
    return granted;
}

void LobbyRewards::acquireShopRow(const ShopRow& row, std::vector<RewardGrant>& granted) {
    const RewardRow* reward =
        tables().rewardTable() ? tables().rewardTable()->getRow(row.rewardId()) : nullptr;
    if (!reward) {
        varnik::Console::error("Shop row {0} names no reward row {1}", row.id(), row.rewardId());
        // The caller's list may still hold the grants of an earlier purchase, so it is emptied to
        // report that nothing was given.
        granted.clear();
        return;
    }
    // The receiver decides where grants are stored; the list given to grantReward is how the
    // caller learns of them.
    RewardReceiver receiver;
    receiver.acquireItem = [](int32_t itemId, int32_t count) {
        if (auto* items = DBHelper::getDB<UserItemDB>(eDB::Item)) items->acquire(itemId, count);
    };
    // The ads manager is told when it is running; otherwise the flag is written straight to the
    // info record, so the purchase is kept either way if that record exists.
    receiver.setNoAds = [] {
        if (GameAdsManager* ads = GameAdsManager::instance(); ads && ads->initialized())
            ads->noAds();
        else if (auto* info = DBHelper::getDB<UserInfoDB>(eDB::Info))
            info->setNoAds(true);
    };
    grantReward(*reward, tables().rewardTable(), tables().rewardPackageTable(), receiver, granted);
}

bool LobbyRewards::buyShopRow(const ShopRow& row, std::vector<RewardGrant>& granted) {
    auto* items = DBHelper::getDB<UserItemDB>(eDB::Item);
    // All the refusals come before anything is spent, so false means that neither coins nor items
    // have changed. Rows with another price type are refused here too.
    if (!items || row.priceType() != ePriceType::Coin || !items->isEnough(kCoinItemId, row.coinPrice()))
        return false;
    items->use(kCoinItemId, row.coinPrice());
    acquireShopRow(row, granted);
    return true;
}

RewardGrant LobbyRewards::grantChest(const ChestRow& chest, int32_t count) {
    if (auto* items = DBHelper::getDB<UserItemDB>(eDB::Item)) items->acquire(chest.itemLinkId(), count);
    RewardGrant g;
    g.itemId = chest.itemLinkId();
    g.count = count;
    // The icon name is the table's own, not a sprite path; it keeps its default when the item row
    // is missing.
    if (const ItemRow* item =
            tables().itemTable() ? tables().itemTable()->getRow(chest.itemLinkId()) : nullptr)
        g.spriteName = item->iconName();
    return g;
}

// Gives nothing when the records or the achievement row are missing, or when canReward refuses; no
// item is added in those cases.
std::optional<RewardGrant> LobbyRewards::collectAchieve(int32_t playerId, int32_t trackId,
                                                        int32_t achieveId) {
    auto* players = DBHelper::getDB<UserPlayerDB>(eDB::Player);
    const AchieveRow* row = tables().achieveTable() ? tables().achieveTable()->getRow(achieveId) : nullptr;
    if (!players || !row || !players->canReward(playerId, trackId, achieveId)) return std::nullopt;
    // Marked first: a second touch in the same frame finds it rewarded.
    players->reward(playerId, trackId, achieveId);
    if (auto* items = DBHelper::getDB<UserItemDB>(eDB::Item))
        items->acquire(row->itemLinkId(), row->rewardValue());
    RewardGrant g;
    // Describes the same item and amount as the acquire above, so that what the caller shows
    // agrees with what was added.
    g.itemId = row->itemLinkId();
    g.count = row->rewardValue();
    if (const ItemRow* item =
            tables().itemTable() ? tables().itemTable()->getRow(row->itemLinkId()) : nullptr)
        g.spriteName = item->iconName();
    return g;
}

} // namespace tidalo
