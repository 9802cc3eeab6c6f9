#pragma once

#include <set>
#include <string>
#include <type_traits>

#include "core/services/resource/resource_manager.h"

namespace tidalo {

// The game's resource manager: adds loading by resource id, the Resource table naming the path.
// An id the table lacks yields none (logged once per id).
class GameResourceManager : public varnik::ResourceManager<GameResourceManager> {
public:
    using ResourceManager::getResource;
    using ResourceManager::instantiate;

    template <class R> const R* getResource(int resourceId) {
        const std::string path = pathOf(resourceId);
        return path.empty() ? nullptr : getResource<R>(path);
    }
    template <class R> R* instantiate(int resourceId, engine::Transform* parent) {
        const std::string path = pathOf(resourceId);
        return path.empty() ? nullptr : instantiate<R>(path, parent);
    }
    template <class R, class E>
    requires std::is_enum_v<E>
    const R* getResource(E resourceId) { return getResource<R>(static_cast<int>(resourceId)); }
    template <class R, class E>
    requires std::is_enum_v<E> R* instantiate(E resourceId, engine::Transform* parent) {
        return instantiate<R>(static_cast<int>(resourceId), parent);
    }

    // The Resource table's path of the id, or empty when the table has no such row.
    std::string pathOf(int resourceId);

private:
    std::set<int> m_reportedIds;
};

} // namespace tidalo
