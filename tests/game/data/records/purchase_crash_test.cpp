// A purchase cut short at every write and rename of its files, by a kill (the folder as it is at
// that instant) or by a failing disk (the step fails), is whole or not made at the next start.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/data/records/player_shop.h"
#include "game/data/records/purchase_transaction.h"
#include "game/data/records/user_item_db.h"
#include "game/data/records/user_player_db.h"
#include "tests/game/data/database/user_db_fixture.h"

namespace tidalo::testing {
namespace {

namespace fs = std::filesystem;

// What a purchase changes, as the records hold it.
struct Holding {
    int32_t coins = 0;
    bool owned = false;
    int32_t ability = 0;
    int32_t items = 0; // count of item 101
    bool operator==(const Holding&) const = default;
};

void PrintTo(const Holding& h, std::ostream* os) {
    *os << "{coins " << h.coins << ", owned " << h.owned << ", ability " << h.ability << ", items " << h.items
        << "}";
}

struct PurchasePath {
    const char* name;
    std::function<void()> prepare; // on the records after the first start
    std::function<bool()> buy;
};

struct PurchaseCrashTest : UserDbTest {
    fs::path snapshots;

    void SetUp() override {
        UserDbTest::SetUp();
        tables->itemRows[0] = {1, 99999, 300}; // room for the prices of fish and upgrades
        snapshots = dir.string() + "-snapshots";
        fs::remove_all(snapshots);
    }
    void TearDown() override {
        engine::setFileStepHook({});
        std::error_code ec;
        fs::remove_all(snapshots, ec);
        UserDbTest::TearDown();
    }

