/*
 * Describes the rows of the economy tables and the lookups on top of them. Each row class lists
 * its members in describe(), which pairs a field name with a member so that the schema can fill
 * private data, and then offers read access only. The table classes inherit storage and searching
 * from varnik::Table and add methods just where a plain id lookup is not enough. Rows refer to
 * each other by integer ids, which callers resolve through the table concerned; these classes do
 * not check that the target exists.
 */
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/data/row_reader.h"
#include "core/data/table.h"
#include "game/data/economy/economy_enums.h"
#include "game/data/tables/enums.h"

// Row and table classes of the economy tables. Getters are public, setters are not;
// the reader fills every member.
namespace tidalo {

// One kind of achievement, shared by all fish.
class AchieveTrackRow : public varnik::TableRow {
public:
    eAchieve achieveType() const { return m_achieveType; }
    int32_t startAchieveLinkId() const { return m_startAchieveLinkId; }
    int32_t nameId() const { return m_nameId; }

    // Being a static member, describe can name the private members and pass on pointers to them.
    // The field text is separate from the C++ name, so renaming a member does not change it. The
    // other row classes work the same way.
    static void describe(varnik::RowSchema<AchieveTrackRow>& s) {
        s.field("achieveType", &AchieveTrackRow::m_achieveType)
            .field("startAchieveLinkId", &AchieveTrackRow::m_startAchieveLinkId)
            .field("nameId", &AchieveTrackRow::m_nameId);
    }

private:
    // The enum has no None, so an unfilled row counts as a distance track and
    // AchieveTrackTable::getTrackId could return it for that type.
    eAchieve m_achieveType = eAchieve::DistanceAchieved;
    int32_t m_startAchieveLinkId = 0;
    int32_t m_nameId = 0;
};

// One step of a track.
class AchieveRow : public varnik::TableRow {
public:
    int32_t achieveTrackId() const { return m_achieveTrackId; }
    int32_t nextId() const { return m_nextId; }
    int32_t achieveArg() const { return m_achieveArg; }
    int32_t titleLinkId() const { return m_titleLinkId; }
    int32_t descLinkId() const { return m_descLinkId; }
    int32_t itemLinkId() const { return m_itemLinkId; }
    int32_t rewardValue() const { return m_rewardValue; }

    // The step is reached when the track's progress value is at least achieveArg.
    bool isReached(int64_t progress) const { return progress >= m_achieveArg; }

    static void describe(varnik::RowSchema<AchieveRow>& s) {
        s.field("achieveTrackId", &AchieveRow::m_achieveTrackId)
            .field("nextId", &AchieveRow::m_nextId)
            .field("achieveArg", &AchieveRow::m_achieveArg)
            .field("titleLinkId", &AchieveRow::m_titleLinkId)
            .field("descLinkId", &AchieveRow::m_descLinkId)
            .field("itemLinkId", &AchieveRow::m_itemLinkId)
            .field("rewardValue", &AchieveRow::m_rewardValue);
    }

private:
    // AchieveTable::loadDone groups the steps by this id. No check is made that a track row with
    // the id exists.
    int32_t m_achieveTrackId = 0;
    // Plays no part in the grouping: getTrackRows lists steps in file order, whatever this link
    // says.
    int32_t m_nextId = 0;
    // Compared as int64 in isReached, so progress beyond the int32 range still works. At the
    // default 0 the step is already reached with progress 0.
    int32_t m_achieveArg = 0;
    int32_t m_titleLinkId = 0;
    int32_t m_descLinkId = 0;
    int32_t m_itemLinkId = 0;
    int32_t m_rewardValue = 0;
};

// One shop entry.
class ShopRow : public varnik::TableRow {
public:
    eShopType shopType() const { return m_shopType; }
    int32_t titleId() const { return m_titleId; }
    int32_t descId() const { return m_descId; }
    ePriceType priceType() const { return m_priceType; }
    int32_t coinPrice() const { return m_coinPrice; }
    int32_t rewardId() const { return m_rewardId; }
    int32_t adsSystemId() const { return m_adsSystemId; }
    bool active() const { return m_active; }
    const std::string& spriteName() const { return m_spriteName; }

