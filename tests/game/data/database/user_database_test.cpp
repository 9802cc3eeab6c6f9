/*
 * Checks how user records are stored and read back, as one encrypted file per database or as one
 * preference entry each. Most tests write the default files with firstStart(), change records
 * through DBHelper or overwrite a file with text of their own, then call restart(). The new
 * manager holds defaults until loadAllDB() reads the folder, so a value that differs from the
 * defaults shows what really came from the file. Changes to a record reach its file without an
 * explicit save. Tests with damaged input also look for the expected text in the log lines the
 * fixture keeps.
 */
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/crypto/crypto.h"
#include "game/data/records/user_info_db.h"
#include "game/data/records/user_item_db.h"
#include "game/data/records/user_player_db.h"
#include "game/data/records/user_setting_db.h"
#include "tests/game/data/database/user_db_fixture.h"

using namespace tidalo;
using tidalo::testing::UserDbTest;

namespace {
void writeText(const std::filesystem::path& path, const std::string& text) {
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the caller loads it.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}
std::string readText(const std::filesystem::path& path) {
    // A file that can't be read gives the same empty text as an empty file.
    return engine::readFile(path).value_or("");
}
int coins() {
    // Item 1 is the coins; the small tables start it at 300 with a maximum of 999.
    return DBHelper::getDB<UserItemDB>(eDB::Item)->getCount(1);
}
} // namespace

TEST_F(UserDbTest, FirstStartWritesTheFourDefaultFilesInSettingFirstOrder) {
    UserDatabaseManager& m = firstStart();
    std::vector<std::string> order;
    for (const auto& e : m.databases())
        order.push_back(e.name);
    EXPECT_EQ(order, (std::vector<std::string>{"Setting", "Info", "Player", "Item"}));
    for (eDB key : kAllDBs)
        EXPECT_TRUE(std::filesystem::exists(file(key))) << toString(key);
    EXPECT_FALSE(m.isDatasEmpty());
}

TEST_F(UserDbTest, FilesAreBase64OfEncryptedJsonWithTheRecordMemberNames) {
    firstStart();
    const std::string text = readText(file(eDB::Setting));
    // The whole text is one line, so an encoder that wraps its output would fail here.
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
    ASSERT_TRUE(engine::crypto::base64Decode(text));
    // The full text is compared, so member names and their order are part of the stored format.
    // Since a load ignores unknown members, renaming one in the record would make old saves fall
    // back to its default without an error.
    EXPECT_EQ(
        decrypt(text),
        R"({"isActiveBgm":true,"isActiveSE":true,"isActiveVibration":true,"isReduceMotion":false,"language":1,"isInitialized":true})");
    EXPECT_EQ(decrypt(readText(file(eDB::Info))),
              R"({"isNoAds":false,"isAskReview":false,"isInitialized":true})");
    // Item 3, whose table row is {3, 0, 0}, gets no entry in the file.
    EXPECT_EQ(decrypt(readText(file(eDB::Item))),
              R"({"items":{"1":{"itemId":1,"count":300},"101":{"itemId":101,"count":2},)"
              R"("102":{"itemId":102,"count":1}},"isInitialized":true})");
    // ordered_json keeps the members in file order; plain json would sort them by name and the
    // dump below would no longer match.
    const auto player = nlohmann::ordered_json::parse(decrypt(readText(file(eDB::Player))));
    EXPECT_EQ(player["curPlayerId"], 1);
    // Fish 2 starts unowned with its first ability, 201, and already has an entry for every step
    // in the tables: four on track 1, two on track 2 and one on track 3.
    EXPECT_EQ(
        player["players"]["2"].dump(),
        R"({"abilityId":201,"acquired":false,"achieveTracks":{"1":{"curAchieveValue":0.0,"achieves":)"
        R"({"101":{"rewarded":false},"102":{"rewarded":false},"103":{"rewarded":false},"104":{"rewarded":false}}},)"
        R"("2":{"curAchieveValue":0.0,"achieves":{"201":{"rewarded":false},"202":{"rewarded":false}}},)"
        R"("3":{"curAchieveValue":0.0,"achieves":{"301":{"rewarded":false}}}}})");
}

