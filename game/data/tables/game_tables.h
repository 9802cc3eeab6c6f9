#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "core/data/table.h"
#include "game/data/economy/economy_tables.h"
#include "game/data/tables/enums.h"
#include "game/data/tables/world_tables.h"

// The nineteen game tables: key, resource path, table class and row class.
namespace tidalo {

struct GameTableInfo {
    eTable key;
    std::string_view className;    // "ConfigTable"
    std::string_view rowClassName; // "ConfigRow"
    std::string_view path;         // "Table/ConfigTable"
    // A new, empty table of the class.
    std::shared_ptr<varnik::TableBase> (*create)();
    // Reads a plain JSON table text with the game's reader; the reason it fails ("" when it
    // reads). Also refuses repeated ids.
    std::string (*validate)(std::string_view jsonText);
};

// In eTable order (0 to 19).
std::span<const GameTableInfo> gameTables();
// None for an unknown key or class name.
const GameTableInfo* findGameTable(eTable key);
const GameTableInfo* findGameTable(std::string_view className);

// Shape check of the string table: a JSON array of objects, each with "id" (an
// integer, or text holding one) and one member per language (kLanguageCount of them); positive
// ids unique. The reason it fails, "" when it is well formed.
std::string validateStringTableText(std::string_view jsonText);

} // namespace tidalo
