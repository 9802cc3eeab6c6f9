/*
 * Gives a pooled object its id and pool name, and turns disposing into a return to the pool.
 */
#include "core/services/pool/base_pool.h"

namespace varnik {

void BasePool::initializePool(int uuid, std::string poolName) {
    m_poolUuid = uuid;
    m_poolName = std::move(poolName);
}

void BasePool::Dispose(bool disposing) {
    if (disposing) pushPool();
}

} // namespace varnik