TEST_F(UserDbTest, SecondStartLoadsWhatTheFirstStored) {
    firstStart();
    DBHelper::getDB<UserItemDB>(eDB::Item)->acquire(1, 150);
    DBHelper::getDB<UserSettingDB>(eDB::Setting)->setActiveBgm(false);
    // 612.25 has an exact binary form, so the trip through JSON text has no rounding to hide
    // behind.
    DBHelper::getDB<UserPlayerDB>(eDB::Player)->setAchieveValue(1, 1, 612.25f);
    DBHelper::getDB<UserInfoDB>(eDB::Info)->setNoAds(true);

    UserDatabaseManager& m = restart();
    EXPECT_EQ(coins(), 300) << "defaults until loaded";
    ASSERT_FALSE(m.isDatasEmpty());
    m.loadAllDB();
    EXPECT_EQ(coins(), 450);
    EXPECT_FALSE(DBHelper::getDB<UserSettingDB>(eDB::Setting)->isActiveBgm());
    EXPECT_FLOAT_EQ(DBHelper::getDB<UserPlayerDB>(eDB::Player)->getAchieveTrack(1, 1)->curAchieveValue,
                    612.25f);
    EXPECT_TRUE(DBHelper::getDB<UserInfoDB>(eDB::Info)->isNoAds());
    // A loaded record is armed again: its next change reaches the file.
    DBHelper::getDB<UserItemDB>(eDB::Item)->use(1, 50);
    restart().loadAllDB();
    // 450 were loaded and 50 used since, so 400 proves that the second manager saved too.
    EXPECT_EQ(coins(), 400);
}

TEST_F(UserDbTest, OnlyTheItemFileMeansNotEmptyAndTheOthersKeepDefaults) {
    firstStart();
    DBHelper::getDB<UserItemDB>(eDB::Item)->setCount(1, 5);
    // Switched off and saved before the file is removed, so reading true after the restart can
    // only be the default.
    DBHelper::getDB<UserSettingDB>(eDB::Setting)->setActiveSE(false);
    for (eDB key : {eDB::Setting, eDB::Info, eDB::Player})
        std::filesystem::remove(file(key));

    UserDatabaseManager& m = restart();
    // One file out of four is enough to count as stored data; loading then has to cope with the
    // other three being absent.
    EXPECT_FALSE(m.isDatasEmpty());
    m.loadAllDB();
    EXPECT_EQ(coins(), 5);
    EXPECT_TRUE(DBHelper::getDB<UserSettingDB>(eDB::Setting)->isActiveSE());
    EXPECT_TRUE(DBHelper::getDB<UserPlayerDB>(eDB::Player)->isAcquired(1));
}

