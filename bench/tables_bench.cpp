// Loading every shipped data table: Base64 + AES-CBC decryption and strict JSON
// reading of all nineteen tables, from texts already in memory and from the packed files on
// disk. The game loads them once at start-up; the goal is well under one 16 ms frame on one core.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/data/aes.h"
#include "engine/resources.h"
#include "game/data/tables/game_table_manager.h"
#include "game/flow/settings.h"

namespace {

struct Shipped {
    std::string iv, key;
    std::vector<std::optional<std::string>> texts; // in gameTables() order
    std::vector<std::string> plains;
    size_t bytes = 0;
};

const Shipped& shipped() {
    static const Shipped s = [] {
        Shipped out;
        engine::Resources::setRoot(TIDALO_RESOURCES_DIR);
        tidalo::AESSettings::reload();
        out.iv = tidalo::AESSettings::get().table().iv;
        out.key = tidalo::AESSettings::get().table().key;
        for (const auto& info : tidalo::gameTables()) {
            out.texts.push_back(engine::Resources::loadText(info.path));
            const std::string& text = out.texts.back() ? *out.texts.back() : std::string();
            out.bytes += text.size();
            out.plains.push_back(varnik::AES::decode(text, out.iv, out.key));
        }
        return out;
    }();
    return s;
}

bool checkShipped(benchmark::State& state) {
    const Shipped& s = shipped();
    for (size_t i = 0; i < s.texts.size(); ++i) {
        if (!s.texts[i] || s.plains[i].empty()) {
            state.SkipWithError(
                ("missing or undecryptable table: " + std::string(tidalo::gameTables()[i].path)).c_str());
            return false;
        }
    }
    return true;
}

// All nineteen tables from memory: decrypt, parse, build rows and indexes.
void BM_LoadAllTablesFromMemory(benchmark::State& state) {
    if (!checkShipped(state)) return;
    const Shipped& s = shipped();
    const auto tables = tidalo::gameTables();
    int rows = 0;
    for (auto _ : state) {
        rows = 0;
        for (size_t i = 0; i < tables.size(); ++i) {
            auto table = tables[i].create();
            table->loadFromText(s.texts[i], tables[i].path, s.iv, s.key);
            rows += table->rowCount();
            benchmark::DoNotOptimize(table.get());
        }
    }
    state.counters["rows"] = rows;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.bytes));
}
BENCHMARK(BM_LoadAllTablesFromMemory)->Unit(benchmark::kMicrosecond);

// The same through the manager, reading the packed files from disk (what start-up does, minus the
// frame waits of the asynchronous requests).
void BM_LoadAllTablesFromDisk(benchmark::State& state) {
    if (!checkShipped(state)) return;
    for (auto _ : state) {
        tidalo::GameTableManager::resetInstance();
        tidalo::GameTableManager& m = tidalo::GameTableManager::instance();
        m.loadAllSync();
        benchmark::DoNotOptimize(m.tableCount());
    }
    tidalo::GameTableManager::resetInstance();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * shipped().bytes));
}
BENCHMARK(BM_LoadAllTablesFromDisk)->Unit(benchmark::kMicrosecond);

// Breakdown: decryption alone.
void BM_DecryptAllTables(benchmark::State& state) {
    if (!checkShipped(state)) return;
    const Shipped& s = shipped();
    for (auto _ : state)
        for (const auto& text : s.texts)
            benchmark::DoNotOptimize(varnik::AES::decode(*text, s.iv, s.key));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.bytes));
}
BENCHMARK(BM_DecryptAllTables)->Unit(benchmark::kMicrosecond);

// Breakdown: reading the plain JSON alone.
void BM_ParseAllTables(benchmark::State& state) {
    if (!checkShipped(state)) return;
    const Shipped& s = shipped();
    const auto tables = tidalo::gameTables();
    for (auto _ : state) {
        for (size_t i = 0; i < tables.size(); ++i) {
            auto table = tables[i].create();
            table->loadFromText(s.plains[i], tables[i].path, "", "");
            benchmark::DoNotOptimize(table.get());
        }
    }
}
BENCHMARK(BM_ParseAllTables)->Unit(benchmark::kMicrosecond);

// For reference: the string table, decrypted and parsed as ordered JSON.
void BM_DecryptAndParseStringTable(benchmark::State& state) {
    const Shipped& s = shipped();
    const auto text = engine::Resources::loadText("Table/StringTable");
    if (!text) {
        state.SkipWithError("Table/StringTable is missing");
        return;
    }
    for (auto _ : state) {
        const std::string plain = varnik::AES::decode(*text, s.iv, s.key);
        auto doc = nlohmann::ordered_json::parse(plain, nullptr, false);
        benchmark::DoNotOptimize(doc.size());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text->size()));
}
BENCHMARK(BM_DecryptAndParseStringTable)->Unit(benchmark::kMicrosecond);

} // namespace
