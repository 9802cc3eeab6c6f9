/*
 * Owns a scene's objects in a list that runs in join order. Taking an object out leaves a null
 * slot, so indices held by a walk in progress still fit; compact later closes the gaps and
 * renumbers. Rejoining takes each living object out and adds it again at the end.
 */
#include "engine/scene_graph.h"

#include <algorithm>

namespace engine {

namespace {
// Room made once for a scene's objects and for a tree rejoining it: building or waking windows
// and pooled objects mid-run then makes no new lists.
constexpr size_t kObjectRoom = 8192;
constexpr size_t kRejoinRoom = 2048;

void collectSubtree(Transform& t, std::vector<GameObject*>& out) {
    out.push_back(&t.gameObject());
    for (Transform* child : t.children())
        collectSubtree(*child, out);
}
} // namespace

SceneGraph::SceneGraph(std::string name) : m_name(std::move(name)) {
    m_objects.reserve(kObjectRoom);
    m_rejoining.reserve(kRejoinRoom);
}

SceneGraph::~SceneGraph() = default;

// Holes and dead objects still occupy slots, so this can be lower than slotCount().
size_t SceneGraph::objectCount() const {
    return static_cast<size_t>(
        std::count_if(m_objects.begin(), m_objects.end(), [](auto& o) { return o && o->isAlive(); }));
}

GameObject& SceneGraph::add(std::unique_ptr<GameObject> object) {
    GameObject& o = *object;
    o.m_scene = this;
    o.m_joinOrder = ++s_joins;
    o.m_slot = m_objects.size();
    m_objects.push_back(std::move(object));
    // A moved object runs its hooks in its new place.
    o.relistBehaviours();
    return o;
}

std::unique_ptr<GameObject> SceneGraph::take(GameObject& object) {
    if (object.m_slot < m_objects.size() && m_objects[object.m_slot].get() == &object) {
        // Moving the pointer out nulls this slot without shifting the others, so their m_slot
        // stays right until compact runs.
        m_hasHoles = true;
        object.m_scene = nullptr;
        object.updateDrawListing();
        return std::move(m_objects[object.m_slot]);
    }
    for (auto& slot : m_objects) {
        if (slot.get() == &object) {
            m_hasHoles = true;
            object.m_scene = nullptr;
            object.updateDrawListing();
            return std::move(slot);
        }
    }
    return nullptr;
}

void SceneGraph::rejoin(GameObject& root) {
    m_rejoining.clear();
    collectSubtree(root.transform(), m_rejoining);
    // Each add hands out a new join number, so the sort meets no ties. Objects numbered 5, 9 and 7
    // are added again as 5, 7, 9.
    std::sort(m_rejoining.begin(), m_rejoining.end(),
              [](const GameObject* a, const GameObject* b) { return a->m_joinOrder < b->m_joinOrder; });
    for (GameObject* o : m_rejoining)
        if (o->m_scene == this && o->isAlive()) add(take(*o));
    m_rejoining.clear();
}

void SceneGraph::clear() {
    // Roots first; destroying a root takes its children with it.
    for (size_t i = 0; i < m_objects.size(); ++i) {
        GameObject* o = m_objects[i].get();
        if (o && o->isAlive() && !o->transform().parent()) GameObject::destroy(o);
    }
    // Catches whatever outlived the destruction of the roots.
    for (size_t i = 0; i < m_objects.size(); ++i) {
        GameObject* o = m_objects[i].get();
        if (o && o->isAlive()) GameObject::destroy(o);
    }
    compact();
}

void SceneGraph::compact() {
    if (!m_hasHoles) return;
    m_objects.erase(std::remove(m_objects.begin(), m_objects.end(), nullptr), m_objects.end());
    // take looks in m_slot first, so the numbers must follow the move: in [A, null, B], B goes
    // from slot 2 to 1.
    for (size_t i = 0; i < m_objects.size(); ++i)
        m_objects[i]->m_slot = i;
    m_hasHoles = false;
}

} // namespace engine
