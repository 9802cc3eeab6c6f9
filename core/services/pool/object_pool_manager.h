#pragma once

#include <map>
#include <string>
#include <string_view>

#include "core/console.h"
#include "core/services/pool/object_pool.h"
#include "core/singleton.h"
#include "engine/object.h"

namespace varnik {

// Scene-level keeper of named pools. Each pool sits on its own holder object under the manager's
// object; pools are never removed, disposing only brings handed-out objects back.
template <class T, class POOL = ObjectPool> class ObjectPoolManager : public MonoSingleton<T> {
public:
    virtual void initialize() {}

    void createPool(const std::string& resPath, int initCount, int maxCount, bool isUi, bool isAsync) {
        const std::string name(ObjectPool::fileNameOf(resPath));
        if (existPool(name)) {
            Console::error("ObjectPoolManager: a pool named {0} already exists ({1})", name, resPath);
            return;
        }
        engine::GameObject& holder = engine::GameObject::create(resPath, &this->transform());
        holder.transform().setLocalPosition(engine::Vec3::zero());
        POOL& pool = holder.addComponent<POOL>();
        m_pools.emplace(name, engine::Ref<POOL>(&pool));
        pool.initialize(resPath, initCount, maxCount, isUi, isAsync);
    }

    POOL* getPool(std::string_view poolName) const {
        auto it = m_pools.find(poolName);
        return it == m_pools.end() ? nullptr : it->second.get();
    }
    bool existPool(std::string_view poolName) const { return getPool(poolName) != nullptr; }
    int getPoolPopCount(std::string_view poolName) const {
        POOL* pool = getPool(poolName);
        return pool ? pool->getPopCount() : 0;
    }
    bool isAsyncLoading(std::string_view poolName) const {
        POOL* pool = getPool(poolName);
        return pool && pool->isAsyncLoading();
    }
    bool isMaxCount(std::string_view poolName) const {
        POOL* pool = getPool(poolName);
        return !pool || pool->isMaxCount();
    }

    template <class P> P* pop(std::string_view poolName) {
        POOL* pool = getPool(poolName);
        return pool ? pool->template pop<P>() : nullptr;
    }
    // An object whose pool is not registered stays where it is.
    void push(BasePool& basePool) {
        if (POOL* pool = getPool(basePool.poolName())) pool->push(basePool);
    }

    void DisposePool(std::string_view poolName) {
        if (POOL* pool = getPool(poolName)) pool->Dispose();
    }
    // Brings every handed-out object of every pool back; each pool logs its own failures.
    void Dispose() { Dispose(true); }

protected:
    virtual void Dispose(bool disposing) {
        if (!disposing) return;
        for (auto& [name, pool] : m_pools)
            if (POOL* p = pool.get()) p->Dispose();
    }

    std::map<std::string, engine::Ref<POOL>, std::less<>> m_pools;
};

} // namespace varnik