    static void describe(varnik::RowSchema<ShopRow>& s) {
        s.field("shopType", &ShopRow::m_shopType)
            .field("titleId", &ShopRow::m_titleId)
            .field("descId", &ShopRow::m_descId)
            .field("priceType", &ShopRow::m_priceType)
            .field("coinPrice", &ShopRow::m_coinPrice)
            .field("rewardId", &ShopRow::m_rewardId)
            .field("adsSystemId", &ShopRow::m_adsSystemId)
            .field("active", &ShopRow::m_active)
            .field("spriteName", &ShopRow::m_spriteName);
    }

private:
    // No None exists for this enum either; an unfilled row reads as a NoAds entry, so the type
    // alone does not show that a row was filled.
    eShopType m_shopType = eShopType::NoAds;
    int32_t m_titleId = 0;
    int32_t m_descId = 0;
    ePriceType m_priceType = ePriceType::None;
    int32_t m_coinPrice = 0;
    int32_t m_rewardId = 0;
    int32_t m_adsSystemId = 0;
    // Only stored here: neither ShopRow nor ShopTable acts on it, so code that lists shop entries
    // has to test it itself.
    bool m_active = false;
    std::string m_spriteName;
};

// One grant.
class RewardRow : public varnik::TableRow {
public:
    eRewardType rewardType() const { return m_rewardType; }
    // Used by getRandCount only. rewardGrants ignores it and always gives maxCount, so a row with
    // 10 to 50 grants 50 through that path.
    int32_t minCount() const { return m_minCount; }
    int32_t maxCount() const { return m_maxCount; }
    // Becomes the itemId of the grant for both Coin and Item rewards, which means coins are handed
    // out as an item too. NoAds and Package rewards do not use it.
    int32_t itemLinkId() const { return m_itemLinkId; }
    // Id of a RewardPackageRow, read by rewardGrants only when rewardType is Package. If no such
    // row exists the reward gives nothing.
    int32_t rewardPackageLinkId() const { return m_rewardPackageLinkId; }
    int32_t nameLinkId() const { return m_nameLinkId; }
    // Shown for Coin and Item grants. A NoAds grant takes kNoAdsIconSprite instead and ignores
    // this text.
    const std::string& spriteName() const { return m_spriteName; }

    // Uniform from minCount to maxCount, both included (SystemRandom).
    int32_t getRandCount() const;

    static void describe(varnik::RowSchema<RewardRow>& s) {
        s.field("rewardType", &RewardRow::m_rewardType)
            .field("minCount", &RewardRow::m_minCount)
            .field("maxCount", &RewardRow::m_maxCount)
            .field("itemLinkId", &RewardRow::m_itemLinkId)
            .field("rewardPackageLinkId", &RewardRow::m_rewardPackageLinkId)
            .field("nameLinkId", &RewardRow::m_nameLinkId)
            .field("spriteName", &RewardRow::m_spriteName);
    }

private:
    // None makes an unfilled row grant nothing.
    eRewardType m_rewardType = eRewardType::None;
    int32_t m_minCount = 0;
    int32_t m_maxCount = 0;
    int32_t m_itemLinkId = 0;
    int32_t m_rewardPackageLinkId = 0;
    int32_t m_nameLinkId = 0;
    std::string m_spriteName;
};

// The bundle behind a Package reward. rewardGrants finds it through rewardPackageLinkId and looks
// up each id in the RewardTable, so the ids here should name Coin, Item or NoAds rows.
class RewardPackageRow : public varnik::TableRow {
public:
    // Reward rows granted together, in order.
    const std::vector<int32_t>& rewardIds() const { return m_rewardIds; }
    // Walks rewardIds in order.
    const std::vector<int32_t>& getPackageEnumerator() const { return m_rewardIds; }

    static void describe(varnik::RowSchema<RewardPackageRow>& s) {
        s.field("rewardIds", &RewardPackageRow::m_rewardIds);
    }

private:
    // Both getters return this same vector by reference. A repeated id is kept and grants its
    // reward again each time.
    std::vector<int32_t> m_rewardIds;
};

// A chest that appears in the lobby.
class ChestRow : public varnik::TableRow {
public:
    int32_t resId() const { return m_resId; }
    int32_t uiResId() const { return m_uiResId; }
    int32_t nameId() const { return m_nameId; }
    const std::string& iconName() const { return m_iconName; }
    int32_t itemLinkId() const { return m_itemLinkId; }
    int32_t minCount() const { return m_minCount; }
    int32_t maxCount() const { return m_maxCount; }
    eChest type() const { return m_type; }
    // Threshold for the counter chosen by type, in plays or in score. The counter has to be at
    // least this large for the chest to appear.
    int32_t typeValue() const { return m_typeValue; }
    // findAppearingChest does not read this; it asks its isCoolingDown callback, so keeping track
    // of the time is the caller's part.
    int32_t coolTime() const { return m_coolTime; }

    // The count given on opening: uniform from minCount to maxCount, both included.
    int32_t getRandCount() const;

