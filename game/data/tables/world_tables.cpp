/*
 * Joins a folder and a file name into one path for the row classes.
 */
#include "game/data/tables/world_tables.h"

#include <filesystem>

namespace tidalo {

std::string ResourceRow::joinPath(std::string_view folder, std::string_view name) {
    if (folder.empty()) return std::string(name);
    return (std::filesystem::path(folder) / std::filesystem::path(name)).string();
}

} // namespace tidalo