TEST_F(UserDbTest, RowsAddedToTheTablesReachAnOldSaveWithDefaults) {
    firstStart();
    DBHelper::getDB<UserPlayerDB>(eDB::Player)->reward(1, 1, 101);
    // The installed tables share this object, so rows added here are seen by the next start
    // without installing anything again.
    tables->playerRows.push_back({3, 301, 7500});
    // Item 103 starts with 4, and the old save has no entry for it, so the load has to leave it at
    // 4.
    tables->itemRows.push_back({103, 9, 4});
    // Step 105 belongs to track 1, which the save already knows with four steps; this tests a
    // merge inside a stored track, not just a new fish.
    tables->stepRows.push_back({105, 1, 2500});
    tables->abilityRows.push_back({301, 0, 0});

    restart().loadAllDB();
    auto* players = DBHelper::getDB<UserPlayerDB>(eDB::Player);
    ASSERT_NE(players->players().find(3), nullptr);
    EXPECT_FALSE(players->isAcquired(3));
    EXPECT_EQ(players->getAbilityId(3), 301);
    EXPECT_FLOAT_EQ(players->getAchieveTrack(3, 1)->curAchieveValue, 0);
    // Stored progress stays, the new step is appended after the stored ones.
    EXPECT_TRUE(players->isRewarded(1, 1, 101));
    std::vector<int32_t> steps;
    for (const auto& [id, a] : players->getAchieveEnumerator(1, 1))
        steps.push_back(id);
    EXPECT_EQ(steps, (std::vector<int32_t>{101, 102, 103, 104, 105}));
    std::vector<int32_t> fish;
    for (const auto& [id, p] : players->players())
        fish.push_back(id);
    // The two stored fish come first and the added one follows them.
    EXPECT_EQ(fish, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(DBHelper::getDB<UserItemDB>(eDB::Item)->getCount(103), 4);
}

TEST_F(UserDbTest, StoredMapOrderIsKeptOnLoad) {
    firstStart();
    // A file whose entries are not in table order reads back in the file's order.
    writeText(file(eDB::Item),
              encrypt(R"({"items":{"102":{"itemId":102,"count":7},"1":{"itemId":1,"count":8}}})"));
    restart().loadAllDB();
    std::vector<int32_t> ids;
    for (const auto& [id, item] : DBHelper::getDB<UserItemDB>(eDB::Item)->items())
        ids.push_back(id);
    // The file gives 102 and then 1; item 101 is absent from it and is added behind them from the
    // tables.
    EXPECT_EQ(ids, (std::vector<int32_t>{102, 1, 101}));
}

// Every bad file leaves the record as it was and says why; none of them crashes.
TEST_F(UserDbTest, BadItemFilesLeaveTheRecordAsItWas) {
    struct Case {
        const char* name;
        // Gets the valid file text, which the truncation cases cut up; the other cases ignore it
        // and build their own.
        std::function<std::string(const std::string& good)> contents;
        // Text the log must contain in addition to the general failure line. Where a cut may be
        // noticed at more than one stage, just the general line is asked for.
        const char* cause;
    };
    // The cuts are chosen around the 16-byte AES block. 24 Base64 characters are 18 bytes, one
    // block and two bytes over, which cannot be decrypted at all. 64 characters are 48 bytes,
    // exactly three blocks, so the length alone does not give the damage away.
    const std::vector<Case> cases = {
        {"empty", [](const std::string&) { return std::string(); }, "the file is empty"},
        {"truncated", [](const std::string& g) { return g.substr(0, g.size() / 2 + 1); },
         "DB load failed : Item"},
        {"truncated mid-block", [](const std::string& g) { return g.substr(0, 24); }, "cannot decrypt"},
        {"truncated at a block", [](const std::string& g) { return g.substr(0, 64); },
         "DB load failed : Item"},
        {"not Base64", [](const std::string&) { return std::string("{\"items\":{}} plain"); }, "not Base64"},
        {"another key",
         [](const std::string&) {
             return varnik::AES::Encode(R"({"items":{}})", "AAAAAAAAAAAAAAAAAAAAAA==",
                                        "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=");
         },
         "cannot decrypt"},
        {"not JSON", [](const std::string&) { return encrypt("items: 5"); }, "not JSON"},
        {"JSON array", [](const std::string&) { return encrypt("[1,2,3]"); }, "expected object"},
        {"items not an object", [](const std::string&) { return encrypt(R"({"items":[1]})"); }, "\"items\""},
        {"items null", [](const std::string&) { return encrypt(R"({"items":null})"); }, "\"items\""},
        {"count as text",
         [](const std::string&) { return encrypt(R"({"items":{"1":{"itemId":1,"count":"many"}}})"); },
         "\"count\""},
        {"count beyond int32",
         [](const std::string&) { return encrypt(R"({"items":{"1":{"itemId":1,"count":4294967296}}})"); },
         "\"count\""},
        {"count fractional",
         [](const std::string&) { return encrypt(R"({"items":{"1":{"itemId":1,"count":1.5}}})"); },
         "\"count\""},
        {"key not a number", [](const std::string&) { return encrypt(R"({"items":{"coin":{"count":1}}})"); },
         "key"},
        {"entry not an object", [](const std::string&) { return encrypt(R"({"items":{"1":7}})"); },
         "an item"},
        {"bytes that are not UTF-8", [](const std::string&) { return encrypt("{\"items\":{\"\xff\":{}}}"); },
         "DB load failed : Item"},
    };
    firstStart();
    // 777 is neither the default 300 nor a count used in the bad files, so a record that was reset
    // or half read shows up at once.
    DBHelper::getDB<UserItemDB>(eDB::Item)->setCount(1, 777);
    const std::string good = readText(file(eDB::Item));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this a message from an earlier case could satisfy the checks of the current one.
        logs.clear();
        writeText(file(eDB::Item), c.contents(good));
        // Loads into the live record without a restart, because the rule under test is that a
        // failed load leaves the values in memory alone.
        DBHelper::loadDB(eDB::Item);
        EXPECT_EQ(coins(), 777);
        EXPECT_TRUE(logged("DB load failed : Item")) << joined();
        EXPECT_TRUE(logged(c.cause)) << joined();
    }
    // The next change overwrites the bad file with a good one.
    DBHelper::getDB<UserItemDB>(eDB::Item)->acquire(1, 1);
    // The new manager finds 777 + 1 = 778, so the last bad text is gone from the file.
    restart().loadAllDB();
    EXPECT_EQ(coins(), 778);
}

