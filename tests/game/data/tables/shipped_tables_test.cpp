// The shipped tables: every source validates, every packed file decrypts with the settings key
// and loads rows, and the links between tables point at rows that exist.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/resources.h"
#include "game/data/tables/game_table_manager.h"
#include "game/flow/settings.h"
#include "tests/support/temp_folder.h"

namespace tidalo {
namespace {

// Loads the real tables once for the whole suite, so its tests may only read them.
class ShippedTables : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Remembered because the resource root is shared with other suites in the same process.
        s_previousRoot = engine::Resources::root();
        engine::Resources::setRoot(TIDALO_RESOURCES_DIR);
        // The order matters: the root decides where the settings are read from, and the settings
        // hold the key that the table load needs. The reset drops any tables loaded earlier from
        // another root.
        AESSettings::reload();
        GameTableManager::resetInstance();
        GameTableManager::instance().loadAllSync();
    }
    static void TearDownTestSuite() {
        // Without this, a later suite would still see the shipped tables after the root has moved
        // back.
        GameTableManager::resetInstance();
        engine::Resources::setRoot(s_previousRoot);
    }
    static GameTableManager& m() { return GameTableManager::instance(); }
    static inline std::filesystem::path s_previousRoot;
};

using testsupport::readFile;

// Does not use the fixture: it reads the JSON in the source tree and needs neither a key nor a
// loaded manager.
TEST(ShippedTableSources, EverySourceValidatesAgainstItsRowClass) {
    const std::filesystem::path dir = std::filesystem::path(TIDALO_SOURCE_DIR) / "resources" / "Table";
    int checked = 0;
    for (const GameTableInfo& info : gameTables()) {
        const auto file = dir / (std::string(info.className) + ".json");
        // Ends the test at the first absent file, since validating its text would only add a
        // confusing second failure.
        ASSERT_TRUE(std::filesystem::exists(file)) << file;
        EXPECT_EQ(info.validate(readFile(file)), "") << file;
        ++checked;
    }
    // Guards against a loop that passes because the list shrank. Adding a table means raising this
    // number and the one in AreEncryptedAndAllLoad.
    EXPECT_EQ(checked, 19);
    const auto strings = dir / "StringTable.json";
    // The string table is allowed to be absent from the sources and has a validator of its own.
    if (std::filesystem::exists(strings)) {
        EXPECT_EQ(validateStringTableText(readFile(strings)), "");
    }
}

TEST_F(ShippedTables, AreEncryptedAndAllLoad) {
    ASSERT_FALSE(AESSettings::get().table().key.empty());
    for (const GameTableInfo& info : gameTables()) {
        const auto text = engine::Resources::loadText(info.path);
        ASSERT_TRUE(text) << info.path;
        // A source table is a JSON array and begins with a bracket, a character that base64 never
        // produces.
        EXPECT_NE(text->front(), '[') << info.path << " is not encrypted";
        EXPECT_GT(m().getRowCount(static_cast<int>(info.key)), 0) << info.path;
    }
    EXPECT_EQ(m().tableCount(), 19);
}

TEST_F(ShippedTables, ConfigHasEveryReadValue) {
    for (eCommon id : {eCommon::VersionCheckCount, eCommon::DefaultPlayerId, eCommon::ReviveCost,
                       eCommon::MainBgmResId, eCommon::PlayBgmResId, eCommon::DefaultDayEvaluate})
        EXPECT_NE(m().getConfigRow(id), nullptr) << static_cast<int>(id);
    // These config values are ids of rows in other tables, so it is not enough that the config row
    // itself exists.
    EXPECT_NE(m().playerTable()->getRow(m().getConfigIntValue(eCommon::DefaultPlayerId)), nullptr);
    EXPECT_NE(m().resourceTable()->getRow(m().getConfigIntValue(eCommon::MainBgmResId)), nullptr);
    EXPECT_NE(m().resourceTable()->getRow(m().getConfigIntValue(eCommon::PlayBgmResId)), nullptr);
}

TEST_F(ShippedTables, FishLinkToFieldsAbilitiesAndResources) {
    m().playerTable()->forEach([&](int32_t id, const PlayerRow& p) {
        EXPECT_TRUE(m().playableFieldTable()->existRow(p.startFieldLinkId())) << "fish " << id;
        EXPECT_TRUE(m().resourceTable()->existRow(p.resId())) << "fish " << id;
        EXPECT_TRUE(m().resourceTable()->existRow(p.uiResId())) << "fish " << id;
        // The ability chain ends and never loops.
        std::set<int32_t> seen;
        const PlayerAbilityRow* a = m().getAbilityRow(p.startAbilityLinkId());
        EXPECT_NE(a, nullptr) << "fish " << id;
        while (a && seen.insert(a->id()).second) {
            // A next id above 0 promises another row. Without this check a broken link would look
            // just like the regular end of the chain.
            if (a->nextId() > 0) {
                EXPECT_NE(m().getAbilityRow(a->nextId()), nullptr) << "ability " << a->id();
            }
            a = m().getNextAbilityRow(a->id());
        }
        EXPECT_EQ(a, nullptr) << "fish " << id << ": the ability chain loops";
    });
}

