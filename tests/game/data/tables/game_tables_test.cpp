/*
 * Follows the game tables from the list that describes them, through validation and row reading,
 * to the manager that loads the encrypted files. The fixture encrypts small JSON tables into a
 * private resources root and hands the manager the same key and vector, so the tests do not depend
 * on the shipped tables. The manager is a singleton and is reset around each fixture test, because
 * a load runs only once per instance. Loading is driven in three ways: at once, over engine
 * frames, and with requests the tests complete by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/data/aes.h"
#include "engine/crypto/crypto.h"
#include "engine/engine.h"
#include "game/data/tables/game_table_manager.h"
#include "tests/core/data/data_fixture.h"
#include "tests/support/log_capture.h"

namespace tidalo {
namespace {

// AES takes a key of 16, 24 or 32 bytes and a vector of 16. These are 32 and 16 bytes, in the
// base64 form that both encode() and setCryptoOverride() are given.
const std::string kKey = engine::crypto::base64Encode(std::string_view("0123456789abcdef0123456789abcdef"));
const std::string kIv = engine::crypto::base64Encode(std::string_view("fedcba9876543210"));

// Small fixture tables in a private resources root, encrypted with a test key.
class GameTablesTest : public datatest::ResourceRootFixture {
protected:
    void SetUp() override {
        ResourceRootFixture::SetUp();
        // An earlier test may have left a loaded instance, and that one would not load this test's
        // files.
        GameTableManager::resetInstance();
    }
    void TearDown() override {
        // Drops the manager before the base class takes down the root its tables came from.
        GameTableManager::resetInstance();
        ResourceRootFixture::TearDown();
    }

    // The name must be the class name from the table list, since the manager looks for each table
    // under Table/ followed by that name.
    void writeTable(const std::string& className, const std::string& json) {
        writeResource("Table/" + className + ".txt", varnik::AES::encode(json, kIv, kKey));
    }

    GameTableManager& manager() {
        GameTableManager& m = GameTableManager::instance();
        // Has to be set before loading starts, as the fixture files can only be read with this key
        // and vector.
        m.setCryptoOverride(kIv, kKey);
        return m;
    }

    // Writes five of the nineteen tables; the rest have no file and load empty. The values are
    // picked for their edges: a number with spaces round it, a fraction, plain text, an empty
    // path, enumerations given by name and by number, and an ability chain 11, 12, 13 that ends
    // with nextId 0.
    void writeFixtures() {
        writeTable("ConfigTable", R"([{"id":1,"value":"3"},{"id":6,"value":"2.5"},{"id":10,"value":"0.35"},
                                     {"id":3,"value":" 7 "},{"id":9,"value":"abc"}])");
        writeTable("ResourceTable", R"([{"id":101,"path":"Sound/BGM","fileName":"BGM_Main"},
                                       {"id":5,"path":"","fileName":"Bare"}])");
        writeTable("PlayerAbilityTable",
                   R"([{"id":11,"nextId":12,"level":1,"abilityType":"BuffTimeUp","abilityValue":0.2},
                                            {"id":12,"nextId":13,"level":2,"abilityType":1,"abilityValue":0.35},
                                            {"id":13,"nextId":0,"level":3,"abilityType":1,"abilityValue":0.5}])");
        writeTable("LanguageTable", R"([{"id":1,"languageType":"Kr","stringLinkId":110000},
                                       {"id":2,"languageType":1,"stringLinkId":110001}])");
        writeTable("PlayableFieldTable",
                   R"([{"id":1,"nextId":2,"fieldName":"Field_A","fieldDataNames":["A_1","A_2"]}])");
    }
};

TEST(GameTableList, HasTheNineteenTablesInETableOrder) {
    const auto tables = gameTables();
    ASSERT_EQ(tables.size(), 19u);
    // Each key must be greater than the one before, which proves both the order and that no key
    // occurs twice.
    int previous = -1;
    for (const GameTableInfo& t : tables) {
        EXPECT_GT(static_cast<int>(t.key), previous);
        previous = static_cast<int>(t.key);
        EXPECT_EQ(t.path, "Table/" + std::string(t.className));
        // These compare addresses, so gameTables() must hand out the same entries that
        // findGameTable() points to, not copies.
        EXPECT_EQ(findGameTable(t.key), &t);
        EXPECT_EQ(findGameTable(t.className), &t);
        auto table = t.create();
        ASSERT_TRUE(table);
        EXPECT_EQ(table->rowCount(), 0);
        // An empty string from validate() means that nothing was wrong; otherwise it is the
        // message. A table without rows is valid.
        EXPECT_EQ(t.validate("[]"), "");
    }
    EXPECT_EQ(tables.front().key, eTable::Config);
    EXPECT_EQ(tables.back().key, eTable::ResultAdCoinPool);
    EXPECT_EQ(tables.back().path, "Table/ResultAdCoinPoolTable");
    EXPECT_EQ(findGameTable(eTable::Shop)->rowClassName, "ShopRow");
    // The keys have gaps, 12 being one, so a key cannot be used as an index into the list.
    EXPECT_EQ(findGameTable(static_cast<eTable>(12)), nullptr);
    // The string table is not in this list; it has a validation function of its own, tested below.
    EXPECT_EQ(findGameTable("StringTable"), nullptr);
}

TEST(GameTableList, ValidationNamesTheMemberAndRefusesRepeatedIds) {
    const GameTableInfo* player = findGameTable("PlayerTable");
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->validate(R"([{"id":1,"nameId":101001,"priceType":"Coin"}])"), "");
    // Differs from the real member nameId only in the case of the last letter, so names are
    // compared exactly.
    const std::string unknown = player->validate(R"([{"id":1,"nameID":101001}])");
    EXPECT_NE(unknown.find("\"nameID\""), std::string::npos) << unknown;
    const std::string type = player->validate(R"([{"id":1,"iconName":3}])");
    EXPECT_NE(type.find("\"iconName\""), std::string::npos) << type;
    const std::string repeat = player->validate(R"([{"id":1},{"id":1}])");
    EXPECT_NE(repeat.find("repeats"), std::string::npos) << repeat;
    // The member and its type are right but 7 is no value of the enumeration, so the message names
    // the enumeration.
    const std::string value = player->validate(R"([{"id":1,"priceType":7}])");
    EXPECT_NE(value.find("ePriceType"), std::string::npos) << value;
}

TEST(StringTableShape, AcceptsIdAnywhereAndSeventeenLanguages) {
    // Each language member brings its own leading comma, so the text can follow an id directly.
    // The cases below cut it where they need a different start.
    std::string langs;
    for (int i = 0; i < kLanguageCount; ++i)
        langs += ",\"l" + std::to_string(i) + "\":\"t\"";
    EXPECT_EQ(validateStringTableText("[{\"id\":5" + langs + "}]"), "");
    // The kr member takes the place of l0, so the text is cut from l1 on and the number of
    // languages stays right. The id comes second here and is a string of digits, and both are
    // accepted.
    EXPECT_EQ(
        validateStringTableText("[{\"kr\":\"x\",\"id\":\"6\"" + langs.substr(langs.find(",\"l1\"")) + "}]"),
        "");
    // Rows with id 0 are skipped, so two of them are not a repeated id, unlike the two rows with
    // id 5 below.
    EXPECT_EQ(validateStringTableText("[{\"id\":0" + langs + "},{\"id\":0" + langs + "}]"),
              "");                                                       // skipped ids
    EXPECT_NE(validateStringTableText("[{\"id\":5,\"kr\":\"x\"}]"), ""); // too few
    EXPECT_NE(validateStringTableText("[{\"id\":\"five\"" + langs + "}]"), "");
    // The substr(1) drops the leading comma. The extra member makes up for the missing id, so a
    // plain count of members would not notice that it is absent.
    EXPECT_NE(validateStringTableText("[{" + langs.substr(1) + ",\"x\":1}]"), "");               // no id
    EXPECT_NE(validateStringTableText("[{\"id\":5" + langs + "},{\"id\":5" + langs + "}]"), ""); // repeated
    EXPECT_NE(validateStringTableText("{}"), "");
    EXPECT_NE(validateStringTableText("[1]"), "");
}

TEST(ConfigRow, ParsesIntAndFloatReadings) {
    auto rows =
        varnik::readRows<ConfigRow>(R"([{"id":1,"value":"1.5"},{"id":2,"value":"3"},{"id":3,"value":" -4 "},
                                              {"id":4,"value":"x"},{"id":5,"value":"1e2"}])");
    ASSERT_TRUE(rows.ok()) << rows.error;
    // The number readings are derived from the text here, so each row is initialized before they
    // are compared.
    for (auto& r : rows.rows)
        r->initialize();
    // The int reading needs the whole text to be an integer: "1.5" gives 0 and not 1, and "1e2"
    // gives 0 although its float reading is 100. Spaces round the number are accepted, as " -4 "
    // shows.
    EXPECT_EQ(rows.rows[0]->intValue(), 0);
    EXPECT_FLOAT_EQ(rows.rows[0]->floatVlaue(), 1.5f);
    EXPECT_EQ(rows.rows[1]->intValue(), 3);
    EXPECT_FLOAT_EQ(rows.rows[1]->floatVlaue(), 3.0f);
    EXPECT_EQ(rows.rows[2]->intValue(), -4);
    EXPECT_EQ(rows.rows[3]->intValue(), 0);
    EXPECT_EQ(rows.rows[3]->floatVlaue(), 0.0f);
    EXPECT_EQ(rows.rows[4]->intValue(), 0);
    EXPECT_FLOAT_EQ(rows.rows[4]->floatValue(), 100.0f);
    // Derived values are not members of the file.
    EXPECT_FALSE(varnik::readRows<ConfigRow>(R"([{"id":1,"intValue":3}])").ok());
}

TEST(PlayableFieldRow, JoinsItsFolders) {
    EXPECT_EQ(PlayableFieldRow::getFieldFullPath("Field_Reef_A"), "PlayableField/Field_Reef_A");
    EXPECT_EQ(PlayableFieldRow::getFieldDataFullPath("Reef_01_A"), "PlayableFieldData/Reef_01_A");
}

TEST_F(GameTablesTest, ConfigShortcuts) {
    writeFixtures();
    GameTableManager& m = manager();
    m.loadAllSync();
    ASSERT_TRUE(m.isLoaded());
    // The eCommon value is the row id. VersionCheckCount reads row 1 with "3", ReviveCost row 6
    // with "2.5", and DefaultPlayerId row 3 with " 7 ".
    EXPECT_EQ(m.getConfigIntValue(eCommon::VersionCheckCount), 3);
    EXPECT_EQ(m.getConfigIntValue(eCommon::ReviveCost), 0); // "2.5"
    EXPECT_FLOAT_EQ(m.getConfigFloatValue(eCommon::ReviveCost), 2.5f);
    EXPECT_EQ(m.getConfigStringValue(eCommon::ReviveCost), "2.5");
    EXPECT_FLOAT_EQ(m.getConfigFloatValue(eCommon::DefaultDayEvaluate), 0.35f);
    EXPECT_EQ(m.getConfigIntValue(eCommon::DefaultPlayerId), 7);
    EXPECT_EQ(m.getConfigIntValue(eCommon::PlayBgmResId), 0); // "abc"
    // A missing row gives the defaults.
    EXPECT_EQ(m.getConfigIntValue(eCommon::MainBgmResId), 0);
    EXPECT_EQ(m.getConfigStringValue(eCommon::MainBgmResId), "");
    EXPECT_EQ(m.getConfigRow(eCommon::MainBgmResId), nullptr);
}

TEST_F(GameTablesTest, ResourceShortcutsJoinPathAndFileName) {
    writeFixtures();
    GameTableManager& m = manager();
    m.loadAllSync();
    EXPECT_EQ(m.getResourceFullPath(101), "Sound/BGM/BGM_Main");
    EXPECT_EQ(m.getResourceFileName(101), "BGM_Main");
    // Row 5 has an empty path, so the file name stands alone, without a slash in front.
    EXPECT_EQ(m.getResourceFullPath(5), "Bare");
    EXPECT_EQ(m.getResourceFullPath(999), "");
    EXPECT_EQ(m.getResourceFileName(999), "");
}

TEST_F(GameTablesTest, AbilityChainEndsAtTheLastLevel) {
    writeFixtures();
    GameTableManager& m = manager();
    m.loadAllSync();
    ASSERT_NE(m.getAbilityRow(11), nullptr);
    EXPECT_EQ(m.getAbilityRow(11)->abilityType(), eAbility::BuffTimeUp);
    // The next row is found by the nextId of the given one, not by adding 1 to the id or the
    // level: 11 leads to 12, and 12 to 13, which has level 3.
    ASSERT_NE(m.getNextAbilityRow(11), nullptr);
    EXPECT_EQ(m.getNextAbilityRow(11)->id(), 12);
    EXPECT_EQ(m.getNextAbilityRow(12)->level(), 3);
    EXPECT_EQ(m.getNextAbilityRow(13), nullptr); // nextId 0: highest level
    EXPECT_EQ(m.getNextAbilityRow(99), nullptr); // not in the table
    EXPECT_EQ(m.getAbilityRow(99), nullptr);
}

TEST_F(GameTablesTest, RowsReadEnumerationsAndLists) {
    writeFixtures();
    GameTableManager& m = manager();
    m.loadAllSync();
    const LanguageTable* lang = m.getTable<LanguageTable>(eTable::Language);
    ASSERT_NE(lang, nullptr);
    // Row 1 gives its language by name and row 2 by the number 1, and both are read into the same
    // enumeration.
    EXPECT_EQ(lang->getRow(1)->languageType(), eLanguage::Kr);
    EXPECT_EQ(lang->getRow(2)->languageType(), eLanguage::En);
    const PlayableFieldRow* field = m.getRow<PlayableFieldTable, PlayableFieldRow>(eTable::PlayableField, 1);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->fieldDataNames(), (std::vector<std::string>{"A_1", "A_2"}));
    // The fixture row leaves this member out, so it keeps its empty default and the row is still
    // accepted.
    EXPECT_EQ(field->coinFieldDataName(), "");
    // The language table is loaded but is not a PlayerTable. The class is checked, so the result
    // is a null pointer and not a wrongly typed one.
    EXPECT_EQ(m.getTable<PlayerTable>(eTable::Language), nullptr); // another class
}

TEST_F(GameTablesTest, MissingAndBrokenTablesLoadEmptyWhileTheOthersLoad) {
    writeFixtures();
    // Three files fail at different stages: this one cannot be decoded from base64, the next
    // decrypts but has an unknown member, and the last decrypts to JSON that stops in the middle
    // of a row.
    writeResource("Table/ItemTable.txt", "@@@ not base64 @@@");
    writeTable("ObstacleTable", R"([{"id":1,"prefabName":"Obstacle_Mine","oops":true}])");
    writeResource("Table/ShopTable.txt", varnik::AES::encode("[{\"id\":1,", kIv, kKey));
    GameTableManager& m = manager();
    m.loadAllSync();
    EXPECT_TRUE(m.isLoaded());
    // A table that failed is still registered, with no rows, so the count is the full nineteen and
    // isLoaded() does not tell whether the contents were good.
    EXPECT_EQ(m.tableCount(), 19);
    EXPECT_EQ(m.getRowCount(eTable::Item), 0);
    EXPECT_EQ(m.getRowCount(eTable::Obstacle), 0);
    EXPECT_EQ(m.getRowCount(eTable::Shop), 0);
    EXPECT_EQ(m.getRowCount(eTable::Chest), 0); // missing file
    EXPECT_EQ(m.getRowCount(eTable::Resource), 2);
    // Each failed or missing table must be named in the log, since the row counts alone do not
    // tell a broken file from an empty one.
    EXPECT_TRUE(logged("Table/ItemTable"));
    EXPECT_TRUE(logged("Table/ObstacleTable"));
    EXPECT_TRUE(logged("oops"));
    EXPECT_TRUE(logged("Table/ShopTable"));
    EXPECT_TRUE(logged("Table/ChestTable"));
}

TEST_F(GameTablesTest, AWrongKeyLengthLoadsEveryTableEmpty) {
    writeFixtures();
    // Takes the instance directly because manager() would set the right key.
    GameTableManager& m = GameTableManager::instance();
    // Nine bytes is not an AES key length, so not one table can be decrypted, though the files
    // themselves are good.
    m.setCryptoOverride(kIv, engine::crypto::base64Encode(std::string_view("short key")));
    m.loadAllSync();
    EXPECT_TRUE(m.isLoaded());
    EXPECT_EQ(m.getRowCount(eTable::Config), 0);
    EXPECT_EQ(m.getConfigIntValue(eCommon::VersionCheckCount), 0);
}

TEST_F(GameTablesTest, GetTableBeforeLoadingFailsWithNone) {
    GameTableManager& m = manager();
    EXPECT_FALSE(m.isLoaded());
    testsupport::LogCapture log;
    // Asking for a table before loading gives a null pointer and logs the number of the key. The
    // shortcuts below return their defaults instead, so callers of those need not check first.
    EXPECT_EQ(m.getTable<ConfigTable>(eTable::Config), nullptr);
    EXPECT_EQ(m.getTable<ShopTable>(eTable::Shop), nullptr);
    EXPECT_TRUE(log.contains("Failed getTable(), 11 is not found"));
    // The shortcuts stay silent.
    EXPECT_EQ(m.configTable(), nullptr);
    EXPECT_EQ(m.getConfigIntValue(eCommon::ReviveCost), 0);
    EXPECT_EQ(m.getAbilityRow(1), nullptr);
}

TEST_F(GameTablesTest, AsyncLoadingCompletesOverLaterFrames) {
    writeFixtures();
    // Exists before loading starts, because the loading moves on as this engine is stepped.
    engine::Engine engineInstance;
    GameTableManager& m = manager();
    int registered = 0;
    // The callback runs once for each registered table, so it ends at 19.
    m.startLoading([&] { ++registered; });
    // Starting only queues the work: nothing is registered before the first step.
    EXPECT_FALSE(m.isLoaded());
    EXPECT_EQ(m.tableCount(), 0);
    int frames = 0;
    // The limit of ten frames makes a load that never ends fail at the check below instead of
    // hanging the test.
    while (!m.isLoaded() && frames < 10) {
        engineInstance.step(1.0 / 60.0);
        ++frames;
    }
    EXPECT_TRUE(m.isLoaded());
    EXPECT_GE(frames, 1);
    EXPECT_EQ(m.tableCount(), 19);
    EXPECT_EQ(registered, 19);
    EXPECT_EQ(m.getConfigIntValue(eCommon::VersionCheckCount), 3);
    // Loading runs once.
    m.startLoading();
    // The second call above must not load or register anything again.
    EXPECT_EQ(m.tableCount(), 19);
}

TEST_F(GameTablesTest, IsLoadedWaitsForEveryRequestWhateverTheirOrder) {
    writeFixtures();
    GameTableManager& m = manager();
    // The request is shared with the manager, which gets it as the starter's return value, so
    // completing it here is what the manager reacts to.
    struct Pending {
        varnik::TableBase* table;
        std::string path;
        std::shared_ptr<varnik::TableLoadRequest> request;
    };
    std::vector<Pending> pending;
    // Replaces the real loading with a starter that only records what was asked for. It has to be
    // set before initialize(), which calls it for each table.
    m.setRequestStarter(
        [&](varnik::TableBase& table, const GameTableInfo& info, const std::string&, const std::string&) {
            auto request = std::make_shared<varnik::TableLoadRequest>();
            pending.push_back({&table, std::string(info.path), request});
            return request;
        });
    m.initialize();
    ASSERT_EQ(pending.size(), 19u);
    // The last request (ResultAdCoinPool) completes first; the others follow in reverse.
    for (size_t i = pending.size(); i-- > 1;) {
        // Runs from the last entry down to index 1 and leaves index 0 open. The rows are read
        // before complete(), because the manager registers the table as soon as its request is
        // done.
        pending[i].table->loadFromText(engine::Resources::loadText(pending[i].path), pending[i].path, kIv,
                                       kKey);
        pending[i].request->complete();
        EXPECT_FALSE(m.isLoaded()) << "after " << pending[i].path;
    }
    EXPECT_EQ(m.tableCount(), 18);
    // Config is first in the list, so it is the one still open, and an unfinished table is not
    // handed out.
    EXPECT_EQ(m.getTable<ConfigTable>(eTable::Config), nullptr);
    EXPECT_EQ(m.getRowCount(eTable::Resource), 2); // registered as soon as its own request completed
    pending[0].table->loadFromText(engine::Resources::loadText(pending[0].path), pending[0].path, kIv, kKey);
    pending[0].request->complete();
    // Becomes true only with the nineteenth request, although the one started last was the first
    // to finish. Watching just the last request would have reported this too early.
    EXPECT_TRUE(m.isLoaded());
    EXPECT_EQ(m.loadedCount(), 19);
    EXPECT_EQ(m.getConfigIntValue(eCommon::VersionCheckCount), 3);
}

TEST_F(GameTablesTest, LoadTableForEditorOnlySetsItsFlag) {
    GameTableManager& m = manager();
    m.loadTableForEditor();
    // This flag is separate from isLoaded(); no table is created or read.
    EXPECT_TRUE(m.isTableForEditorLoaded());
    EXPECT_FALSE(m.isLoaded());
    EXPECT_EQ(m.tableCount(), 0);
}

} // namespace
} // namespace tidalo

namespace tidalo {
namespace {
// rewardType 4 is a value no reward uses: the table tools refuse it, while the game keeps the
// whole table and the row, whose type then matches no reward kind.
TEST_F(GameTablesTest, AnUnnamedEnumValueKeepsItsRowInTheGameButNotInThePacker) {
    const char* rewards = R"([{"id":1,"rewardType":2,"maxCount":100,"itemLinkId":1},
                              {"id":2,"rewardType":4,"maxCount":5,"itemLinkId":1}])";
    const GameTableInfo* info = findGameTable("RewardTable");
    ASSERT_NE(info, nullptr);
    // The tool side returns the fault as a message and would refuse the file. The load below reads
    // the same text and keeps both rows.
    EXPECT_NE(info->validate(rewards).find("4 is not a value of eRewardType"), std::string::npos);

    writeFixtures();
    writeTable("RewardTable", rewards);
    // Has to be in place before loadAllSync(), as the message is logged while the rows are read.
    testsupport::LogCapture log;
    GameTableManager& m = manager();
    m.loadAllSync();
    const RewardTable* table = m.rewardTable();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->rowCount(), 2);
    EXPECT_EQ(table->getRow(1)->rewardType(), eRewardType::Coin);
    // The number is kept as it stood in the file, not replaced by a default, so code that switches
    // on the type must cope with a value that has no name.
    EXPECT_EQ(static_cast<int>(table->getRow(2)->rewardType()), 4);
    EXPECT_TRUE(log.contains("row 2 (id 2): member \"rewardType\": 4 is not a value of eRewardType"));
}
} // namespace
} // namespace tidalo