    static void describe(varnik::RowSchema<ChestRow>& s) {
        s.field("resId", &ChestRow::m_resId)
            .field("uiResId", &ChestRow::m_uiResId)
            .field("nameId", &ChestRow::m_nameId)
            .field("iconName", &ChestRow::m_iconName)
            .field("itemLinkId", &ChestRow::m_itemLinkId)
            .field("minCount", &ChestRow::m_minCount)
            .field("maxCount", &ChestRow::m_maxCount)
            .field("type", &ChestRow::m_type)
            .field("typeValue", &ChestRow::m_typeValue)
            .field("coolTime", &ChestRow::m_coolTime);
    }

private:
    int32_t m_resId = 0;
    int32_t m_uiResId = 0;
    int32_t m_nameId = 0;
    std::string m_iconName;
    int32_t m_itemLinkId = 0;
    int32_t m_minCount = 0;
    int32_t m_maxCount = 0;
    // Together with the default typeValue 0, an unfilled row would qualify after any previous
    // score of 0 or more.
    eChest m_type = eChest::TotalScore;
    int32_t m_typeValue = 0;
    int32_t m_coolTime = 0;
};

// One ad unit id.
class AdsIdRow : public varnik::TableRow {
public:
    eAdsCom com() const { return m_com; }
    eDevice device() const { return m_device; }
    eAdsUnit unit() const { return m_unit; }
    // Tells apart several units of the same network, device and kind. Uniqueness is not enforced:
    // if two rows agree in all four values, AdsIdTable::findRow returns the one that comes first
    // in the file.
    int32_t unitIndex() const { return m_unitIndex; }
    // Belongs to the network and device, not to the single unit: getAppId reads it from the first
    // row matching those two, so rows sharing them should carry the same text.
    const std::string& appId() const { return m_appId; }
    const std::string& unitId() const { return m_unitId; }

    static void describe(varnik::RowSchema<AdsIdRow>& s) {
        s.field("com", &AdsIdRow::m_com)
            .field("device", &AdsIdRow::m_device)
            .field("unit", &AdsIdRow::m_unit)
            .field("unitIndex", &AdsIdRow::m_unitIndex)
            .field("appId", &AdsIdRow::m_appId)
            .field("unitId", &AdsIdRow::m_unitId);
    }

private:
    eAdsCom m_com = eAdsCom::None;
    eDevice m_device = eDevice::None;
    eAdsUnit m_unit = eAdsUnit::None;
    int32_t m_unitIndex = 0;
    std::string m_appId;
    std::string m_unitId;
};

// One ad placement (key: an eAdsSystem value).
class AdsSystemRow : public varnik::TableRow {
public:
    // A placement gives only the kind of unit and its index. AdsIdTable::findRow also needs a
    // network and a device, which the caller has to supply.
    eAdsUnit adsUnit() const { return m_adsUnit; }
    int32_t adsUnitIndex() const { return m_adsUnitIndex; }
    int32_t intervalTime() const { return m_intervalTime; }
    int32_t rewardId() const { return m_rewardId; }
    bool active() const { return m_active; }
    bool isAffectNoAds() const { return m_isAffectNoAds; }

    static void describe(varnik::RowSchema<AdsSystemRow>& s) {
        s.field("adsUnit", &AdsSystemRow::m_adsUnit)
            .field("adsUnitIndex", &AdsSystemRow::m_adsUnitIndex)
            .field("intervalTime", &AdsSystemRow::m_intervalTime)
            .field("rewardId", &AdsSystemRow::m_rewardId)
            .field("active", &AdsSystemRow::m_active)
            .field("isAffectNoAds", &AdsSystemRow::m_isAffectNoAds);
    }

private:
    eAdsUnit m_adsUnit = eAdsUnit::None;
    int32_t m_adsUnitIndex = 0;
    int32_t m_intervalTime = 0;
    int32_t m_rewardId = 0;
    // False until filled, so a placement has to be switched on by its data.
    bool m_active = false;
    bool m_isAffectNoAds = false;
};

// A plain pair of play count and probability. Neither the row nor ResultAdProbTable does a draw,
// so choosing a row and rolling against it is left to the caller.
class ResultAdProbRow : public varnik::TableRow {
public:
    int32_t playCount() const { return m_playCount; }
    float probability() const { return m_probability; }

