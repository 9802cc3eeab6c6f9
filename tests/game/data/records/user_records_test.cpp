/*
 * Exercises the saved player records (item counts, owned fish, achievements, settings and account
 * info) and the shop that spends coins from them. A test changes a record through its live DB
 * object, then calls stored(), which restarts the databases, loads them from disk and returns the
 * loaded object, so a change that was not saved shows up as a wrong value. The fixture also
 * gathers the item count listener's calls in one shared vector, which lets a test check what was
 * reported as well as what was stored. Settings that live outside the databases are put back by
 * the tests that change them.
 */
#include <cmath>
#include <limits>
#include <tuple>

#include "game/data/records/player_shop.h"
#include "game/data/records/user_info_db.h"
#include "game/data/records/user_item_db.h"
#include "game/data/records/user_player_db.h"
#include "game/data/records/user_setting_db.h"
#include "game/flow/camera/motion_settings.h"
#include "tests/game/data/database/user_db_fixture.h"

using namespace tidalo;

namespace {
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

struct RecordsTest : tidalo::testing::UserDbTest {
    // One entry per listener call, in call order: item id, old count, new count.
    std::vector<std::tuple<int32_t, int32_t, int32_t>> reports;
    void SetUp() override {
        UserDbTest::SetUp();
        // A stock whose cap is the int32 limit, to reach the overflow rule.
        tables->itemRows.push_back({7, kMax, 0});
        firstStart();
        // Installed after firstStart(), so the counts given out by the first start are not in
        // reports.
        UserItemDB::setCountListener(
            [this](int32_t id, int32_t o, int32_t n) { reports.emplace_back(id, o, n); });
    }
    void TearDown() override {
        // The listener captures this, so it must be gone before the fixture is. Clearing it ahead
        // of the base teardown also keeps that teardown from reporting into the vector.
        UserItemDB::setCountListener({});
        UserDbTest::TearDown();
    }
    // Looked up on each call instead of being kept as a pointer, so it follows whatever the helper
    // holds after a restart.
    UserItemDB& items() { return *DBHelper::getDB<UserItemDB>(eDB::Item); }
    UserPlayerDB& players() { return *DBHelper::getDB<UserPlayerDB>(eDB::Player); }
    // What a fresh start would read from disk.
    template <class V> V& stored(eDB key) {
        // The load has to come before the lookup, otherwise the caller would compare against
        // records that have not been read yet.
        restart().loadAllDB();
        return *DBHelper::getDB<V>(key);
    }
};
} // namespace