TEST_F(ShippedTables, FieldsFormAClosedChain) {
    m().playableFieldTable()->forEach([&](int32_t id, const PlayableFieldRow& f) {
        // Holds for the last field too. As each field has an existing successor and the table is
        // finite, following the links must come round again.
        EXPECT_TRUE(m().playableFieldTable()->existRow(f.nextId())) << "field " << id;
        EXPECT_FALSE(f.fieldName().empty()) << "field " << id;
        EXPECT_FALSE(f.fieldDataNames().empty()) << "field " << id;
    });
}

TEST_F(ShippedTables, StatusEffectLinksExist) {
    m().itemTable()->forEach([&](int32_t id, const ItemRow& r) {
        // An id of 0 or below means that the item has no status effect; obstacles follow the same
        // rule.
        if (r.statusEffectLinkId() > 0) {
            EXPECT_TRUE(m().statusEffectTable()->existRow(r.statusEffectLinkId())) << "item " << id;
        }
    });
    m().obstacleTable()->forEach([&](int32_t id, const ObstacleRow& r) {
        if (r.statusEffectLinkId() > 0) {
            EXPECT_TRUE(m().statusEffectTable()->existRow(r.statusEffectLinkId())) << "obstacle " << id;
        }
    });
}

TEST_F(ShippedTables, EconomyLinksExist) {
    m().shopTable()->forEach([&](int32_t id, const ShopRow& s) {
        EXPECT_TRUE(m().rewardTable()->existRow(s.rewardId())) << "shop " << id;
    });
    m().rewardTable()->forEach([&](int32_t id, const RewardRow& r) {
        // Only these two types hand out an item directly, so other types may leave the item link
        // unset.
        if (r.rewardType() == eRewardType::Coin || r.rewardType() == eRewardType::Item) {
            EXPECT_TRUE(m().itemTable()->existRow(r.itemLinkId())) << "reward " << id;
        }
        if (r.rewardType() == eRewardType::Package) {
            const RewardPackageRow* p = m().rewardPackageTable()->getRow(r.rewardPackageLinkId());
            // Protects the loop below from a null package. It returns from the lambda only, so the
            // remaining rewards are still visited.
            ASSERT_NE(p, nullptr) << "reward " << id;
            for (int32_t rid : p->rewardIds())
                EXPECT_TRUE(m().rewardTable()->existRow(rid)) << "package of " << id;
        }
        // Equal bounds are allowed and give a fixed amount.
        EXPECT_LE(r.minCount(), r.maxCount()) << "reward " << id;
    });
    m().achieveTable()->forEach([&](int32_t id, const AchieveRow& a) {
        EXPECT_TRUE(m().achieveTrackTable()->existRow(a.achieveTrackId())) << "achievement " << id;
        EXPECT_TRUE(m().itemTable()->existRow(a.itemLinkId())) << "achievement " << id;
    });
    for (eAchieve type : {eAchieve::DistanceAchieved, eAchieve::GemAchieved, eAchieve::ScoreAchieved}) {
        const int32_t track = m().achieveTrackTable()->getTrackId(type);
        // A track id of 0 stands for no track of that type. One that exists must also have at
        // least one step.
        EXPECT_NE(track, 0);
        EXPECT_FALSE(m().achieveTable()->getTrackRows(track).empty());
    }
    m().chestTable()->forEach([&](int32_t id, const ChestRow& c) {
        EXPECT_TRUE(m().itemTable()->existRow(c.itemLinkId())) << "chest " << id;
        EXPECT_LE(c.minCount(), c.maxCount()) << "chest " << id;
    });
    m().resultAdCoinPoolTable()->forEach([&](int32_t id, const ResultAdCoinPoolRow& r) {
        // Values and probabilities are separate lists matched by index, so a longer one would have
        // entries without a partner.
        EXPECT_EQ(r.coinValues().size(), r.coinProbabilitys().size()) << "coin pool " << id;
        EXPECT_LE(r.minScore(), r.maxScore()) << "coin pool " << id;
    });
    // Both ad kinds are looked up by unit and not by row id.
    for (eAdsUnit unit : {eAdsUnit::Interstitial, eAdsUnit::Reward})
        EXPECT_NE(m().adsIdTable()->findRow([unit](const AdsIdRow& r) { return r.unit() == unit; }), nullptr);
}

} // namespace
} // namespace tidalo