    static Holding holding() {
        const auto* items = DBHelper::getDB<UserItemDB>(eDB::Item);
        const auto* players = DBHelper::getDB<UserPlayerDB>(eDB::Player);
        return {items->getCount(1), players->isAcquired(2),
                players->isAcquired(2) ? players->getAbilityId(2) : 0, items->getCount(101)};
    }
    // A first start, the path's records, saved as a session would leave them.
    Holding freshStart(const PurchasePath& path) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        UserDatabaseManager& m = restart();
        m.saveAllDB();
        path.prepare();
        m.saveAllDB();
        return holding();
    }
    // The next start on what the folder holds.
    Holding nextStart() {
        restart().loadAllDB();
        return holding();
    }
    void copyFolder(const fs::path& from, const fs::path& to) {
        fs::remove_all(to);
        fs::create_directories(to);
        for (const auto& e : fs::directory_iterator(from))
            fs::copy_file(e.path(), to / e.path().filename());
    }
};

const std::vector<PurchasePath>& paths() {
    static const std::vector<PurchasePath> all = {
        {"buy a fish", [] { DBHelper::getDB<UserItemDB>(eDB::Item)->setCount(1, 20000); },
         [] { return PlayerShop::buy(2); }},
        {"upgrade a fish",
         [] {
             DBHelper::getDB<UserItemDB>(eDB::Item)->setCount(1, 20000);
             DBHelper::getDB<UserPlayerDB>(eDB::Player)->acquire(2);
         },
         [] { return PlayerShop::upgrade(2); }},
        {"buy items with coins", [] { DBHelper::getDB<UserItemDB>(eDB::Item)->setCount(1, 500); },
         [] {
             return PurchaseTransaction::run([] {
                 DBHelper::getDB<UserItemDB>(eDB::Item)->use(1, 200);
                 DBHelper::getDB<UserItemDB>(eDB::Item)->acquire(101, 5);
                 DBHelper::getDB<UserPlayerDB>(eDB::Player)->acquire(2);
             });
         }},
    };
    return all;
}

TEST_F(PurchaseCrashTest, AKillAtAnyStepLeavesThePurchaseWholeOrNotMade) {
    for (const PurchasePath& path : paths()) {
        SCOPED_TRACE(path.name);
        const Holding before = freshStart(path);
        // Each step is preceded by a copy of the folder: what a kill right then leaves on disk.
        int steps = 0;
        fs::create_directories(snapshots);
        engine::setFileStepHook([&](engine::FileStep, const fs::path&) {
            copyFolder(dir, snapshots / std::to_string(steps++));
            return true;
        });
        ASSERT_TRUE(path.buy());
        engine::setFileStepHook({});
        const Holding after = holding();
        ASSERT_NE(after, before);
        copyFolder(dir, snapshots / std::to_string(steps++));
        // Two records, each created, written, flushed and renamed, plus the journal's own steps.
        EXPECT_GE(steps, 10);
        bool sawAfter = false;
        for (int i = 0; i < steps; ++i) {
            SCOPED_TRACE("killed before step " + std::to_string(i));
            copyFolder(snapshots / std::to_string(i), dir);
            const Holding found = nextStart();
            EXPECT_TRUE(found == before || found == after) << ::testing::PrintToString(found);
            sawAfter = sawAfter || found == after;
            // Whatever the next start found, it is on disk now: a second start agrees.
            EXPECT_EQ(nextStart(), found);
            EXPECT_FALSE(fs::exists(dir / "records.journal"));
        }
        EXPECT_TRUE(sawAfter);
        fs::remove_all(snapshots);
    }
}

TEST_F(PurchaseCrashTest, AFailingDiskAtAnyStepLeavesThePurchaseWholeOrNotMade) {
    for (const PurchasePath& path : paths()) {
        SCOPED_TRACE(path.name);
        for (int failAt = 0;; ++failAt) {
            SCOPED_TRACE("step " + std::to_string(failAt) + " fails");
            const Holding before = freshStart(path);
            // What the on-screen counters of coins and items show, as the record tells them.
            std::map<int32_t, int32_t> shown = {{1, before.coins}, {101, before.items}};
            UserItemDB::setCountListener([&](int32_t id, int32_t, int32_t count) { shown[id] = count; });
            int steps = 0;
            engine::setFileStepHook([&](engine::FileStep, const fs::path&) { return steps++ != failAt; });
            const bool made = path.buy();
            engine::setFileStepHook({});
            UserItemDB::setCountListener(nullptr);
            const Holding inMemory = holding();
            if (!made) {
                EXPECT_EQ(inMemory, before) << "a purchase that was not stored is not kept either";
            }
            EXPECT_EQ(shown[1], inMemory.coins) << "the coin counter shows the coins held";
            EXPECT_EQ(shown[101], inMemory.items);
            const Holding found = nextStart();
            EXPECT_EQ(found, made ? inMemory : before);
            if (failAt >= steps) break; // every step has failed once
        }
    }
}

TEST_F(PurchaseCrashTest, ALaterSaveOfTheRecordsRetiresTheJournal) {
    const Holding before = freshStart(paths()[0]);
    // The first record's rename fails after the journal is in place: the purchase stands.
    int renames = 0;
    engine::setFileStepHook([&](engine::FileStep step, const fs::path& target) {
        return !(step == engine::FileStep::Rename && target.filename() != "records.journal" &&
                 renames++ == 0);
    });
    ASSERT_TRUE(PlayerShop::buy(2));
    engine::setFileStepHook({});
    EXPECT_TRUE(fs::exists(dir / "records.journal"));
    // Coins earned later reach the file; the journal's older text must not undo them.
    DBHelper::getDB<UserItemDB>(eDB::Item)->acquire(1, 7);
    DBHelper::getDB<UserPlayerDB>(eDB::Player)->save();
    EXPECT_FALSE(fs::exists(dir / "records.journal"));
    const Holding found = nextStart();
    EXPECT_EQ(found.coins, before.coins - 3000 + 7);
    EXPECT_TRUE(found.owned);
}

TEST_F(PurchaseCrashTest, ADamagedJournalIsKeptAsideAndTheRecordsReadAsTheyAre) {
    const Holding before = freshStart(paths()[0]);
    {
        std::ofstream(dir / "records.journal")
            << "{\"journal\":1,\"records\":[{\"name\":\"Item\",\"text\":\"xx\"}]}";
    }
    EXPECT_EQ(nextStart(), before);
    EXPECT_TRUE(fs::exists(dir / "records.journal.bad"));
    EXPECT_TRUE(logged("is damaged"));
}

} // namespace
} // namespace tidalo::testing
