/*
 * Draws values from economy rows, looks rows up, and expands a reward into the grants it gives.
 * rewardGrants builds the list through GrantWriter, and grantReward then passes the finished list
 * to the receiver's callbacks, so user data is changed by the callbacks and not here. Track
 * lookups depend on an index that loadDone builds, so it must run before getTrackRows.
 */
#include "game/data/economy/economy_tables.h"

#include "game/data/economy/economy_rules.h"
#include "game/data/economy/probability_helper.h"
#include "game/data/economy/system_random.h"

namespace tidalo {

int32_t RewardRow::getRandCount() const {
    return SystemRandom::rangeInclusive(m_minCount, m_maxCount);
}

int32_t ChestRow::getRandCount() const {
    return SystemRandom::rangeInclusive(m_minCount, m_maxCount);
}

int32_t ResultAdCoinPoolRow::pickCoinValue() const {
    // One selector per thread, refilled: a pick at every result screen makes no list.
    thread_local ProbabilityHelper::Selector selector;
    // The selector outlives the call, so entries of the previous pick must go first.
    selector.clear();
    // Stops at the shorter list: three values with two probabilities give two entries, and the
    // third value cannot be picked.
    const size_t n = std::min(m_coinValues.size(), m_coinProbabilitys.size());
    for (size_t i = 0; i < n; ++i)
        selector.add(m_coinValues[i], m_coinProbabilitys[i]);
    return selector.selectId(true);
}

void AchieveTable::loadDone() {
    // A reload would otherwise keep pointers to the old rows beside the new ones. The index holds
    // plain pointers, so rows must stay in place until the next loadDone.
    m_rowByTrack.clear();
    forEach([this](int32_t, const AchieveRow& row) { m_rowByTrack[row.achieveTrackId()].push_back(&row); });
}

const std::vector<const AchieveRow*>& AchieveTable::getTrackRows(int32_t trackId) const {
    // A shared empty list lets the method return a reference for an unknown track without adding
    // an entry to the map.
    static const std::vector<const AchieveRow*> none;
    auto it = m_rowByTrack.find(trackId);
    return it == m_rowByTrack.end() ? none : it->second;
}

int32_t AchieveTrackTable::getTrackId(eAchieve type) const {
    const AchieveTrackRow* row =
        findRow([type](const AchieveTrackRow& r) { return r.achieveType() == type; });
    return row ? row->id() : 0;
}

const AdsIdRow* AdsIdTable::findRow(eAdsCom com, eDevice device, eAdsUnit unit, int32_t unitIndex) const {
    return findRow([&](const AdsIdRow& r) {
        return r.com() == com && r.device() == device && r.unit() == unit && r.unitIndex() == unitIndex;
    });
}

// Unit and index are not compared, so a row for another ad unit of the same pair can supply the
// id. An absent row gives nullopt, which differs from an empty id.
std::optional<std::string> AdsIdTable::getAppId(eAdsCom com, eDevice device) const {
    const AdsIdRow* row = findRow([&](const AdsIdRow& r) { return r.com() == com && r.device() == device; });
    if (!row) return std::nullopt;
    return row->appId();
}

const ResultAdCoinPoolRow* ResultAdCoinPoolTable::findPool(int64_t score) const {
    return findRow([score](const ResultAdCoinPoolRow& r) { return r.serves(score); });
}

// 0 stands both for a score that no pool serves and for a pool where nothing was picked.
int32_t ResultAdCoinPoolTable::pickCoinValue(int64_t score) const {
    const ResultAdCoinPoolRow* row = findPool(score);
    return row ? row->pickCoinValue() : 0;
}

namespace {
// Grants are written over the list's existing entries first, so a list kept by its caller keeps
// the room of its entries' texts.
class GrantWriter {
public:
    explicit GrantWriter(std::vector<RewardGrant>& out) : m_out(out) {}
    // Drops entries left from an earlier use: a list of five rewritten with two grants shrinks to
    // two. Because this runs on each return of rewardGrants, a reward that gives nothing leaves
    // the list empty.
    ~GrantWriter() { m_out.resize(m_used); }
    // False means nothing was written. A package gets false too, so one nested inside another
    // package is skipped rather than expanded.
    bool addSimple(const RewardRow& r) {
        switch (r.rewardType()) {
        case eRewardType::Coin:
        case eRewardType::Item:
            put(RewardGrant::eKind::Item, r.id(), r.itemLinkId(), r.maxCount(), r.spriteName());
            return true;
        case eRewardType::NoAds:
            put(RewardGrant::eKind::NoAds, r.id(), 0, 1, kNoAdsIconSprite);
            return true;
        default:
            return false;
        }
    }

private:
    // Sets each field, because the entry may still hold an older grant.
    void put(RewardGrant::eKind kind, int32_t rewardId, int32_t itemId, int32_t count,
             std::string_view sprite) {
        // Grow before taking the reference, since growth can move the entries.
        if (m_used == m_out.size()) m_out.emplace_back();
        RewardGrant& g = m_out[m_used++];
        g.kind = kind;
        g.rewardId = rewardId;
        g.itemId = itemId;
        g.count = count;
        g.spriteName.assign(sprite);
    }
    std::vector<RewardGrant>& m_out;
    size_t m_used = 0;
};
} // namespace

void rewardGrants(const RewardRow& reward, const RewardTable* rewards, const RewardPackageTable* packages,
                  std::vector<RewardGrant>& out) {
    GrantWriter writer(out);
    if (writer.addSimple(reward)) return;
    if (reward.rewardType() != eRewardType::Package || !rewards || !packages) return;
    const RewardPackageRow* package = packages->getRow(reward.rewardPackageLinkId());
    if (!package) return;
    for (int32_t id : package->getPackageEnumerator()) {
        // Ids without a reward row are passed over and the rest of the package still counts.
        if (const RewardRow* r = rewards->getRow(id)) writer.addSimple(*r);
    }
}

std::vector<RewardGrant> rewardGrants(const RewardRow& reward, const RewardTable* rewards,
                                      const RewardPackageTable* packages) {
    std::vector<RewardGrant> out;
    // The writer lives inside this call, so the list is already trimmed when it is returned.
    rewardGrants(reward, rewards, packages, out);
    return out;
}

void grantReward(const RewardRow& reward, const RewardTable* rewards, const RewardPackageTable* packages,
                 const RewardReceiver& receiver, std::vector<RewardGrant>& grants) {
    // The list is complete before the first callback. Callbacks must not change `grants`, which
    // the loop is walking.
    rewardGrants(reward, rewards, packages, grants);
    for (const RewardGrant& g : grants) {
        if (g.kind == RewardGrant::eKind::Item) {
            // An unset callback skips the effect, but the entry stays in the list for the toast.
            if (receiver.acquireItem) receiver.acquireItem(g.itemId, g.count);
        } else if (receiver.setNoAds) {
            receiver.setNoAds();
        }
    }
}

std::vector<RewardGrant> grantReward(const RewardRow& reward, const RewardTable* rewards,
                                     const RewardPackageTable* packages, const RewardReceiver& receiver) {
    std::vector<RewardGrant> grants;
    grantReward(reward, rewards, packages, receiver, grants);
    return grants;
}

const ChestRow* findAppearingChest(const ChestTable& chests,
                                   const std::function<bool(int32_t chestId)>& isCoolingDown,
                                   int64_t playsSinceLastChest, int64_t previousScore) {
    return chests.findRow([&](const ChestRow& c) {
        // An empty isCoolingDown function means no chest is held back.
        if (isCoolingDown && isCoolingDown(c.id())) return false;
        // Types other than PlayCount use the previous score. The limit itself counts: with a
        // typeValue of 5, five plays qualify and four do not.
        const int64_t counter = c.type() == eChest::PlayCount ? playsSinceLastChest : previousScore;
        return counter >= c.typeValue();
    });
}

} // namespace tidalo