TEST_F(RecordsTest, ItemCountRules) {
    enum Op { Acquire, Use };
    struct Case {
        const char* name;
        int32_t itemId;
        // Count put in place before the operation. It may lie above the item's maximum, which two
        // of the rules need.
        int32_t held;
        Op op;
        int32_t count;
        int32_t expected;
    };
    // Item 1 has a maximum of 999, so 980 + 50 = 1030 ends at 999. In the overflow cases
    // 2,000,000,000 + 500,000,000 passes the int32 limit of 2,147,483,647: item 7 is still below
    // its cap and goes to it, while item 1 is already far above 999 and keeps its count instead of
    // being cut down. Using -5 of item 7 would give kMax + 4, which is held at kMax.
    const Case cases[] = {
        {"capped at the maximum", 1, 980, Acquire, 50, 999},
        {"plain add", 1, 100, Acquire, 50, 150},
        {"negative acquire floors at 0", 1, 10, Acquire, -50, 0},
        {"use floors at 0", 101, 3, Use, 10, 0},
        {"plain use", 1, 300, Use, 120, 180},
        {"overflow below the cap goes to the cap", 7, 2'000'000'000, Acquire, 500'000'000, kMax},
        {"overflow at or above the cap changes nothing", 1, 2'000'000'000, Acquire, 500'000'000,
         2'000'000'000},
        {"use with a negative count stays in int32", 7, kMax - 1, Use, -5, kMax},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        items().setCount(c.itemId, c.held);
        // Drops anything setCount() reported, so that only the operation under test is compared.
        reports.clear();
        c.op == Acquire ? items().acquire(c.itemId, c.count) : items().use(c.itemId, c.count);
        EXPECT_EQ(items().getCount(c.itemId), c.expected);
        // Only the item 1 overflow case comes here. The other cases expect exactly one report, and
        // it carries the clamped count: 980 plus 50 is reported as 980 to 999, not 1030.
        if (c.expected == c.held && c.op == Acquire && c.count > 0)
            EXPECT_TRUE(reports.empty()) << "no change, no report";
        else
            EXPECT_EQ(reports, (decltype(reports){{c.itemId, c.held, c.expected}}));
    }
    // The last case left item 7 at kMax and nothing here asks for a save, so the reloaded value
    // proves that use() wrote it.
    EXPECT_EQ(stored<UserItemDB>(eDB::Item).getCount(7), kMax) << "every change is saved";
}

TEST_F(RecordsTest, AcquireCreatesAnUnknownItemAndUseIgnoresIt) {
    // Using an item that has no entry must not create one, not even with count 0.
    items().use(55, 1);
    EXPECT_FALSE(items().items().contains(55));
    items().acquire(102, 3);
    // The first start already gave one of item 102, hence 1 + 3 = 4.
    EXPECT_EQ(items().getCount(102), 4);
    items().acquire(55, 3);
    EXPECT_TRUE(items().items().contains(55));
    EXPECT_EQ(items().getCount(55), 3) << "an item without a row has no known maximum to clamp to";
    // A missing row yields a maximum of 0. Acquiring must not take that as a real cap, or the
    // three items just added would be clamped away.
    EXPECT_EQ(items().getMaxCount(55), 0);
    items().setCount(56, 5000);
    EXPECT_EQ(stored<UserItemDB>(eDB::Item).getCount(56), 5000) << "setCount has no cap";
}

TEST_F(RecordsTest, FullAndEnoughQueries) {
    items().setCount(1, 999);
    // A count of 0 asks whether the item is at its maximum now; a positive count asks whether
    // adding it would go past the maximum. So at 998, adding 1 lands exactly on 999 and is not
    // full, while adding 2 is.
    EXPECT_TRUE(items().isFull(1, 0));
    items().setCount(1, 998);
    EXPECT_FALSE(items().isFull(1, 0));
    EXPECT_FALSE(items().isFull(1, 1));
    EXPECT_TRUE(items().isFull(1, 2));
    // The sum 998 plus this count does not fit in int64 either, so a plain addition would overflow
    // before any comparison.
    EXPECT_TRUE(items().isFull(1, std::numeric_limits<int64_t>::max())) << "past int32, whatever the cap";
    EXPECT_FALSE(items().isFull(55, 1)) << "no entry";

    EXPECT_TRUE(items().isEnough(1, 998));
    EXPECT_FALSE(items().isEnough(1, 999));
    // An item without an entry counts as 0 held: too few for 1, enough for 0.
    EXPECT_FALSE(items().isEnough(55, 1));
    EXPECT_TRUE(items().isEnough(55, 0));

    const ItemResult room = items().isFullResult(1, 1);
    EXPECT_FALSE(room.result);
    // Here diff is the room left: 999 - 998 = 1.
    EXPECT_EQ(room.diff, 1);
    const ItemResult shortfall = items().isEnoughResult(101, 5);
    EXPECT_FALSE(shortfall.result);
    // Here diff is the missing amount. Item 101 starts with 2, so asking for 5 lacks 3, and asking
    // for 2 below lacks nothing.
    EXPECT_EQ(shortfall.diff, 3);
    EXPECT_EQ(items().isEnoughResult(101, 2).diff, 0);

    // Ids and counts are matched by position, and one failing pair makes the overall result false.
    // In the second call item 101 needs 9 and has 2, which gives the diff of 7.
    const ItemResults all = items().isEnoughResults({1, 101, 102}, {500, 2, 1});
    EXPECT_TRUE(all.result);
    EXPECT_EQ(all.results.size(), 3u);
    const ItemResults some = items().isEnoughResults({1, 101}, {500, 9});
    EXPECT_FALSE(some.result);
    EXPECT_EQ(some.results.at(101).diff, 7);
    // The same item twice: the later pair's result is the one kept.
    const ItemResults twice = items().isFullResults({101, 101}, {200, 1});
    // Results are keyed by item id, so two pairs for item 101 leave a single entry.
    EXPECT_EQ(twice.results.size(), 1u);
    EXPECT_FALSE(twice.results.at(101).result);
    EXPECT_FALSE(twice.result);
}

TEST_F(RecordsTest, FreshInstallOwnsOnlyTheDefaultFish) {
    EXPECT_EQ(players().curPlayerId(), 1);
    EXPECT_TRUE(players().isAcquired(1));
    EXPECT_FALSE(players().isAcquired(2));
    EXPECT_FALSE(players().isAcquired(99));
    // A fish that is not owned yet already has its first ability row; an unknown fish gives 0.
    EXPECT_EQ(players().getAbilityId(2), 201);
    EXPECT_EQ(players().getAbilityId(99), 0);
    std::vector<int32_t> tracks;
    for (const auto& [id, t] : players().getAchieveTrackEnumerator(2))
        tracks.push_back(id);
    // Compared as a vector, so the order of the tracks counts and not just their presence.
    EXPECT_EQ(tracks, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_TRUE(players().getAchieveTrackEnumerator(99).empty());
    EXPECT_EQ(items().getCount(1), 300);
    EXPECT_FALSE(items().items().contains(3)) << "default count 0 makes no entry";
}

TEST_F(RecordsTest, EquipAcquireAndUpgradeOnlyKnownFish) {
    // Each of these three calls on an unknown id must leave the records as they were.
    players().equip(99);
    players().acquire(99);
    players().upgradeAbility(99);
    EXPECT_EQ(players().curPlayerId(), 1);
    // An unknown fish counts as fully upgraded, meaning there is no next level for it.
    EXPECT_TRUE(players().isMaxAbility(99));

    players().acquire(2);
    players().equip(2);
    // Two upgrades bring fish 1 to row 103, the end of its chain. It does not have to be the
    // equipped fish, which is 2 by now.
    players().upgradeAbility(1);
    players().upgradeAbility(1);
    EXPECT_EQ(players().getAbilityId(1), 103);
    EXPECT_TRUE(players().isMaxAbility(1));
    players().upgradeAbility(1);
    EXPECT_EQ(players().getAbilityId(1), 103) << "nothing past the last row";

    auto& saved = stored<UserPlayerDB>(eDB::Player);
    EXPECT_EQ(saved.curPlayerId(), 2);
    EXPECT_TRUE(saved.isAcquired(2));
    EXPECT_EQ(saved.getAbilityId(1), 103);
}

TEST_F(RecordsTest, AchievementProgressAndRewards) {
    players().setAchieveValue(1, 1, 1200);
    // The lower value must lose against the stored 1200; the increase calls below add up instead,
    // 30 + 20 = 50.
    players().setAchieveValue(1, 1, 900);
    EXPECT_FLOAT_EQ(players().getAchieveTrack(1, 1)->curAchieveValue, 1200) << "best ever";
    players().increaseAchieveValue(1, 2, 30);
    players().increaseAchieveValue(1, 2, 20);
    EXPECT_FLOAT_EQ(players().getAchieveTrack(1, 2)->curAchieveValue, 50) << "lifetime sum";
    // Track 9 and fish 99 do not exist, so both calls have to pass without effect.
    players().setAchieveValue(1, 9, 5);
    players().increaseAchieveValue(99, 1, 5);

    // Steps 300, 600 and 1000 are reached, 1500 is not.
    EXPECT_EQ(players().getCurrentAchieveId(1, 1), 104);
    // The arguments narrow the question: one step, one track, one fish, or with none of them
    // anything at all. An unknown step id such as 999 is simply not collectable.
    EXPECT_TRUE(players().canReward(1, 1, 101));
    EXPECT_FALSE(players().canReward(1, 1, 104));
    EXPECT_FALSE(players().canReward(1, 1, 999));
    EXPECT_TRUE(players().canReward(1, 2, 201));
    EXPECT_FALSE(players().canReward(1, 3));
    EXPECT_FALSE(players().canReward(2));
    EXPECT_TRUE(players().canReward());

    players().reward(1, 1, 101);
    EXPECT_TRUE(players().isRewarded(1, 1, 101));
    EXPECT_FALSE(players().canReward(1, 1, 101));
    // The rate counts collected steps, not reached ones: one of four is 25, although three are
    // reached.
    EXPECT_FLOAT_EQ(players().getAchieveTrackCompleteRate(1, 1), 25);
    EXPECT_FLOAT_EQ(players().getAchieveTrackCompleteRate(1, 9), 0);
    players().reward(1, 1, 102);
    players().reward(1, 1, 103);
    players().reward(1, 2, 201);
    EXPECT_FALSE(players().canReward()) << "every reached step collected";
    EXPECT_EQ(players().getCurrentAchieveId(1, 1), 104);
    // reward() records step 104 although the track stands at 1200 of 1500; the reached check
    // belongs to canReward(). With all four steps collected there is no current one, which reads
    // as 0.
    players().reward(1, 1, 104);
    EXPECT_EQ(players().getCurrentAchieveId(1, 1), 0);

    auto& saved = stored<UserPlayerDB>(eDB::Player);
    EXPECT_FLOAT_EQ(saved.getAchieveTrackCompleteRate(1, 1), 100);
    EXPECT_FLOAT_EQ(saved.getAchieveTrack(1, 2)->curAchieveValue, 50);
}

TEST_F(RecordsTest, ValuesThatAreNotFiniteNeverReachTheFile) {
    players().setAchieveValue(1, 1, 10);
    // Infinity is greater than 10, so a bare best-ever comparison would accept it.
    players().setAchieveValue(1, 1, std::numeric_limits<float>::infinity());
    players().increaseAchieveValue(1, 1, std::nanf(""));
    // The first addition, 0 plus the float maximum, still fits. The second would become infinity
    // and is dropped, which leaves the maximum in place.
    players().increaseAchieveValue(1, 2, std::numeric_limits<float>::max());
    players().increaseAchieveValue(1, 2, std::numeric_limits<float>::max());
    EXPECT_TRUE(logged("not finite"));
    // Emptied so that the next search sees only what the reload logs.
    logs.clear();
    auto& saved = stored<UserPlayerDB>(eDB::Player);
    EXPECT_FALSE(logged("DB load failed"));
    EXPECT_FLOAT_EQ(saved.getAchieveTrack(1, 1)->curAchieveValue, 10);
    EXPECT_FLOAT_EQ(saved.getAchieveTrack(1, 2)->curAchieveValue, std::numeric_limits<float>::max());
}

TEST_F(RecordsTest, BuyingAndUpgradingSpendCoins) {
    EXPECT_FALSE(PlayerShop::canBuy(2)) << "300 coins for a fish of 3000";
    EXPECT_FALSE(PlayerShop::buy(2));
    EXPECT_FALSE(PlayerShop::canBuy(1)) << "already owned";
    EXPECT_FALSE(PlayerShop::canBuy(99));
    items().setCount(1, 3100);
    ASSERT_TRUE(PlayerShop::buy(2));
    // 3100 - 3000 = 100; the upgrade further down takes 1000 - 600 = 400.
    EXPECT_EQ(items().getCount(1), 100);
    EXPECT_TRUE(players().isAcquired(2));

    EXPECT_FALSE(PlayerShop::canUpgrade(2)) << "100 coins for an upgrade of 600";
    items().setCount(1, 1000);
    ASSERT_TRUE(PlayerShop::upgrade(2));
    EXPECT_EQ(items().getCount(1), 400);
    EXPECT_EQ(players().getAbilityId(2), 202);
    // The refusal must come before any payment, so the 400 coins stay.
    EXPECT_FALSE(PlayerShop::upgrade(2)) << "last level";
    EXPECT_EQ(items().getCount(1), 400);

    auto& saved = stored<UserItemDB>(eDB::Item);
    EXPECT_EQ(saved.getCount(1), 400);
    // stored() has already reloaded every database, so a plain lookup reads the saved fish; a
    // second restart is not needed.
    EXPECT_EQ(DBHelper::getDB<UserPlayerDB>(eDB::Player)->getAbilityId(2), 202);
}

TEST_F(RecordsTest, SettingsAndInfoSaveEveryChange) {
    auto* settings = DBHelper::getDB<UserSettingDB>(eDB::Setting);
    settings->setActiveBgm(false);
    settings->setActiveVibration(false);
    settings->setReduceMotion(true);
    EXPECT_TRUE(MotionSettings::reduced()) << "the camera and the scenery hear of it at once";
    settings->setLanguage(eLanguage::Jp);
    DBHelper::getDB<UserInfoDB>(eDB::Info)->setAskReview(true);
    // Moves the current language away from the saved Jp, so that finding Jp again after the reload
    // can only come from the load.
    GameSettings::get().app.setLanguage(eLanguage::En);

    auto& saved = stored<UserSettingDB>(eDB::Setting);
    EXPECT_FALSE(saved.isActiveBgm());
    // Never touched above, so it shows that switching the music off leaves the sound effects on.
    EXPECT_TRUE(saved.isActiveSE());
    EXPECT_FALSE(saved.isActiveVibration());
    EXPECT_TRUE(saved.isReduceMotion());
    EXPECT_EQ(saved.language(), eLanguage::Jp);
    EXPECT_EQ(GameSettings::get().app.language, eLanguage::Jp)
        << "a loaded setting sets the current language";
    EXPECT_TRUE(DBHelper::getDB<UserInfoDB>(eDB::Info)->isAskReview());
    MotionSettings::setReduced(false); // for the tests after this one
    GameSettings::reload();
}

TEST_F(RecordsTest, NewSettingsStartInTheProjectLanguage) {
    GameSettings::get().app.setLanguage(eLanguage::Fr);
    // Built directly, without a load, so the language can only come from the app settings.
    EXPECT_EQ(UserSettingDB().language(), eLanguage::Fr);
    GameSettings::reload();
}

TEST_F(RecordsTest, RestoreDataOnlyEverSwitchesNoAdsOn) {
    auto* info = DBHelper::getDB<UserInfoDB>(eDB::Info);
    std::shared_ptr<RestoreDataBaseData> entry;
    // The entry goes in empty, and the call has to create the right kind of object in it.
    info->modifyRestoreData(entry);
    // Shares ownership with entry, so the flag set through restored is seen by the calls that take
    // entry.
    auto restored = std::dynamic_pointer_cast<RestoreInfoDBData>(entry);
    ASSERT_TRUE(restored);
    EXPECT_FALSE(restored->isNoAds);
    restored->isNoAds = true;
    // The record's own flag is still off at this point; copying it over would turn the entry's
    // true back to false.
    info->modifyRestoreData(entry);
    EXPECT_TRUE(restored->isNoAds) << "an off flag never clears a stored purchase";
    info->setRestoreData(entry);
    EXPECT_TRUE(info->isNoAds());
}