TEST_F(UserDbTest, UnknownAndMissingMembersAreTolerated) {
    firstStart();
    // Leaves out isActiveBgm and language, adds two members the record does not know, and carries
    // an isInitialized of false that must not disarm saving.
    writeText(file(eDB::Setting),
              encrypt(R"({"isActiveSE":false,"volume":0.5,"nested":{"a":[1]},"isInitialized":false})"));
    // Fish 1 has neither ability nor tracks here, and fish 2 and curPlayerId are absent
    // altogether.
    writeText(file(eDB::Player), encrypt(R"({"players":{"1":{"acquired":true,"extra":1}}})"));
    restart().loadAllDB();
    auto* settings = DBHelper::getDB<UserSettingDB>(eDB::Setting);
    EXPECT_FALSE(settings->isActiveSE());
    EXPECT_TRUE(settings->isActiveBgm());
    EXPECT_TRUE(settings->isInitialized()) << "armed by the manager, not by the file";
    auto* players = DBHelper::getDB<UserPlayerDB>(eDB::Player);
    // The missing fish, tracks, steps and current id come back from the tables.
    EXPECT_EQ(players->curPlayerId(), 1);
    EXPECT_EQ(players->getAbilityId(1), 101) << "a missing ability is the fish's first level";
    // The four steps of track 1 in the tables, none of which the file mentions.
    EXPECT_EQ(players->getAchieveEnumerator(1, 1).size(), 4u);
    EXPECT_TRUE(players->players().contains(2));
}

TEST_F(UserDbTest, SettingFileWithAnUnknownLanguageIsRefused) {
    firstStart();
    // The refused load must keep this language, and neither take over the 99 nor go back to a
    // default.
    DBHelper::getDB<UserSettingDB>(eDB::Setting)->setLanguage(eLanguage::De);
    writeText(file(eDB::Setting), encrypt(R"({"language":99})"));
    DBHelper::loadDB(eDB::Setting);
    EXPECT_EQ(DBHelper::getDB<UserSettingDB>(eDB::Setting)->language(), eLanguage::De);
    EXPECT_TRUE(logged("not a known language"));
}

TEST_F(UserDbTest, SaveFailuresAreLoggedAndKeepTheRecord) {
    UserDatabaseManager& m = firstStart();
    // An empty name is refused with a log line before anything is stored.
    m.saveCallback("");
    EXPECT_TRUE(logged("DB name is null or empty : "));
    // Unknown names only have to return without a crash; no result is checked for these two calls.
    m.save("NoSuchDB");
    m.loadDB("NoSuchDB");

    // A folder that can't be written: the save is logged, the game goes on with memory.
    std::filesystem::remove(file(eDB::Item));
    // A directory under the file's own name makes the write fail even for a user whom permission
    // bits would not stop.
    std::filesystem::create_directory(file(eDB::Item));
    logs.clear();
    DBHelper::getDB<UserItemDB>(eDB::Item)->acquire(1, 5);
    // The change counts in memory, 300 + 5, although it could not be stored.
    EXPECT_EQ(coins(), 305);
    EXPECT_TRUE(logged("DB save failed : Item"));
}

