#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/data/economy/economy_tables.h"

// Rules that interpret the economy rows, as helpers that touch no user data: callers
// apply the results to the user databases and the toasts.
namespace tidalo {

// Sprite of the no-ads toast entry (eSprite.IconNoads).
inline constexpr const char* kNoAdsIconSprite = "icon_noads";

// One granted entry, also one entry of the acquire toast (a sprite and a count).
struct RewardGrant {
    enum class eKind { Item, NoAds };
    eKind kind = eKind::Item;
    int32_t rewardId = 0;   // the reward row that gave it
    int32_t itemId = 0;     // Item: the item granted
    int32_t count = 0;      // Item: maxCount of the reward row; NoAds: 1
    std::string spriteName; // Item: the reward row's spriteName; NoAds: kNoAdsIconSprite
};

// What a reward row grants, in order: Coin/Item give maxCount of itemLinkId; NoAds turns the
// no-ads flag on; Package grants each reward id of its package row in order (Coin/Item/NoAds; other
// types and missing rows skipped); None and other types give nothing. `rewards` and `packages`
// may be none (a Package then grants nothing).
std::vector<RewardGrant> rewardGrants(const RewardRow& reward, const RewardTable* rewards,
                                      const RewardPackageTable* packages);
// The same written over `out` (a list kept between grants keeps its room).
void rewardGrants(const RewardRow& reward, const RewardTable* rewards, const RewardPackageTable* packages,
                  std::vector<RewardGrant>& out);

// Applies grants in order: acquireItem(itemId, count) (the user database caps by the item's
// maximum) or setNoAds(). Returns the grants, the entries of one toast.
struct RewardReceiver {
    std::function<void(int32_t itemId, int32_t count)> acquireItem;
    std::function<void()> setNoAds;
};
std::vector<RewardGrant> grantReward(const RewardRow& reward, const RewardTable* rewards,
                                     const RewardPackageTable* packages, const RewardReceiver& receiver);
void grantReward(const RewardRow& reward, const RewardTable* rewards, const RewardPackageTable* packages,
                 const RewardReceiver& receiver, std::vector<RewardGrant>& grants);

// Chest appearance (chest delivery runs it): the first chest in file order that is not cooling down and
// whose counter (plays since the last chest for PlayCount, the previous run's score for
// TotalScore) is at least typeValue; none when no chest qualifies.
const ChestRow* findAppearingChest(const ChestTable& chests,
                                   const std::function<bool(int32_t chestId)>& isCoolingDown,
                                   int64_t playsSinceLastChest, int64_t previousScore);

} // namespace tidalo
