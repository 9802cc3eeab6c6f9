#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/object.h"

namespace engine {

// The objects of one loaded scene. Owns them; destruction leaves a hole that is compacted at the
// end of the frame so that walks during a frame stay valid.
class SceneGraph {
public:
    explicit SceneGraph(std::string name);
    ~SceneGraph();
    SceneGraph(const SceneGraph&) = delete;
    SceneGraph& operator=(const SceneGraph&) = delete;

    const std::string& name() const { return m_name; }
    // The survive-scene-switch set: its hooks run before the active scene's.
    bool persistent() const { return m_persistent; }
    void markPersistent() { m_persistent = true; }
    // The next join order; objects that join later have larger ones.
    static uint64_t nextJoinOrder() { return s_joins + 1; }
    size_t slotCount() const { return m_objects.size(); }
    GameObject* slot(size_t i) const { return m_objects[i].get(); }
    size_t objectCount() const;

    GameObject& add(std::unique_ptr<GameObject> object);
    std::unique_ptr<GameObject> take(GameObject& object);
    // Gives `root` and every object below it (all of this scene) fresh places, as if they were
    // made now in the order they were made: an object tree built ahead, asleep, takes part from
    // here on exactly as one built at this moment would.
    void rejoin(GameObject& root);
    // Destroys every object (used when the scene is unloaded).
    void clear();
    void compact();

private:
    std::string m_name;
    std::vector<std::unique_ptr<GameObject>> m_objects;
    std::vector<GameObject*> m_rejoining; // room kept for rejoin's sort
    bool m_hasHoles = false;
    bool m_persistent = false;
    static inline uint64_t s_joins = 0;
};

// Builds a scene's contents into the current scene graph.
using SceneBuilder = std::function<void()>;

class SceneRegistry {
public:
    void add(const std::string& name, SceneBuilder builder) { m_builders[name] = std::move(builder); }
    const SceneBuilder* find(const std::string& name) const {
        auto it = m_builders.find(name);
        return it == m_builders.end() ? nullptr : &it->second;
    }
    bool contains(const std::string& name) const { return m_builders.count(name) != 0; }

private:
    std::map<std::string, SceneBuilder> m_builders;
};

// Progress of a background operation (scene load, asset release). Polled from routines.
struct AsyncOperation {
    float progress = 0;
    bool isDone = false;
};

} // namespace engine
