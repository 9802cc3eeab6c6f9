/*
 * Hands a disposed object to GamePoolManager, or does nothing when there is no manager.
 */
#include "game/world/pool/game_base_pool.h"

#include "game/world/pool/game_pool_manager.h"

namespace tidalo {

void GameBasePool::pushPool() {
    if (GamePoolManager* manager = GamePoolManager::instance()) manager->push(*this);
}

} // namespace tidalo
