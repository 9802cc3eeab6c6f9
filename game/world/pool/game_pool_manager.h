#pragma once

// Pools of the game: everything that comes and goes many times (effects, field objects, list items).
//
//   T* obj = tidalo::GamePoolManager::instance()->pop<T>(tidalo::ePool::ShieldEffect);
//       // or a template name; nullptr when the pool is unknown, exhausted or still loading.
//       // The object comes out active under its pool's holder: place it after the pop.
//   obj->Dispose();   // gives it back (BasePool::Dispose -> pushPool -> GamePoolManager::push)
//   effect->initialize(pos, rotationEuler, scale);   // CommonEffect placement after a pop
//   tidalo::GameResourceManager::instance()->instantiate<T>(resourceId, parent);   // rare assets
//   tidalo::GameResourceManager::instance()->getResource<engine::Template>(path);
//
// Pooled objects derive from GameBasePool (game/world/pool/game_base_pool.h). A pool entry is
// {resPath, initCount, maxCount (negative: no bound), isUi}; content adds its entries with
// tidalo::content::addGamePools(...) before the Init scene starts the pools.

#include <string>
#include <vector>

#include "core/services/pool/object_pool_manager.h"
#include "game/world/pool/e_pool.h"
#include "game/world/pool/game_base_pool.h"

namespace tidalo {

class GamePoolManager : public varnik::ObjectPoolManager<GamePoolManager, varnik::ObjectPool> {
public:
    struct Pool {
        std::string resPath;
        int initCount = 0;
        int maxCount = -1;
        bool isUi = false;
    };

    // Creates every configured pool, in list order, loading templates synchronously. Pools that
    // already exist are kept (a second start-up makes nothing twice).
    void initialize() override;

    void setGamePools(std::vector<Pool> pools) { m_gamePools = std::move(pools); }
    void addGamePools(const std::vector<Pool>& pools) {
        m_gamePools.insert(m_gamePools.end(), pools.begin(), pools.end());
    }
    const std::vector<Pool>& gamePools() const { return m_gamePools; }

    // The pool list the scene configuration gives every new manager.
    static std::vector<Pool>& configuredPools();

    void awake() override;

private:
    std::vector<Pool> m_gamePools;
};

} // namespace tidalo
