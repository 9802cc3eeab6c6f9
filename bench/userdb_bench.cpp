// The cost of the player's progress on disk: one record change saved durably (encrypt, write a
// temporary, flush, rename), the heap allocations of a save once warmed up, and a start-up load of
// all four records. Real tables, real key.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench/support/alloc_counter.h"
#include "bench/support/data_dir.h"
#include "core/console.h"
#include "engine/engine.h"
#include "engine/platform.h"
#include "engine/preferences.h"
#include "engine/resources.h"
#include "game/data/database/user_database_manager.h"
#include "game/data/records/user_item_db.h"
#include "game/data/records/user_player_db.h"
#include "game/data/tables/game_table_manager.h"
#include "game/flow/settings.h"

using namespace tidalo;

namespace {
struct Setup {
    std::filesystem::path dir = bench::freshDataDir("userdb");
    engine::Engine engine;
    UserDatabaseManager* users = nullptr;
    Setup() {
        engine::Resources::setRoot(TIDALO_RESOURCES_DIR);
        varnik::Console::setLevel(varnik::Console::eLevel::Warn);
        if (!GameTableManager::instance().isLoaded()) GameTableManager::instance().loadAllSync();
        users = UserDatabaseManager::instance();
        users->initialize();
        users->saveAllDB();
        // Some progress, so the fish record is the size of a played game's.
        auto* players = DBHelper::getDB<UserPlayerDB>(eDB::Player);
        for (const auto& [id, p] : players->players())
            players->setAchieveValue(id, 1, 2000);
    }
    ~Setup() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

// The same records kept as entries of the preference store instead of files of their own.
class PrefStoreManager : public DatabaseManager<PrefStoreManager> {
protected:
    void setMode() override { m_mode = eMode::PrefStore; }
    void setCrypt() override {
        m_cryptKey = AESSettings::get().db().key;
        m_cryptIV = AESSettings::get().db().iv;
    }
    void createDBs() override {
        addDB("Player", std::make_unique<UserPlayerDB>());
        addDB("Item", std::make_unique<UserItemDB>());
    }
};
} // namespace

static void BM_SaveOneChangeDurably(benchmark::State& state) {
    Setup setup;
    int32_t i = 0;
    for (auto _ : state)
        DBHelper::getDB<UserItemDB>(eDB::Item)->setCount(1, ++i % 1000);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SaveOneChangeDurably)->Unit(benchmark::kMicrosecond);

static void BM_SaveFishRecordDurably(benchmark::State& state) {
    Setup setup;
    float v = 0;
    for (auto _ : state)
        DBHelper::getDB<UserPlayerDB>(eDB::Player)->increaseAchieveValue(1, 2, v += 1);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SaveFishRecordDurably)->Unit(benchmark::kMicrosecond);

// Heap allocations per save after warm-up, over the kinds of saves a played game makes: a coin
// change, a fish-record change and all four records at once. Must stay 0.
static void BM_AllocationsPerSave(benchmark::State& state) {
    Setup setup;
    int32_t coins = 0;
    float value = 0;
    long saves = 0;
    const auto saveEach = [&] {
        DBHelper::getDB<UserItemDB>(eDB::Item)->setCount(1, ++coins % 1000);
        DBHelper::getDB<UserPlayerDB>(eDB::Player)->increaseAchieveValue(1, 2, value += 1.25f);
        setup.users->saveAllDB();
        saves += 6;
    };
    // Warm-up: the kept buffers grow to the records' size.
    for (int i = 0; i < 10; ++i)
        saveEach();
    saves = 0;
    const long before = bench::allocations();
    for (auto _ : state)
        saveEach();
    const long after = bench::allocations();
    state.counters["allocs_per_save"] = static_cast<double>(after - before) / static_cast<double>(saves);
    state.SetItemsProcessed(saves);
}
BENCHMARK(BM_AllocationsPerSave)->Unit(benchmark::kMicrosecond);

static void BM_AllocationsPerSaveInPreferenceStore(benchmark::State& state) {
    Setup setup;
    engine::Preferences::instance().reload();
    PrefStoreManager& store = *PrefStoreManager::instance();
    store.initialize();
    int32_t coins = 0;
    float value = 0;
    long saves = 0;
    const auto saveEach = [&] {
        store.getDB<UserItemDB>("Item")->setCount(1, ++coins % 1000);
        store.getDB<UserPlayerDB>("Player")->increaseAchieveValue(1, 2, value += 1.25f);
        saves += 2;
    };
    for (int i = 0; i < 10; ++i)
        saveEach();
    saves = 0;
    const long before = bench::allocations();
    for (auto _ : state)
        saveEach();
    const long after = bench::allocations();
    state.counters["allocs_per_save"] = static_cast<double>(after - before) / static_cast<double>(saves);
    state.SetItemsProcessed(saves);
    engine::GameObject::destroy(&store.gameObject());
}
BENCHMARK(BM_AllocationsPerSaveInPreferenceStore)->Unit(benchmark::kMicrosecond);

static void BM_LoadAllFourRecords(benchmark::State& state) {
    Setup setup;
    for (auto _ : state)
        setup.users->loadAllDB();
    state.SetItemsProcessed(state.iterations() * 4);
}
BENCHMARK(BM_LoadAllFourRecords)->Unit(benchmark::kMicrosecond);
