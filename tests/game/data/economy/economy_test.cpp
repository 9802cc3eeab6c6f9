/*
 * Exercises the economy code: random ranges, weighted picks, table lookups, reward granting and
 * the choice of a chest. Tables are small JSON texts inside the tests, loaded through tableFrom(),
 * which reports a text that does not load. The fixture seeds both random sources before each test,
 * so the checks on frequencies see the same draws in every run. Several lookup tests list rows out
 * of id order, so code that sorted by id would fail them.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/data/random.h"
#include "game/data/economy/economy_rules.h"
#include "game/data/economy/economy_tables.h"
#include "game/data/economy/probability_helper.h"
#include "game/data/economy/system_random.h"

namespace tidalo {
namespace {

template <class T> T tableFrom(const std::string& json) {
    T t;
    t.loadFromText(json, "Table/Fixture", "", "");
    // ASSERT macros need a function returning void, so a load error is reported here and the table
    // is returned all the same.
    EXPECT_TRUE(t.loadError().empty()) << t.loadError();
    return t;
}

class EconomyTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The two generators are seeded separately; leaving one out would let its draws change
        // from run to run.
        SystemRandom::setSeed(20240601);
        varnik::Random::setSeed(777);
    }
    // Drops the seed so that later tests do not inherit this sequence.
    void TearDown() override { SystemRandom::reset(); }
};

// --- SystemRandom ---

TEST_F(EconomyTest, SystemRandomRangeExcludesTheMaximum) {
    std::set<int32_t> seen;
    // With four possible values, 2000 draws make it practically impossible to miss one, so the
    // exact set can be compared.
    for (int i = 0; i < 2000; ++i) {
        const int32_t v = SystemRandom::range(3, 7);
        EXPECT_GE(v, 3);
        EXPECT_LT(v, 7);
        seen.insert(v);
    }
    EXPECT_EQ(seen, (std::set<int32_t>{3, 4, 5, 6}));
    // An empty or reversed range gives the minimum and does not fail.
    EXPECT_EQ(SystemRandom::range(5, 5), 5);
    EXPECT_EQ(SystemRandom::range(5, 2), 5);
    EXPECT_EQ(SystemRandom::range(INT32_MIN, INT32_MIN + 1), INT32_MIN);
    // An inclusive range ending at the largest int32 must not add 1 to it in 32 bits, which would
    // overflow.
    EXPECT_EQ(SystemRandom::rangeInclusive(INT32_MAX, INT32_MAX), INT32_MAX);
}

TEST_F(EconomyTest, SystemRandomFloatRangeWorksInMillionths) {
    for (int i = 0; i < 2000; ++i) {
        // The range is only about three millionths wide, so a draw that rounded upwards would soon
        // hit the excluded maximum.
        const float v = SystemRandom::range(0.5f, 0.500003f);
        EXPECT_GE(v, 0.5f);
        EXPECT_LT(v, 0.500003f);
    }
    EXPECT_FLOAT_EQ(SystemRandom::range(0.25f, 0.25f), 0.25f);
    EXPECT_FLOAT_EQ(SystemRandom::range(1.0000001f, 1.0000009f), 1.0f); // bounds truncate to the same integer
}

TEST_F(EconomyTest, SystemRandomIsReproducibleFromASeed) {
    // Setting the same seed again must restart the sequence from its beginning.
    SystemRandom::setSeed(42);
    std::vector<int32_t> a, b;
    for (int i = 0; i < 20; ++i)
        a.push_back(SystemRandom::range(0, 1000000));
    SystemRandom::setSeed(42);
    for (int i = 0; i < 20; ++i)
        b.push_back(SystemRandom::range(0, 1000000));
    EXPECT_EQ(a, b);
    SystemRandom::reset();
    EXPECT_NE(SystemRandom::clockSeed(), 0u);
    (void)SystemRandom::range(0, 10); // seeds itself from the clock
}

// --- counts ---

TEST_F(EconomyTest, AChestFromTwoToFiveGivesTwoToFiveNeverSix) {
    const auto chests = tableFrom<ChestTable>(
        R"([{"id":1,"itemLinkId":1,"minCount":2,"maxCount":5,"type":"PlayCount","typeValue":4,"coolTime":300}])");
    std::map<int32_t, int> counts;
    for (int i = 0; i < 4000; ++i)
        counts[chests.getRow(1)->getRandCount()]++;
    // Checked before the loop below, because counts[v] would add any missing value to the map.
    EXPECT_EQ(counts.size(), 4u);
    for (int32_t v : {2, 3, 4, 5}) {
        // Each of the four values is expected 1000 times in 4000 draws. The standard deviation is
        // about 27, so a margin of 150 leaves chance hardly any room while a skewed range would
        // show.
        EXPECT_GT(counts[v], 850) << v;
        EXPECT_LT(counts[v], 1150) << v;
    }
    EXPECT_EQ(counts.count(6), 0u);
    EXPECT_EQ(counts.count(1), 0u);
}

TEST_F(EconomyTest, RewardRandomCountIsInclusive) {
    // Row 1 has equal bounds and must always give 7; row 2 has to produce both of its ends, 0 and
    // 1.
    const auto rewards = tableFrom<RewardTable>(
        R"([{"id":1,"rewardType":2,"minCount":7,"maxCount":7},{"id":2,"rewardType":2,"minCount":0,"maxCount":1}])");
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(rewards.getRow(1)->getRandCount(), 7);
    std::set<int32_t> seen;
    for (int i = 0; i < 200; ++i)
        seen.insert(rewards.getRow(2)->getRandCount());
    EXPECT_EQ(seen, (std::set<int32_t>{0, 1}));
}

// --- weighted picks ---

TEST_F(EconomyTest, SelectorPicksInProportionToTheWeights) {
    // The weights add up to 4, so id 30 gets 2/4 of the picks and the other two 1/4 each.
    ProbabilityHelper::Selector selector;
    selector.add(10, 1);
    selector.add(20, 1);
    selector.add(30, 2);
    std::map<int32_t, int> counts;
    const int n = 20000;
    for (int i = 0; i < n; ++i)
        counts[selector.selectId(true)]++;
    // Passing true leaves the entries in place, so all three remain after 20000 picks.
    EXPECT_EQ(selector.size(), 3u);
    // 0 is what an empty selector gives, so it must not turn up here.
    EXPECT_EQ(counts.count(0), 0u);
    EXPECT_NEAR(counts[30] / double(n), 0.5, 0.02);
    EXPECT_NEAR(counts[10] / double(n), 0.25, 0.02);
    EXPECT_NEAR(counts[20] / double(n), 0.25, 0.02);
}

TEST_F(EconomyTest, SelectorWithoutOverlapRemovesThePick) {
    ProbabilityHelper::Selector selector;
    selector.add(1, 1);
    selector.add(2, 3);
    selector.add(3, 5);
    std::set<int32_t> picked;
    // Three picks with removal empty the selector whatever the weights are, so the set holds each
    // id once.
    for (int i = 0; i < 3; ++i)
        picked.insert(selector.selectId(false));
    EXPECT_EQ(picked, (std::set<int32_t>{1, 2, 3}));
    EXPECT_TRUE(selector.empty());
    // Nothing is left to pick, which is answered with 0 and not with an error.
    EXPECT_EQ(selector.selectId(false), 0);
}

TEST_F(EconomyTest, SelectorNeverPicksAZeroWeightAfterTheFirstPlace) {
    ProbabilityHelper::Selector selector;
    selector.add(1, 0);
    selector.add(2, 1);
    int zeros = 0;
    for (int i = 0; i < 2000; ++i)
        zeros += selector.selectId(true) == 1;
    EXPECT_LT(zeros, 10); // only when r is exactly 0 and the empty entry was shuffled first
}

TEST_F(EconomyTest, IsInComparesWithAFloatRandom) {
    int hits = 0;
    for (int i = 0; i < 10000; ++i)
        hits += ProbabilityHelper::isIn(0.3f);
    EXPECT_NEAR(hits / 10000.0, 0.3, 0.02);
    // The two ends of the scale: a chance of 1 has to hit every time and a negative one never.
    for (int i = 0; i < 100; ++i) {
        EXPECT_TRUE(ProbabilityHelper::isIn(1.0f));
        EXPECT_FALSE(ProbabilityHelper::isIn(-0.1f));
    }
}

TEST_F(EconomyTest, ACoinPoolWithWeightsOneOneTwoPicksTheThirdAboutHalfTheTime) {
    const auto pools = tableFrom<ResultAdCoinPoolTable>(
        R"([{"id":1,"minScore":0,"maxScore":999,"coinValues":[30,40,50],"coinProbabilitys":[1,1,2]},
            {"id":2,"minScore":1000,"maxScore":1999,"coinValues":[100],"coinProbabilitys":[1]},
            {"id":3,"minScore":500,"maxScore":5000,"coinValues":[7],"coinProbabilitys":[1]}])");
    std::map<int32_t, int> counts;
    // A score of 250 falls into pool 1 alone. Its weights 1, 1 and 2 give the value 50 a share of
    // 2/4.
    for (int i = 0; i < 20000; ++i)
        counts[pools.pickCoinValue(250)]++;
    EXPECT_NEAR(counts[50] / 20000.0, 0.5, 0.02);
    EXPECT_EQ(counts[0], 0);
    EXPECT_EQ(pools.findPool(999)->id(), 1); // bounds included; file order wins over row 3
    // Row 3 also covers 1000, but row 2 stands before it in the file.
    EXPECT_EQ(pools.findPool(1000)->id(), 2);
    // Beyond row 2's 1999, so only the wide row 3 is left.
    EXPECT_EQ(pools.findPool(2500)->id(), 3);
    EXPECT_EQ(pools.findPool(-1), nullptr);
    EXPECT_EQ(pools.pickCoinValue(9999), 0); // no row serves it
    EXPECT_EQ(pools.pickCoinValue(1500), 100);
}

// --- achievements ---

TEST_F(EconomyTest, StepsAreGroupedByTrackInFileOrderNotById) {
    const auto steps = tableFrom<AchieveTable>(
        R"([{"id":30,"achieveTrackId":2,"achieveArg":50},{"id":10,"achieveTrackId":1,"achieveArg":300},
            {"id":5,"achieveTrackId":2,"achieveArg":150},{"id":20,"achieveTrackId":1,"achieveArg":600},
            {"id":1,"achieveTrackId":1,"achieveArg":1000}])");
    ASSERT_EQ(steps.rowByTrack().size(), 2u);
    std::vector<int32_t> track1, track2;
    for (const AchieveRow* r : steps.getTrackRows(1))
        track1.push_back(r->id());
    for (const AchieveRow* r : steps.rowByTrack().at(2))
        track2.push_back(r->id());
    // Ids 10, 20 and 1 as they stand in the file; sorting by id would put 1 first.
    EXPECT_EQ(track1, (std::vector<int32_t>{10, 20, 1}));
    EXPECT_EQ(track2, (std::vector<int32_t>{30, 5}));
    // A track without steps gives an empty list, so callers can loop over it without a check.
    EXPECT_TRUE(steps.getTrackRows(3).empty());
    // The bound is included: 300 reaches the step and 299 does not.
    EXPECT_TRUE(steps.getRow(10)->isReached(300));
    EXPECT_FALSE(steps.getRow(10)->isReached(299));
}

TEST_F(EconomyTest, GetTrackIdGivesTheFirstTrackOfAType) {
    const auto tracks = tableFrom<AchieveTrackTable>(
        R"([{"id":7,"achieveType":"GemAchieved"},{"id":3,"achieveType":0},{"id":9,"achieveType":1}])");
    // The type may be written as a name or as a number in the table. Row 7 comes first in the file
    // and is found although row 3 has a lower id.
    EXPECT_EQ(tracks.getTrackId(eAchieve::GemAchieved), 7);
    EXPECT_EQ(tracks.getTrackId(eAchieve::DistanceAchieved), 3);
    // No row has this type, and 0 stands for no track.
    EXPECT_EQ(tracks.getTrackId(eAchieve::ScoreAchieved), 0);
}

// --- ad ids ---

TEST_F(EconomyTest, AdIdLookupsTakeTheFirstMatchInFileOrder) {
    const auto ids = tableFrom<AdsIdTable>(
        R"([{"id":4,"com":1,"device":1,"unit":2,"unitIndex":0,"appId":"app-a","unitId":"inter-0"},
            {"id":2,"com":"AdMob","device":"Android","unit":"Reward","unitIndex":0,"appId":"app-b","unitId":"reward-0"},
            {"id":3,"com":1,"device":1,"unit":2,"unitIndex":1,"appId":"app-c","unitId":"inter-1"},
            {"id":1,"com":1,"device":2,"unit":2,"unitIndex":0,"appId":"app-ios","unitId":"inter-ios"}])");
    // All four values have to match: this row differs from the first one only in its unitIndex.
    const AdsIdRow* r = ids.findRow(eAdsCom::AdMob, eDevice::Android, eAdsUnit::Interstitial, 1);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->unitId(), "inter-1");
    EXPECT_EQ(ids.findRow(eAdsCom::AdMob, eDevice::Android, eAdsUnit::Reward, 0)->id(), 2);
    EXPECT_EQ(ids.findRow(eAdsCom::AdMob, eDevice::IOS, eAdsUnit::Reward, 0), nullptr);
    EXPECT_EQ(ids.findRow(eAdsCom::AppLovin, eDevice::Android, eAdsUnit::Interstitial, 0), nullptr);
    // The app id depends on company and device alone. Three Android rows match with different app
    // ids, and the first in the file decides.
    EXPECT_EQ(ids.getAppId(eAdsCom::AdMob, eDevice::Android), "app-a");
    EXPECT_EQ(ids.getAppId(eAdsCom::AdMob, eDevice::IOS), "app-ios");
    // No row matches, so there is no value at all.
    EXPECT_FALSE(ids.getAppId(eAdsCom::Facebook, eDevice::Android));
}

// --- reward granting ---

const char* kRewards = R"([
    {"id":1,"rewardType":"NoAds","spriteName":"icon_noads"},
    {"id":2,"rewardType":"Coin","minCount":100,"maxCount":200,"itemLinkId":1,"spriteName":"icon_coin"},
    {"id":3,"rewardType":"Item","maxCount":5,"itemLinkId":101,"spriteName":"icon_shield"},
    {"id":4,"rewardType":"Item","maxCount":5,"itemLinkId":102,"spriteName":"icon_rocket"},
    {"id":5,"rewardType":"Package","rewardPackageLinkId":1,"spriteName":"icon_package"},
    {"id":6,"rewardType":"None"},
    {"id":7,"rewardType":"Package","rewardPackageLinkId":2},
    {"id":8,"rewardType":"Package","rewardPackageLinkId":99}])";
const char* kPackages = R"([{"id":1,"rewardIds":[1,3,4]},{"id":2,"rewardIds":[6,5,42,2]}])";

TEST_F(EconomyTest, APackageWithNoAdsAndTwoItemsGrantsAllThreeInOneToast) {
    const auto rewards = tableFrom<RewardTable>(kRewards);
    const auto packages = tableFrom<RewardPackageTable>(kPackages);
    std::vector<std::pair<int32_t, int32_t>> acquired;
    int noAds = 0;
    // Granting both returns the list for display and calls back for each entry: once per item with
    // its count, and once for the removal of ads.
    const auto grants = grantReward(
        *rewards.getRow(5), &rewards, &packages,
        {[&](int32_t item, int32_t count) { acquired.emplace_back(item, count); }, [&] { ++noAds; }});
    ASSERT_EQ(grants.size(), 3u);
    EXPECT_EQ(grants[0].kind, RewardGrant::eKind::NoAds);
    EXPECT_EQ(grants[0].count, 1);
    EXPECT_EQ(grants[0].spriteName, "icon_noads");
    EXPECT_EQ(grants[1].itemId, 101);
    EXPECT_EQ(grants[1].count, 5);
    EXPECT_EQ(grants[1].spriteName, "icon_shield");
    EXPECT_EQ(grants[2].itemId, 102);
    EXPECT_EQ(noAds, 1);
    // The items arrive in the order of the package, each with its maxCount of 5.
    EXPECT_EQ(acquired, (std::vector<std::pair<int32_t, int32_t>>{{101, 5}, {102, 5}}));
}

TEST_F(EconomyTest, CoinAndItemRewardsGrantMaxCount) {
    const auto rewards = tableFrom<RewardTable>(kRewards);
    const auto grants = rewardGrants(*rewards.getRow(2), &rewards, nullptr);
    ASSERT_EQ(grants.size(), 1u);
    EXPECT_EQ(grants[0].kind, RewardGrant::eKind::Item);
    EXPECT_EQ(grants[0].itemId, 1);
    // The row allows 100 to 200, but the grant is the fixed maximum and not a random count.
    EXPECT_EQ(grants[0].count, 200);
    EXPECT_EQ(grants[0].spriteName, "icon_coin");
    // A reward that is not a package needs neither table, so null is accepted for both.
    const auto noAds = rewardGrants(*rewards.getRow(1), nullptr, nullptr);
    ASSERT_EQ(noAds.size(), 1u);
    EXPECT_EQ(noAds[0].kind, RewardGrant::eKind::NoAds);
}

TEST_F(EconomyTest, NoneNestedPackagesAndMissingRowsGrantNothing) {
    const auto rewards = tableFrom<RewardTable>(kRewards);
    const auto packages = tableFrom<RewardPackageTable>(kPackages);
    EXPECT_TRUE(rewardGrants(*rewards.getRow(6), &rewards, &packages).empty());
    EXPECT_TRUE(rewardGrants(*rewards.getRow(8), &rewards, &packages).empty()); // no package row
    // A package cannot be resolved without its tables and grants nothing.
    EXPECT_TRUE(rewardGrants(*rewards.getRow(5), nullptr, nullptr).empty());
    // Package 2: None skipped, a nested package skipped, a missing reward skipped, the coin granted.
    const auto grants = rewardGrants(*rewards.getRow(7), &rewards, &packages);
    ASSERT_EQ(grants.size(), 1u);
    EXPECT_EQ(grants[0].rewardId, 2);
    // The row itself still lists all four ids; the skipping happens while granting.
    EXPECT_EQ(packages.getRow(2)->getPackageEnumerator(), (std::vector<int32_t>{6, 5, 42, 2}));
}

TEST_F(EconomyTest, AKeptGrantListIsWrittenOverWithNothingLeftFromTheLastGrant) {
    const auto rewards = tableFrom<RewardTable>(kRewards);
    const auto packages = tableFrom<RewardPackageTable>(kPackages);
    std::vector<RewardGrant> kept;
    rewardGrants(*rewards.getRow(5), &rewards, &packages, kept); // three grants
    ASSERT_EQ(kept.size(), 3u);
    rewardGrants(*rewards.getRow(2), &rewards, &packages, kept); // one over three
    // The list has to shrink from three entries to one, and the entry that stays must have its
    // kind, id and sprite replaced.
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].kind, RewardGrant::eKind::Item);
    EXPECT_EQ(kept[0].rewardId, 2);
    EXPECT_EQ(kept[0].spriteName, "icon_coin");
    rewardGrants(*rewards.getRow(6), &rewards, &packages, kept); // None
    // A reward without grants must still clear the list, or the coin from the previous call would
    // be shown again.
    EXPECT_TRUE(kept.empty());
    rewardGrants(*rewards.getRow(5), &rewards, &packages, kept);
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[2].spriteName, "icon_rocket");
}

// --- chests ---

TEST_F(EconomyTest, TheFirstQualifyingChestInFileOrderAppears) {
    const auto chests = tableFrom<ChestTable>(
        R"([{"id":2,"type":"TotalScore","typeValue":3000,"coolTime":1800},
            {"id":1,"type":"PlayCount","typeValue":4,"coolTime":300},
            {"id":3,"type":"PlayCount","typeValue":8,"coolTime":600}])");
    // The predicate returns true for chests that must be passed over; this one lets every chest
    // take part. The two numbers after it are the play count and the total score.
    auto none = [](int32_t) { return false; };
    // 3 plays miss the 4 of chest 1, and a score of 100 misses the 3000 of chest 2.
    EXPECT_EQ(findAppearingChest(chests, none, 3, 100), nullptr);
    EXPECT_EQ(findAppearingChest(chests, none, 4, 100)->id(), 1);
    // All three chests qualify, and chest 2 wins because it is first in the file, not because of
    // its id.
    EXPECT_EQ(findAppearingChest(chests, none, 9, 3000)->id(), 2);
    EXPECT_EQ(findAppearingChest(
                  chests, [](int32_t id) { return id == 1 || id == 2; }, 9, 3000)
                  ->id(),
              3);
    // Chest 1 would qualify with 5 plays but is passed over, chest 3 needs 8 plays and chest 2
    // needs score, so none appears.
    EXPECT_EQ(findAppearingChest(
                  chests, [](int32_t id) { return id == 1; }, 5, 0),
              nullptr);
}

} // namespace
} // namespace tidalo