// A save killed at any moment leaves each file either as it was or as it became: never torn.
TEST_F(UserDbTest, KillDuringSavesNeverLeavesAnUnreadableFile) {
    firstStart();
    float lastGems = 0;
    for (int round = 0; round < 12; ++round) {
        // Taken before the fork, so that the parent can tell when the child has replaced the file
        // at least once.
        const std::string before = readText(file(eDB::Item));
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The inherited sink appends to the fixture's log list; the child drops its messages
            // instead, as it would otherwise collect them for as long as it runs.
            engine::Log::setSink([](engine::LogKind, std::string_view) {});
            auto* items = DBHelper::getDB<UserItemDB>(eDB::Item);
            auto* players = DBHelper::getDB<UserPlayerDB>(eDB::Player);
            // An item without a table row: no maximum, so every count reads back as written.
            for (int32_t i = 1;; ++i) {
                // Counts start at 1,000,001, so the check for more than 1,000,000 below passes
                // only when a child's save was loaded. Saving two databases in turn lets the kill
                // fall into either file.
                items->setCount(55, 1'000'000 + i);
                players->increaseAchieveValue(1, 2, 1);
            }
        }
        // Let the child get going, then kill it at a moment that moves from round to round.
        for (int wait = 0; wait < 5000 && readText(file(eDB::Item)) == before; ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // The delay grows from 0.3 ms in round 0 to 19 ms in round 11, so that the kills land at
        // different points of a save.
        std::this_thread::sleep_for(std::chrono::microseconds(300 + 1700 * round));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // Confirms that the child was ended by a signal; one that had exited by itself would not
        // have been interrupted while saving.
        ASSERT_TRUE(WIFSIGNALED(status));

        logs.clear();
        // The parent's manager knows nothing of the child's writes, so a new one has to read the
        // folder.
        restart().loadAllDB();
        EXPECT_FALSE(logged("DB load failed")) << joined();
        EXPECT_GT(DBHelper::getDB<UserItemDB>(eDB::Item)->getCount(55), 1'000'000) << "round " << round;
        // Progress only grows: no round falls back to an older or default file.
        const float gems = DBHelper::getDB<UserPlayerDB>(eDB::Player)->getAchieveTrack(1, 2)->curAchieveValue;
        // Equal is allowed: the wait above watches the item file only, and the kill can come
        // before the child's first player save.
        EXPECT_GE(gems, lastGems);
        lastGems = gems;
        // Temporaries of interrupted saves are cleared by the next start.
        for (const auto& f : std::filesystem::directory_iterator(dir))
            EXPECT_EQ(f.path().filename().string().find(".tmp"), std::string::npos) << f.path();
    }
}

namespace {
// The generic manager in its preference-store mode.
class PrefStoreManager : public DatabaseManager<PrefStoreManager> {
protected:
    // Selects the store in place of files; the record class and the calls that change it stay the
    // same as in file mode.
    void setMode() override { m_mode = eMode::PrefStore; }
    void setCrypt() override {
        // The same key and IV as the file-backed databases, so both modes encrypt alike.
        m_cryptKey = AESSettings::get().db().key;
        m_cryptIV = AESSettings::get().db().iv;
    }
    void createDBs() override { addDB("Info", std::make_unique<UserInfoDB>()); }
};
} // namespace

TEST_F(UserDbTest, PreferenceStoreModeKeepsOneEntryPerDatabase) {
    PrefStoreManager& m = *PrefStoreManager::instance();
    m.initialize();
    // Initializing creates the record but stores nothing; the entry appears with the first change.
    // In this mode hasFile() answers for the preference entry.
    EXPECT_FALSE(m.hasFile("Info"));
    m.getDB<UserInfoDB>("Info")->setAskReview(true);
    EXPECT_TRUE(m.hasFile("Info"));
    EXPECT_TRUE(engine::Preferences::instance().hasKey("Info"));
    EXPECT_FALSE(std::filesystem::exists(dir / "InfoDB.sav"));

    // Rereads the preferences, so the value found further down has to have been written out.
    engine::Preferences::instance().reload();
    // Puts a record with default values in place, which makes the effect of loadDB() visible:
    // false before it and true after it.
    m.setDB("Info", std::make_unique<UserInfoDB>());
    EXPECT_FALSE(m.getDB<UserInfoDB>("Info")->isAskReview());
    m.loadDB("Info");
    EXPECT_TRUE(m.getDB<UserInfoDB>("Info")->isAskReview());
    EXPECT_EQ(m.getDB<UserItemDB>("Info"), nullptr) << "another class gives none";

    // An entry that does not load is kept under "<name>.bad" before it is first overwritten.
    engine::Preferences::instance().setString("Info", "damaged entry");
    m.loadDB("Info");
    // A failed load alone leaves the entry untouched.
    EXPECT_EQ(engine::Preferences::instance().getString("Info"), "damaged entry");
    // The first change after the failed load: the damaged text is moved aside and the new record
    // takes its place.
    m.getDB<UserInfoDB>("Info")->setAskReview(false);
    EXPECT_EQ(engine::Preferences::instance().getString("Info.bad"), "damaged entry");
    EXPECT_NE(engine::Preferences::instance().getString("Info"), "damaged entry");
    EXPECT_TRUE(logged("kept as \"Info.bad\"")) << joined();
    // By now the entry is a good one, so a further save must not replace the damaged text that was
    // kept.
    m.getDB<UserInfoDB>("Info")->setAskReview(true);
    EXPECT_EQ(engine::Preferences::instance().getString("Info.bad"), "damaged entry");
}

