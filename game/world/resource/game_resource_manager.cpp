/*
 * Turns a resource id into the path its table row names, leaving the path empty for an unknown id.
 */
#include "game/world/resource/game_resource_manager.h"

#include "core/console.h"
#include "game/data/tables/game_table_manager.h"

namespace tidalo {

std::string GameResourceManager::pathOf(int resourceId) {
    std::string path = GameTableManager::instance().getResourceFullPath(resourceId);
    // insert() reports true only for an id not yet in the set, so repeated misses log once; ids
    // that are found are not recorded.
    if (path.empty() && m_reportedIds.insert(resourceId).second)
        varnik::Console::error("GameResourceManager: the Resource table has no row {0}", resourceId);
    return path;
}

} // namespace tidalo
