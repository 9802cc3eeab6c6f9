#pragma once

// What both fuzz programs share: a throwaway cipher and small design rows for the records.
#include <memory>
#include <string_view>

#include "game/data/records/record_tables.h"

namespace fuzzfixture {

// A throwaway key for the fuzz programs only; the game's keys live in its settings asset.
constexpr std::string_view kKey = "ZnV6ei1vbmx5LWtleS0wMTIzNDU2Nzg5YWJjZGVmMDE=";
constexpr std::string_view kIv = "ZnV6ei1vbmx5LWl2LTAxMg==";

inline std::shared_ptr<tidalo::StaticRecordTables> makeTables() {
    auto t = std::make_shared<tidalo::StaticRecordTables>();
    t->itemRows = {{1, 99999999, 300}, {3, 0, 0}, {101, 99, 2}, {102, 99, 1}};
    t->playerRows = {{1, 101, 0}, {2, 201, 3000}};
    t->abilityRows = {{101, 102, 0}, {102, 0, 400}, {201, 0, 0}};
    t->trackRows = {1, 2};
    t->stepRows = {{101, 1, 300}, {102, 1, 600}, {201, 2, 50}};
    return t;
}

} // namespace fuzzfixture