// Counts outside the item's range and entries that name another item are read into range, each
// with a warning naming the item.
TEST_F(UserDbTest, StoredCountsAreReadIntoTheItemRangeAndLogged) {
    firstStart();
    struct Case {
        const char* name;
        const char* entry; // the stored "items" member
        int32_t itemId;
        int32_t expected;
        // Null means that no line mentioning UserItemDB may appear at all.
        const char* log;
    };
    // A count of -5 is raised to 0, and 500 is lowered to 99, the maximum in item 102's row. When
    // key and member disagree the key wins, so key 101 stays item 101. Item 55 has no row and
    // therefore no maximum, and its 123456 is kept in silence.
    const Case cases[] = {
        {"negative coins", R"({"1":{"itemId":1,"count":-5}})", 1, 0, "item 1 had the count -5"},
        {"above the maximum", R"({"102":{"itemId":102,"count":500}})", 102, 99, "item 102 had the count 500"},
        {"itemId differs from its key", R"({"101":{"itemId":102,"count":3}})", 101, 3,
         "the entry \"101\" names item 102"},
        {"an item without a row keeps a large count", R"({"55":{"itemId":55,"count":123456}})", 55, 123456,
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        logs.clear();
        writeText(file(eDB::Item), encrypt(std::string(R"({"items":)") + c.entry + "}"));
        restart().loadAllDB();
        const UserItemDB& items = *DBHelper::getDB<UserItemDB>(eDB::Item);
        // Must stop the test when the item is missing, since the next line dereferences the result
        // of find().
        ASSERT_TRUE(items.items().contains(c.itemId));
        EXPECT_EQ(items.items().find(c.itemId)->itemId, c.itemId);
        EXPECT_EQ(items.getCount(c.itemId), c.expected);
        if (c.log)
            EXPECT_TRUE(logged(c.log)) << joined();
        else
            EXPECT_FALSE(logged("UserItemDB")) << joined();
    }
}

// With no item row the maximum is unknown: acquiring must not clamp the stored balance to 0.
TEST_F(UserDbTest, AnItemTableThatLoadsEmptyKeepsTheCoins) {
    firstStart();
    DBHelper::getDB<UserItemDB>(eDB::Item)->setCount(1, 777);
    // The fixture's rows are shared with the installed tables, so the next start sees an item
    // table without rows and can get the coins only from the file.
    tables->itemRows.clear();
    restart().loadAllDB();
    UserItemDB& items = *DBHelper::getDB<UserItemDB>(eDB::Item);
    // Without a row there is no maximum to reach, so the item is never full.
    EXPECT_FALSE(items.isFull(1, 5));
    items.acquire(1, 5);
    // 777 + 5; a missing maximum treated as 0 would have wiped the balance.
    EXPECT_EQ(items.getCount(1), 782);
    restart().loadAllDB();
    EXPECT_EQ(DBHelper::getDB<UserItemDB>(eDB::Item)->getCount(1), 782) << "what was saved";
}

// A save naming a fish the table does not have falls back to the default fish, and says so.
TEST_F(UserDbTest, UnknownCurrentFishFallsBackToTheDefaultFish) {
    firstStart();
    // Fish 2 has to be owned, as a current fish that is not owned is replaced by the default one
    // on load.
    DBHelper::getDB<UserPlayerDB>(eDB::Player)->acquire(2);
    DBHelper::getDB<UserPlayerDB>(eDB::Player)->equip(2);
    // 999 and -3 have no row and fall back to fish 1. Fish 2 comes last and must be accepted,
    // which also shows that the earlier fallbacks did not take away its ownership.
    for (const int32_t stored : {999, -3, 2}) {
        SCOPED_TRACE(stored);
        logs.clear();
        nlohmann::json json = nlohmann::json::parse(decrypt(readText(file(eDB::Player))));
        json["curPlayerId"] = stored;
        writeText(file(eDB::Player), encrypt(json.dump()));
        restart().loadAllDB();
        const int32_t expected = stored == 2 ? 2 : 1;
        EXPECT_EQ(DBHelper::getDB<UserPlayerDB>(eDB::Player)->curPlayerId(), expected);
        // Compares two booleans: the message has to appear for 999 and has to be absent for the
        // other two values.
        EXPECT_EQ(logged("the current fish 999 is not in the fish table"), stored == 999) << joined();
    }
}

TEST_F(UserDbTest, StoredValuesTheTablesDoNotAllowAreRepairedWithOneWarning) {
    firstStart();
    logs.clear();
    // Fish 2 current but not owned, an ability that does not exist, a negative progress, an
    // achievement step and a track the tables do not have.
    writeText(file(eDB::Player), encrypt(R"({"curPlayerId":2,"players":{
        "1":{"abilityId":101,"acquired":true,"achieveTracks":{"1":{"curAchieveValue":-5,"achieves":{"999":{"rewarded":true}}},
                                                           "77":{"curAchieveValue":3}}},
        "2":{"abilityId":4242,"acquired":false}}})"));
    restart().loadAllDB();
    auto* players = DBHelper::getDB<UserPlayerDB>(eDB::Player);
    // Fish 2 exists but is not owned, so the default fish becomes current.
    EXPECT_EQ(players->curPlayerId(), 1);
    EXPECT_EQ(players->getAbilityId(1), 101);
    // The stored -5 is raised to 0.
    EXPECT_EQ(players->getAchieveTrack(1, 1)->curAchieveValue, 0);
    EXPECT_EQ(players->getAchieve(1, 1, 999), nullptr);
    EXPECT_EQ(players->getAchieveTrack(1, 77), nullptr);
    // Step 999 is dropped and the four steps of track 1 are filled in from the tables.
    EXPECT_EQ(players->getAchieveEnumerator(1, 1).size(), 4u);
    int warnings = 0;
    for (const auto& line : logs)
        if (line.find("were repaired") != std::string::npos) ++warnings;
    // Several values were repaired in one load, yet they share a single log line.
    EXPECT_EQ(warnings, 1) << joined();
}

