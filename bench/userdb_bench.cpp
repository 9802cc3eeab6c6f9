// The cost of the player's progress on disk: one record change saved durably (encrypt, write a
// temporary, flush, rename), and a start-up load of all four records. Real tables, real key.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench/support/data_dir.h"
#include "core/console.h"
#include "engine/engine.h"
#include "engine/platform.h"
#include "engine/resources.h"
#include "game/data/database/user_database_manager.h"
#include "game/data/records/user_item_db.h"
#include "game/data/records/user_player_db.h"
#include "game/data/tables/game_table_manager.h"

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

static void BM_LoadAllFourRecords(benchmark::State& state) {
    Setup setup;
    for (auto _ : state)
        setup.users->loadAllDB();
    state.SetItemsProcessed(state.iterations() * 4);
}
BENCHMARK(BM_LoadAllFourRecords)->Unit(benchmark::kMicrosecond);
