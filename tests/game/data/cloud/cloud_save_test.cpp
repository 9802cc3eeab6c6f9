/*
 * Checks that player records travel through the cloud save: packed into an encrypted blob, stored
 * by the saved-game service, loaded elsewhere and applied to the records. The Cloud fixture plays
 * the part of several devices in one process; each installation() gets its own data folder and
 * managers, while the cloud folder is shared for the whole test and carries blobs across. Tables,
 * service and network state are process-wide, so SetUp and TearDown set and clear them around each
 * test. The later tests cover damaged blobs, result codes, the restore blob and the load scene.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/scenes.h"
#include "core/data/aes.h"
#include "engine/backends/headless/headless_backend.h"
#include "engine/clock.h"
#include "engine/platform.h"
#include "engine/preferences.h"
#include "engine/resources.h"
#include "engine/services/saved_game_service.h"
#include "game/data/cloud/cloud_data.h"
#include "game/data/cloud/user_database_cloud.h"
#include "game/data/database/database_codec.h"
#include "game/data/database/user_database_manager.h"
#include "game/data/records/record_tables.h"
#include "game/data/records/user_info_db.h"
#include "game/data/records/user_item_db.h"
#include "game/data/records/user_player_db.h"
#include "game/data/records/user_setting_db.h"
#include "game/data/social/game_social_manager.h"
#include "game/flow/game_scene_manager.h"
#include "game/flow/scene_names.h"
#include "game/flow/settings.h"
#include "tests/support/temp_folder.h"

using namespace tidalo;

namespace {
// The item id used for coins here; tables() gives it a row.
constexpr int32_t kCoin = 1;

// Builds the small game tables for one installation. The first id becomes the default fish, so the
// list must not be empty: tables({1, 2}) makes fish 1 the default and adds rows for 1 and 2.
std::shared_ptr<StaticRecordTables> tables(std::vector<int32_t> fish) {
    auto t = std::make_shared<StaticRecordTables>();
    t->defaultPlayer = fish.front();
    t->itemRows = {{kCoin, 1000000, 0}};
    for (int32_t id : fish)
        t->playerRows.push_back({id, 0, 100});
    return t;
}

struct Cloud : ::testing::Test {
    testsupport::TempFolder root{"cloudsave"};
    void SetUp() override {
        engine::Resources::setRoot(TIDALO_RESOURCES_DIR);
        engine::LocalSavedGameService::setFolder(root / "cloud");
        engine::Platform::setInternetReachable(true);
    }
    // Clears what SetUp and the test body installed for the whole process, so the next test does
    // not inherit tables, a service or a reachable network.
    void TearDown() override {
        RecordTables::install(nullptr);
        engine::SavedGameService::install(nullptr);
        engine::LocalSavedGameService::setFolder({});
        engine::Platform::setInternetReachable(false);
    }

    // One installation of the game: its own data folder and fresh managers, a new device for
    // the saved-game service.
    void installation(const std::string& name, std::shared_ptr<RecordTables> rows,
                      const std::function<void(UserDatabaseManager&, engine::FrameDriver&)>& body) {
        // The order counts: the data path is set before the preferences reload, which would
        // otherwise read the previous device's folder, and tables and service are in place before
        // the managers start.
        engine::Platform::setPersistentDataPath(root / name);
        engine::Preferences::instance().reload();
        RecordTables::install(std::move(rows));
        engine::SavedGameService::install(std::make_shared<engine::LocalSavedGameService>());
        engine::Engine engine;
        engine::FrameDriver driver(engine);
        UserDatabaseManager* users = UserDatabaseManager::instance();
        // An ASSERT leaves just the function it stands in. Here that is installation(), and inside
        // a body it is the lambda, so the test that called installation() carries on after it.
        ASSERT_NE(users, nullptr);
        users->initialize();
        // A folder without records is a first start, whose initial records are written out at
        // once; a name used again in the same test would load what was saved there.
        if (users->isDatasEmpty())
            users->saveAllDB();
        else
            users->loadAllDB();
        GameSocialManager::instance()->initActivePlatforms();
        body(*users, driver);
    }

    // Turns the callback interface into a plain call by driving the engine until the answer
    // arrives or the limit of 20 is reached. Without an answer the result stays Fail.
    static eSocialResult save(engine::FrameDriver& driver, std::vector<uint8_t> blob) {
        eSocialResult result = eSocialResult::Fail;
        bool done = false;
        GameSocialManager::instance()->saveData(
            [&](eSocialResult r) {
                result = r;
                done = true;
            },
            std::move(blob));
        driver.until([&] { return done; }, 20);
        return result;
    }
    static std::pair<eSocialResult, std::vector<uint8_t>> load(engine::FrameDriver& driver) {
        std::pair<eSocialResult, std::vector<uint8_t>> out{eSocialResult::Fail, {}};
        bool done = false;
        GameSocialManager::instance()->loadData([&](eSocialResult r, const std::vector<uint8_t>& d) {
            // The bytes arrive by reference, so they are copied into the pair that load() returns.
            out = {r, d};
            done = true;
        });
        driver.until([&] { return done; }, 20);
        return out;
    }

    // Makes a blob from hand-written JSON in the form setCloudData() takes, with the same key and
    // iv as the record files. This lets a test damage the content while the encryption around it
    // stays valid.
    static std::vector<uint8_t> encrypt(const std::string& json) {
        const auto& c = AESSettings::get().db();
        const std::string text = varnik::AES::Encode(json, c.iv, c.key);
        return {text.begin(), text.end()};
    }
};
} // namespace

TEST_F(Cloud, SaveOnOneDeviceLoadsOnAnotherWithNewTableRows) {
    installation("deviceA", tables({1, 2}), [&](UserDatabaseManager& users, engine::FrameDriver& driver) {
        users.getDB<UserItemDB>("Item")->acquire(kCoin, 1234);
        users.getDB<UserPlayerDB>("Player")->acquire(2);
        users.getDB<UserSettingDB>("Setting")->setActiveBgm(false);
        users.saveAllDB();
        EXPECT_EQ(save(driver, UserDatabaseCloud::getCloudData(users)), eSocialResult::Success);
    });
    // Between the two, a new fish was added to the tables.
    installation("deviceB", tables({1, 2, 3}), [&](UserDatabaseManager& users, engine::FrameDriver& driver) {
        // The second device starts with no coins, so the 1234 found after the load can come from
        // the blob alone.
        EXPECT_EQ(users.getDB<UserItemDB>("Item")->getCount(kCoin), 0);
        auto [result, blob] = load(driver);
        ASSERT_EQ(result, eSocialResult::Success);
        ASSERT_TRUE(UserDatabaseCloud::setCloudData(users, blob));
        EXPECT_EQ(users.getDB<UserItemDB>("Item")->getCount(kCoin), 1234);
        auto* player = users.getDB<UserPlayerDB>("Player");
        EXPECT_TRUE(player->isAcquired(2));
        // The blob was made when the tables held fish 1 and 2. Fish 3 must still be present after
        // the load, as a fish not yet acquired, or a cloud save would hide fish added later.
        EXPECT_TRUE(player->players().contains(3));
        EXPECT_FALSE(player->isAcquired(3));
        EXPECT_FALSE(users.getDB<UserSettingDB>("Setting")->isActiveBgm());
        // Written to this device's files at once.
        const auto text = engine::readFile(*users.getPath("Item"));
        ASSERT_TRUE(text);
        std::string error;
        // decode() is given an empty UserItemDB for the kind of record expected, and returns null
        // with a text in error when it fails. The cast to a reference below throws if another kind
        // comes back.
        const auto stored = DatabaseCodec::decode(*text, UserItemDB(), AESSettings::get().db().iv,
                                                  AESSettings::get().db().key, error);
        ASSERT_NE(stored, nullptr) << error;
        EXPECT_EQ(dynamic_cast<UserItemDB&>(*stored).getCount(kCoin), 1234);
    });
}

TEST_F(Cloud, BlobNamesEachRecordClassUnderItsDatabase) {
    installation("device", tables({1}), [&](UserDatabaseManager& users, engine::FrameDriver&) {
        std::vector<std::pair<std::string, const Database*>> dbs;
        // The list borrows the databases; the manager keeps owning them.
        for (const auto& e : users.databases())
            dbs.emplace_back(e.name, e.database.get());
        std::string error;
        const auto doc = RecordJson::parse(CloudData::toJson(dbs, error));
        std::vector<std::string> names;
        for (const auto& [name, entry] : doc["databases"].items()) {
            names.push_back(name);
            // This checks the position as well as the presence: RecordJson keeps its members in
            // order, and "$type" must come first in an entry.
            EXPECT_EQ(entry.begin().key(), "$type");
            EXPECT_EQ(entry["isInitialized"], true);
        }
        EXPECT_EQ(names, (std::vector<std::string>{"Setting", "Info", "Player", "Item"}));
        EXPECT_EQ(doc["databases"]["Info"]["$type"], "UserInfoDB, tidalo_game");
    });
}

TEST_F(Cloud, BadBlobsLeaveTheRecordsAsTheyWere) {
    installation("device", tables({1}), [&](UserDatabaseManager& users, engine::FrameDriver&) {
        users.getDB<UserItemDB>("Item")->acquire(kCoin, 7);
        const auto good = RecordJson::parse(varnik::AES::Decode(
            [&] {
                auto b = UserDatabaseCloud::getCloudData(users);
                return std::string(b.begin(), b.end());
            }(),
            AESSettings::get().db().iv, AESSettings::get().db().key));
        // Each case starts from a valid blob whose item list is emptied, then gets one more edit.
        // If setCloudData() applied the entries it had understood before it met the bad one, the
        // coins would drop from 7 to 0 and give it away.
        auto mutated = [&](const std::function<void(RecordJson&)>& f) {
            RecordJson j = good;
            j["databases"]["Item"]["items"] = RecordJson::object(); // would clear the coins
            f(j);
            return encrypt(j.dump());
        };
        // The first case fails before decryption and the second after it, as cut-off JSON. The
        // later ones are readable JSON with one rule broken: a class that exists but sits under
        // another database's name, for example, or a well-formed entry under an unknown name.
        const std::vector<std::pair<const char*, std::vector<uint8_t>>> cases = {
            {"not Base64", {'%', '%', '%'}},
            {"not JSON", encrypt("{\"databases\":")},
            {"no databases", encrypt("{}")},
            {"unknown type", mutated([](RecordJson& j) { j["databases"]["Setting"]["$type"] = "Evil, x"; })},
            {"type not a string", mutated([](RecordJson& j) { j["databases"]["Setting"]["$type"] = 5; })},
            {"missing type", mutated([](RecordJson& j) { j["databases"]["Setting"].erase("$type"); })},
            {"class under the wrong name",
             mutated([](RecordJson& j) { j["databases"]["Info"]["$type"] = "UserSettingDB, tidalo_game"; })},
            {"unknown database",
             mutated([&](RecordJson& j) { j["databases"]["Extra"] = good["databases"]["Info"]; })},
            {"member of the wrong type",
             mutated([](RecordJson& j) { j["databases"]["Info"]["isNoAds"] = "yes"; })},
            {"entry not an object", mutated([](RecordJson& j) { j["databases"]["Player"] = nullptr; })},
        };
        // The cases share one set of records, so damage done by a blob would also show in the
        // cases after it.
        for (const auto& [what, blob] : cases) {
            EXPECT_FALSE(UserDatabaseCloud::setCloudData(users, blob)) << what;
            EXPECT_EQ(users.getDB<UserItemDB>("Item")->getCount(kCoin), 7) << what;
        }
        // The same edit in a well-formed blob does apply.
        EXPECT_TRUE(UserDatabaseCloud::setCloudData(users, mutated([](RecordJson&) {})));
        // The emptied item list alone takes the coins from 7 to 0, which proves that the edit in
        // the rejected blobs would have been visible.
        EXPECT_EQ(users.getDB<UserItemDB>("Item")->getCount(kCoin), 0);
    });
}

TEST_F(Cloud, ResultsWithoutNetworkSignInOrData) {
    installation("device", tables({1}), [&](UserDatabaseManager&, engine::FrameDriver& driver) {
        EXPECT_EQ(load(driver).first, eSocialResult::NoCloudData);
        // Starts at a value the check does not expect, so the comparison also proves that the
        // callback ran.
        eSocialResult timeResult = eSocialResult::Success;
        GameSocialManager::instance()->getSavedDataTime([&](eSocialResult r, int64_t) { timeResult = r; });
        driver.frames(10);
        EXPECT_EQ(timeResult, eSocialResult::NoCloudData);

        // One byte that is no valid record blob is enough: the service stores what it is given,
        // and the content is checked when it is applied.
        ASSERT_EQ(save(driver, {'x'}), eSocialResult::Success);
        int64_t ticks = 0;
        GameSocialManager::instance()->getSavedDataTime([&](eSocialResult r, int64_t t) {
            timeResult = r;
            ticks = t;
        });
        driver.frames(10);
        EXPECT_EQ(timeResult, eSocialResult::Success);
        // There are ten million ticks in a second, so 600,000,000 ticks are the 60 seconds of
        // tolerance allowed here.
        EXPECT_NEAR(static_cast<double>(ticks) / 1e7, engine::UnbiasedClock::now(), 60);

        engine::Platform::setInternetReachable(false);
        // InternetReachable is the result for a network that cannot be reached, despite its name.
        // The load below gives it although data is stored, so the network check comes before the
        // data.
        EXPECT_EQ(save(driver, {'y'}), eSocialResult::InternetReachable);
        EXPECT_EQ(load(driver).first, eSocialResult::InternetReachable);
    });
}

TEST_F(Cloud, RestoreBlobCarriesTheNoAdsFlag) {
    installation("device", tables({1}), [&](UserDatabaseManager& users, engine::FrameDriver&) {
        const auto blob = UserDatabaseCloud::getRestoreData(users);
        // The restore blob parses directly, without the decryption a cloud blob needs.
        const auto doc = RecordJson::parse(blob.begin(), blob.end());
        const auto& map = doc["restoreDataBaseDatas"];
        EXPECT_TRUE(map["Setting"].is_null());
        EXPECT_TRUE(map["Player"].is_null());
        EXPECT_TRUE(map["Item"].is_null());
        EXPECT_EQ(map["Info"]["isNoAds"], false);
        EXPECT_EQ(map["Info"]["$type"], "RestoreInfoDBData, tidalo_game");

        const std::string on =
            R"({"restoreDataBaseDatas":{"Setting":null,"Info":{"$type":"RestoreInfoDBData, tidalo_game","isNoAds":true},"Player":null,"Item":null}})";
        ASSERT_TRUE(UserDatabaseCloud::setRestoreData(users, {on.begin(), on.end()}));
        EXPECT_TRUE(users.getDB<UserInfoDB>("Info")->isNoAds());
        // Reading the files again replaces the records in memory, so the flag survives just if
        // setRestoreData() wrote it out.
        users.loadAllDB();
        EXPECT_TRUE(users.getDB<UserInfoDB>("Info")->isNoAds()) << "saved at once";

        // A stored entry is kept when the flag is on; a bad blob changes nothing.
        const auto merged = UserDatabaseCloud::getRestoreData(users, {on.begin(), on.end()});
        EXPECT_EQ(RecordJson::parse(merged.begin(), merged.end())["restoreDataBaseDatas"]["Info"]["isNoAds"],
                  true);
        // The blob asks for the flag to be turned off under an unknown type. Refusing it has to
        // leave the flag on.
        const std::string bad = R"({"restoreDataBaseDatas":{"Info":{"$type":"Other, x","isNoAds":false}}})";
        EXPECT_FALSE(UserDatabaseCloud::setRestoreData(users, {bad.begin(), bad.end()}));
        EXPECT_TRUE(users.getDB<UserInfoDB>("Info")->isNoAds());
    });
}

// Runs the real scenes instead of installation(): the records are ready once Play is reached,
// without a call to initialize() or loadAllDB() from the test.
TEST_F(Cloud, LoadDataSceneAppliesCloudDataThenReturnsToPlay) {
    engine::Platform::setPersistentDataPath(root / "game");
    engine::Preferences::instance().reload();
    RecordTables::install(tables({1}));
    // Offline: the start-up's store check answers at once.
    engine::Platform::setInternetReachable(false);
    engine::Engine engine;
    engine::FrameDriver driver(engine);
    content::registerAll(engine);
    engine.loadScene(eScene::Start);
    // Drives the engine until the named scene is active, and gives false if that does not happen
    // within the limit.
    auto reach = [&](const char* scene) {
        return driver.until([&] { return engine.activeSceneName() == scene; }, 1200);
    };
    ASSERT_TRUE(reach(eScene::Play));
    driver.frames(2);
    UserDatabaseManager* users = UserDatabaseManager::instance();
    const int32_t before = users->getDB<UserItemDB>("Item")->getCount(kCoin);
    // The coins are raised by 55, packed into the blob and then put back. Starting from 0, the
    // count goes 0, 55, 0, and the load scene alone can bring it to 55 again.
    users->getDB<UserItemDB>("Item")->acquire(kCoin, 55);
    auto request = std::make_shared<LoadDataLoadSceneData>();
    request->data = UserDatabaseCloud::getCloudData(*users);
    ASSERT_FALSE(request->data.empty());
    users->getDB<UserItemDB>("Item")->setCount(kCoin, before);
    GameSceneManager::instance()->loadScene(eScene::LoadData, request);
    // LoadData has to be seen first. Play is still the active scene when the load is requested, so
    // waiting for Play straight away could succeed before anything was loaded.
    ASSERT_TRUE(reach(eScene::LoadData));
    ASSERT_TRUE(reach(eScene::Play));
    EXPECT_EQ(UserDatabaseManager::instance()->getDB<UserItemDB>("Item")->getCount(kCoin), before + 55);

    // Garbage data: the records stay, the scene still goes back to Play.
    auto garbage = std::make_shared<LoadDataLoadSceneData>();
    garbage->data = {'n', 'o', 'p', 'e'};
    GameSceneManager::instance()->loadScene(eScene::LoadData, garbage);
    ASSERT_TRUE(reach(eScene::LoadData));
    ASSERT_TRUE(reach(eScene::Play));
    EXPECT_EQ(UserDatabaseManager::instance()->getDB<UserItemDB>("Item")->getCount(kCoin), before + 55);
}
