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
#include "game/data/economy/shop_rules.h"
#include "game/data/localization/e_string.h"
#include "game/data/localization/game_text_extension.h"
#include "game/data/localization/string_helper.h"
#include "game/data/records/purchase_transaction.h"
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

bool LobbyRewards::isNoAds() {
    if (GameAdsManager::forcedNoAds()) return true;
    if (auto* info = DBHelper::getDB<UserInfoDB>(eDB::Info)) return info->isNoAds();
    return false;
}

namespace {
RewardTables rewardTables() {
    return {tables().rewardTable(), tables().rewardPackageTable()};
}

// Grants into the current records; the no-ads flag through the ads manager when it is up.
const RewardReceiver& currentReceiver() {
    static const RewardReceiver receiver{[](int32_t itemId, int32_t count) {
                                             if (UserItemDB* db = items()) db->acquire(itemId, count);
                                         },
                                         [] {
                                             if (GameAdsManager* ads = GameAdsManager::instance();
                                                 ads && ads->initialized())
                                                 ads->noAds();
                                             else if (auto* info = DBHelper::getDB<UserInfoDB>(eDB::Info))
                                                 info->setNoAds(true);
                                         }};
    return receiver;
}
} // namespace

bool LobbyRewards::isShopRowListed(const ShopRow& row, bool noAds) {
    return ShopRules::isListed(row, noAds, rewardTables());
}

ePurchaseResult LobbyRewards::checkShopRowRoom(const ShopRow& row) {
    static std::vector<RewardGrant> scratch;
    const UserItemDB* db = items();
    if (!db) return ePurchaseResult::Unavailable;
    return ShopRules::checkRoom(row, *db, rewardTables(), scratch);
}

std::vector<RewardGrant> LobbyRewards::acquireShopRow(const ShopRow& row) {
    std::vector<RewardGrant> granted;
    acquireShopRow(row, granted);
    return granted;
}

ePurchaseResult LobbyRewards::acquireShopRow(const ShopRow& row, std::vector<RewardGrant>& granted) {
    const UserItemDB* db = items();
    if (!db) {
        granted.clear();
        return ePurchaseResult::Unavailable;
    }
    return ShopRules::take(row, *db, rewardTables(), currentReceiver(), granted);
}

ePurchaseResult LobbyRewards::buyShopRow(const ShopRow& row, std::vector<RewardGrant>& granted) {
    UserItemDB* db = items();
    if (!db) {
        granted.clear();
        return ePurchaseResult::Unavailable;
    }
    // The coins spent and what they buy (items, the no-ads flag) are stored as one.
    ePurchaseResult result = ePurchaseResult::Unavailable;
    if (!PurchaseTransaction::run(
            [&] { result = ShopRules::buy(row, *db, rewardTables(), currentReceiver(), granted); })) {
        granted.clear();
        return ePurchaseResult::Unavailable;
    }
    return result;
}

RewardGrant LobbyRewards::grantChest(const ChestRow& chest, int32_t count) {
    if (UserItemDB* db = items()) return LobbyGrants::grantChest(*db, chest, count, tables().itemTable());
    RewardGrant nothingKept; // no records to grant into
    nothingKept.itemId = chest.itemLinkId();
    return nothingKept;
}

std::optional<RewardGrant> LobbyRewards::collectAchieve(int32_t playerId, int32_t trackId,
                                                        int32_t achieveId) {
    UserPlayerDB* playerDb = players();
    UserItemDB* itemDb = items();
    const AchieveRow* row = tables().achieveTable() ? tables().achieveTable()->getRow(achieveId) : nullptr;
    if (!playerDb || !itemDb || !row) return std::nullopt;
    return LobbyGrants::collectAchieve(*playerDb, *itemDb, *row, playerId, trackId, tables().itemTable());
}

} // namespace tidalo
