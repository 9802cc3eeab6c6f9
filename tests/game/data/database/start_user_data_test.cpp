/*
 * Runs the real start-up flow with the headless engine over a private folder and checks which user
 * records end up on disk and in memory. Each test lets one Boot write the folder and end with its
 * block, then starts a second Boot over the same folder, which has to pick up what the first one
 * left. Records are read through DBHelper only after reach() has seen the play scene become
 * active.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "content/scenes.h"
#include "engine/backends/headless/headless_backend.h"
#include "engine/platform.h"
#include "engine/resources.h"
#include "game/data/database/user_database_manager.h"
#include "game/data/records/user_item_db.h"
#include "game/data/records/user_player_db.h"
#include "game/data/tables/game_table_manager.h"
#include "game/flow/game_scenes.h"
#include "game/flow/scene_names.h"
#include "tests/support/temp_folder.h"

using namespace tidalo;

namespace {
// Boots the real scenes with the real tables into Play, in a data folder of its own.
struct Boot {
    engine::Engine engine;
    // Holds a reference to engine, so it has to stay declared after it.
    engine::FrameDriver driver{engine};
    explicit Boot(const std::filesystem::path& dir) {
        engine::Platform::setPersistentDataPath(dir);
        engine::Resources::setRoot(TIDALO_RESOURCES_DIR);
        // The table manager outlives a Boot, so a second Boot in the same process finds the tables
        // loaded and skips this.
        if (!GameTableManager::instance().isLoaded()) GameTableManager::instance().loadAllSync();
        content::registerAll(engine);
        engine.loadScene(eScene::Start);
    }
    bool reach(const char* scene) {
        return driver.until([&] { return engine.activeSceneName() == scene; }, 1200);
    }
    bool isFirstInstall() {
        // The cast gives null for load data of another type, and the answer is then false as well.
        auto* data = dynamic_cast<PlayLoadSceneData*>(GameSceneManager::instance()->loadData().get());
        return data && data->isFirstInstall;
    }
};

struct StartUserData : ::testing::Test {
    testsupport::TempFolder dir{"start-userdb"};
};
} // namespace

TEST_F(StartUserData, FirstStartWritesDefaultsAndTheNextStartLoadsThem) {
    {
        Boot boot(dir);
        ASSERT_TRUE(boot.reach(eScene::Play));
        EXPECT_TRUE(boot.isFirstInstall());
        for (const char* name : {"SettingDB.sav", "InfoDB.sav", "PlayerDB.sav", "ItemDB.sav"})
            EXPECT_TRUE(std::filesystem::exists(dir / name)) << name;
        auto* items = DBHelper::getDB<UserItemDB>(eDB::Item);
        ASSERT_NE(items, nullptr);
        EXPECT_EQ(items->getCount(1), 300);
        EXPECT_TRUE(DBHelper::getDB<UserPlayerDB>(eDB::Player)->isAcquired(1));
        // Nothing saves explicitly here: the change itself must reach the file, since the next
        // start expects 300 + 25 = 325.
        items->acquire(1, 25);
    }
    Boot boot(dir);
    ASSERT_TRUE(boot.reach(eScene::Play));
    EXPECT_FALSE(boot.isFirstInstall());
    EXPECT_EQ(DBHelper::getDB<UserItemDB>(eDB::Item)->getCount(1), 325);

    // A language reload saves, reloads and saves again, keeping the records. (The play scene
    // first closes the loading screen that brought it in.)
    boot.driver.frames(2);
    DBHelper::getDB<UserItemDB>(eDB::Item)->acquire(1, 5);
    SceneHelper::loadScenePlayReload();
    // Wait for LoadData first: Play may still be the active scene at this point, and waiting for
    // it alone could succeed before the reload has begun.
    ASSERT_TRUE(boot.reach(eScene::LoadData));
    ASSERT_TRUE(boot.reach(eScene::Play));
    EXPECT_EQ(DBHelper::getDB<UserItemDB>(eDB::Item)->getCount(1), 330);
}

// A first start cut short after two files: the next start writes the other two with defaults.
TEST_F(StartUserData, AStartWritesTheRecordFilesAnInterruptedFirstStartLeftOut) {
    {
        Boot boot(dir);
        ASSERT_TRUE(boot.reach(eScene::Play));
        DBHelper::getDB<UserItemDB>(eDB::Item)->acquire(1, 25);
    }
    std::filesystem::remove(dir / "PlayerDB.sav");
    std::filesystem::remove(dir / "SettingDB.sav");
    Boot boot(dir);
    ASSERT_TRUE(boot.reach(eScene::Play));
    // Two files are still there, so this start does not count as a first install.
    EXPECT_FALSE(boot.isFirstInstall());
    for (const char* name : {"SettingDB.sav", "InfoDB.sav", "PlayerDB.sav", "ItemDB.sav"})
        EXPECT_TRUE(std::filesystem::exists(dir / name)) << name;
    EXPECT_EQ(DBHelper::getDB<UserItemDB>(eDB::Item)->getCount(1), 325) << "the stored records stay";
}
