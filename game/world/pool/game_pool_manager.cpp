#include "game/world/pool/game_pool_manager.h"

namespace tidalo {

std::vector<GamePoolManager::Pool>& GamePoolManager::configuredPools() {
    static std::vector<Pool> pools;
    return pools;
}

void GamePoolManager::awake() {
    ObjectPoolManager::awake();
    m_gamePools = configuredPools();
}

void GamePoolManager::initialize() {
    for (const Pool& pool : m_gamePools) {
        // A second start-up keeps the pools it made; a different path with a taken name is
        // refused (and logged) by createPool.
        if (const varnik::ObjectPool* made = getPool(varnik::ObjectPool::fileNameOf(pool.resPath));
            made && made->gameObject().name() == pool.resPath)
            continue;
        createPool(pool.resPath, pool.initCount, pool.maxCount, pool.isUi, false);
    }
}

} // namespace tidalo
