/*
 * Gives each user record test a fresh engine, its own data folder, small tables in memory and a
 * captured log. start() makes the manager ready, firstStart() also writes the default files, and
 * restart() replaces the manager so that the next one reads the folder anew. encrypt() and
 * decrypt() use the database settings, which lets tests write and inspect the files directly.
 */
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/data/aes.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/platform.h"
#include "engine/preferences.h"
#include "engine/resources.h"
#include "game/data/database/user_database_manager.h"
#include "game/data/records/record_tables.h"
#include "game/flow/settings.h"
#include "tests/support/temp_folder.h"

namespace tidalo::testing {

// A few rows shaped like the game's: coins capped at 999, two fish, three tracks.
inline std::shared_ptr<StaticRecordTables> smallTables() {
    auto t = std::make_shared<StaticRecordTables>();
    t->defaultPlayer = 1;
    // Each row is the item id, its maximum and its start count.
    t->itemRows = {{1, 999, 300}, {3, 0, 0}, {101, 99, 2}, {102, 99, 1}};
    t->playerRows = {{1, 101, 0}, {2, 201, 3000}};
    // The second number leads from 101 to 102 to 103, where 0 ends the chain.
    t->abilityRows = {{101, 102, 0}, {102, 103, 400}, {103, 0, 900}, {201, 202, 0}, {202, 0, 600}};
    t->trackRows = {1, 2, 3};
    // Each row is the step id, its track and the value to reach.
    t->stepRows = {{101, 1, 300}, {102, 1, 600}, {103, 1, 1000}, {104, 1, 1500},
                   {201, 2, 50},  {202, 2, 150}, {301, 3, 500}};
    return t;
}

// Fresh engine, private data folder and small tables per test; logs are kept for inspection.
struct UserDbTest : ::testing::Test {
    engine::Engine engine;
    testsupport::TempFolder dir{"userdb"};
    std::shared_ptr<StaticRecordTables> tables = smallTables();
    std::vector<std::string> logs;
    engine::Log::Sink previousSink;

    void SetUp() override {
        engine::Resources::setRoot(TIDALO_RESOURCES_DIR);
        engine::Platform::setPersistentDataPath(dir);
        engine::Preferences::instance().reload();
        RecordTables::install(tables);
        // The sink captures this fixture, so TearDown() must put the previous one back before the
        // fixture is gone.
        previousSink =
            engine::Log::setSink([this](engine::LogKind, std::string_view text) { logs.emplace_back(text); });
    }
    void TearDown() override {
        engine::Log::setSink(previousSink);
        RecordTables::install(nullptr);
    }

    UserDatabaseManager& start() {
        UserDatabaseManager* m = UserDatabaseManager::instance();
        m->initialize();
        return *m;
    }
    // A new process start: the manager object goes away and a new one reads the folder.
    UserDatabaseManager& restart() {
        // Asked first because instance() could otherwise create a manager just to destroy it.
        if (UserDatabaseManager::isInstantiated())
            engine::GameObject::destroy(&UserDatabaseManager::instance()->gameObject());
        // One frame lets the destruction finish before start() asks for a manager again.
        engine.step(1.0 / 60);
        return start();
    }
    // A first start as the Init scene does it.
    UserDatabaseManager& firstStart() {
        UserDatabaseManager& m = start();
        EXPECT_TRUE(m.isDatasEmpty());
        m.saveAllDB();
        return m;
    }

    std::filesystem::path file(eDB key) const { return dir / (std::string(toString(key)) + "DB.sav"); }
    static std::string encrypt(std::string_view json) {
        const auto& c = AESSettings::get().db();
        // The IV goes before the key; both are text, so swapping them would still compile.
        return varnik::AES::Encode(json, c.iv, c.key);
    }
    static std::string decrypt(std::string_view text) {
        const auto& c = AESSettings::get().db();
        return varnik::AES::Decode(text, c.iv, c.key);
    }
    std::string joined() const {
        std::string out;
        for (const auto& l : logs)
            out += l + "\n";
        return out;
    }
    bool logged(std::string_view part) const {
        // Searches the lines kept since the last clear().
        for (const auto& l : logs)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
};

} // namespace tidalo::testing
