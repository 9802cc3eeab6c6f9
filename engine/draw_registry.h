#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace engine {

class GameObject;
class Camera;

// The active objects that hold something the draw list reads (renderers, particle emitters,
// cameras, lights, coloured stand-ins), kept in the order a walk of the scenes meets them: the
// survive-scene-switch set first, then the active scene, each in the order objects joined it. An
// object joins when it becomes active in the hierarchy with such a component (or gains one while
// active) and leaves when it is deactivated, loses the last of them or is destroyed; so the draw
// list visits these and never the whole scene.
template <class T> class OrderedRegistry {
public:
    struct Entry {
        uint64_t key = 0;
        T* item = nullptr;
    };

    OrderedRegistry() { m_entries.reserve(1024); }

    // Objects join in order as a rule: appending is the common case.
    void add(uint64_t key, T& item) {
        if (m_entries.empty() || m_entries.back().key < key) {
            m_entries.push_back({key, &item});
            return;
        }
        auto at = lowerBound(key);
        if (at != m_entries.end() && at->key == key) {
            at->item = &item;
            return;
        }
        m_entries.insert(at, Entry{key, &item});
    }
    void remove(uint64_t key) {
        auto at = lowerBound(key);
        if (at != m_entries.end() && at->key == key) m_entries.erase(at);
    }
    const std::vector<Entry>& entries() const { return m_entries; }
    size_t size() const { return m_entries.size(); }

private:
    typename std::vector<Entry>::iterator lowerBound(uint64_t key) {
        return std::lower_bound(m_entries.begin(), m_entries.end(), key,
                                [](const Entry& e, uint64_t k) { return e.key < k; });
    }
    std::vector<Entry> m_entries;
};

using DrawRegistry = OrderedRegistry<GameObject>;
// The enabled cameras of active objects, in the same order (each object's cameras in the order
// they were added): the main camera is the first of them tagged so.
using CameraRegistry = OrderedRegistry<Camera>;

} // namespace engine