// A file that fails to load is set aside at the first overwrite, so it can still be recovered by
// hand; a later unreadable file replaces the one kept before.
TEST_F(UserDbTest, AnUnreadableFileIsKeptBesideBeforeItIsOverwritten) {
    firstStart();
    DBHelper::getDB<UserItemDB>(eDB::Item)->setCount(1, 777);
    // The suffix goes behind the full name, giving ItemDB.sav.bad.
    const std::filesystem::path kept = file(eDB::Item).string() + ".bad";
    // The second round finds the kept file of the first one in place and has to replace it.
    for (const std::string bad : {"first damaged file", "second damaged file"}) {
        SCOPED_TRACE(bad);
        writeText(file(eDB::Item), bad);
        logs.clear();
        restart().loadAllDB();
        EXPECT_TRUE(logged("DB load failed : Item")) << joined();
        EXPECT_EQ(readText(file(eDB::Item)), bad) << "loading alone changes nothing";
        // The first change after the failed load is what moves the unreadable file aside.
        DBHelper::getDB<UserItemDB>(eDB::Item)->acquire(1, 5);
        EXPECT_EQ(readText(kept), bad);
        EXPECT_TRUE(logged("kept as " + kept.string())) << joined();
        // The new file holds the record; a second change does not touch the kept file.
        DBHelper::getDB<UserItemDB>(eDB::Item)->acquire(1, 5);
        EXPECT_EQ(readText(kept), bad);
        restart().loadAllDB();
        // 300 + 5 + 5. The 777 was lost with the damaged file, and in the second round the 310 of
        // the first is lost the same way.
        EXPECT_EQ(coins(), 310) << "the defaults plus what was acquired";
    }
    EXPECT_FALSE(std::filesystem::exists(file(eDB::Info).string() + ".bad")) << "only unreadable files";
}