    static void describe(varnik::RowSchema<ResultAdProbRow>& s) {
        s.field("playCount", &ResultAdProbRow::m_playCount)
            .field("probability", &ResultAdProbRow::m_probability);
    }

private:
    int32_t m_playCount = 0;
    // Kept as read, with no clamping or scaling in this class.
    float m_probability = 0;
};

// A score band with its own weighted coin values. ResultAdCoinPoolTable picks the band by score,
// then pickCoinValue draws from it.
class ResultAdCoinPoolRow : public varnik::TableRow {
public:
    int32_t minScore() const { return m_minScore; }
    int32_t maxScore() const { return m_maxScore; }
    const std::vector<int32_t>& coinValues() const { return m_coinValues; }
    // Runs parallel to coinValues. When the lengths differ, pickCoinValue uses only the positions
    // present in both.
    const std::vector<float>& coinProbabilitys() const { return m_coinProbabilitys; }

    // minScore <= score <= maxScore.
    bool serves(int64_t score) const { return m_minScore <= score && score <= m_maxScore; }
    // One of coinValues drawn with the weights coinProbabilitys (same positions; with
    // replacement); 0 when nothing can be drawn.
    int32_t pickCoinValue() const;

    static void describe(varnik::RowSchema<ResultAdCoinPoolRow>& s) {
        s.field("minScore", &ResultAdCoinPoolRow::m_minScore)
            .field("maxScore", &ResultAdCoinPoolRow::m_maxScore)
            .field("coinValues", &ResultAdCoinPoolRow::m_coinValues)
            .field("coinProbabilitys", &ResultAdCoinPoolRow::m_coinProbabilitys);
    }

private:
    // Both ends belong to the band. If one row covers 0 to 100 and a later one 100 to 200, a score
    // of 100 goes to the earlier row. An unfilled row serves only the score 0.
    int32_t m_minScore = 0;
    int32_t m_maxScore = 0;
    std::vector<int32_t> m_coinValues;
    std::vector<float> m_coinProbabilitys;
};

// Steps grouped by track in file order (built in loadDone()).
class AchieveTable : public varnik::Table<AchieveRow> {
public:
    const std::map<int32_t, std::vector<const AchieveRow*>>& rowByTrack() const { return m_rowByTrack; }
    // The steps of one track in file order (empty when the track has none).
    const std::vector<const AchieveRow*>& getTrackRows(int32_t trackId) const;

protected:
    // Fills m_rowByTrack from the rows, so it needs them already in place; until it has run,
    // getTrackRows finds nothing for any track.
    void loadDone() override;

private:
    // The pointers refer to rows owned by the table and do not keep them alive. Do not hold on to
    // them, or to a list from getTrackRows, across a reload.
    std::map<int32_t, std::vector<const AchieveRow*>> m_rowByTrack;
};

// Because 0 stands for no match, a real track with id 0 would look missing to the caller.
class AchieveTrackTable : public varnik::Table<AchieveTrackRow> {
public:
    // Id of the first row in file order with this achieveType; 0 when none.
    int32_t getTrackId(eAchieve type) const;
};

// Declaring findRow here hides the base class search of the same name. The using line brings it
// back, and both lookups of this class rely on it to search with a condition.
class AdsIdTable : public varnik::Table<AdsIdRow> {
public:
    // The first row in file order matching all four; none otherwise.
    const AdsIdRow* findRow(eAdsCom com, eDevice device, eAdsUnit unit, int32_t unitIndex) const;
    // appId of the first row in file order matching network and device; none otherwise.
    std::optional<std::string> getAppId(eAdsCom com, eDevice device) const;
    using varnik::Table<AdsIdRow>::findRow;
};

class ShopTable : public varnik::Table<ShopRow> {};
// rewardGrants resolves the ids of a package here and skips those without a row.
class RewardTable : public varnik::Table<RewardRow> {};
class RewardPackageTable : public varnik::Table<RewardPackageRow> {};
// Row order matters: findAppearingChest takes the first chest that qualifies, so a chest with a
// low threshold placed early can keep later ones from appearing.
class ChestTable : public varnik::Table<ChestRow> {};
class AdsSystemTable : public varnik::Table<AdsSystemRow> {};
class ResultAdProbTable : public varnik::Table<ResultAdProbRow> {};
// A result of 0 from pickCoinValue can mean that no band covers the score or that the band had
// nothing to draw. Call findPool to tell the two apart.
class ResultAdCoinPoolTable : public varnik::Table<ResultAdCoinPoolRow> {
public:
    // The first row in file order that serves `score`; none when no row does.
    const ResultAdCoinPoolRow* findPool(int64_t score) const;
    // pickCoinValue of that row; 0 when no row serves the score.
    int32_t pickCoinValue(int64_t score) const;
};

} // namespace tidalo
