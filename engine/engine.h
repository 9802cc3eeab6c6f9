#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/draw_registry.h"
#include "engine/hook_lists.h"
#include "engine/input.h"
#include "engine/routine.h"
#include "engine/scene_graph.h"
#include "engine/time.h"

namespace engine {

class Engine;

// Per-frame services a backend supplies: window events, drawing, pacing.
class Backend {
public:
    virtual ~Backend() = default;
    virtual const char* name() const = 0;
    // Feeds this frame's window and device events into the input state.
    virtual void pollEvents(Engine& engine) = 0;
    virtual void render(Engine& engine) = 0;
    // Length of the frame about to run, in real seconds; a backend with a real clock may sleep to
    // honour the target frame rate.
    virtual double nextFrameTime(Engine& engine) = 0;
    // Whether frames follow the real clock, so that a sound card keeps pace with them (virtual-time
    // backends leave it false).
    virtual bool realTime() const { return false; }
};

// Hooks that run once per fixed step between the fixed-step behaviours and the routines waiting
// for the step (physics lives there).
using FixedStepHook = std::function<void(double dt)>;

// The engine: scenes, objects, the player loop, time, routines and input. One instance is current
// at a time; tests make a fresh one each.
class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& current();
    static bool exists();

    Time& time() { return m_time; }
    Input& input() { return m_input; }
    SceneRegistry& scenes() { return m_registry; }

    void setBackend(std::unique_ptr<Backend> backend);
    Backend* backend() const { return m_backend.get(); }

    // Runs one whole frame lasting `realDt` seconds of real time.
    void step(double realDt);
    void requestQuit() { m_quitRequested = true; }
    bool quitRequested() const { return m_quitRequested; }
    // Tells every behaviour that the application quits (once).
    void quit();

    // --- scenes ---
    SceneGraph& activeScene() { return *m_active; }
    SceneGraph& persistentScene() { return *m_persistent; }
    const std::string& activeSceneName() const { return m_active->name(); }
    // Replaces the active scene by `name` at the end of this frame. Unknown names are logged.
    void loadScene(const std::string& name);
    // Loads over a few frames, reporting progress; the switch happens at the end of the frame in
    // which the operation completes.
    std::shared_ptr<AsyncOperation> loadSceneAsync(const std::string& name);
    // Runs the registered asset-release hooks; done in the next frame.
    std::shared_ptr<AsyncOperation> unloadUnusedAssets();
    void addAssetReleaseHook(std::function<void()> hook) { m_releaseHooks.push_back(std::move(hook)); }
    // Called with the scene name every time a scene becomes active.
    void addSceneLoadedListener(std::function<void(const std::string&)> f) {
        m_sceneListeners.push_back(std::move(f));
    }

    template <class T> T* findObjectOfType(bool includeInactive = false) const;
    template <class T> void findObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const;
    GameObject* findWithTag(std::string_view tag) const;
    void findAllWithTag(std::string_view tag, std::vector<GameObject*>& out) const;
    GameObject* find(std::string_view name) const;

    // --- routines ---
    RoutineHandle startRoutine(Behaviour& owner, Routine routine);
    void stopRoutine(const RoutineHandle& handle);
    void stopRoutines(const Behaviour& owner);
    size_t runningRoutineCount() const;

    // --- application ---
    void setApplicationPaused(bool paused);
    bool applicationPaused() const { return m_paused; }
    void addFixedStepHook(FixedStepHook hook) { m_fixedHooks.push_back(std::move(hook)); }
    // Runs `task` on the main thread at the end of the next frame (background work completes so).
    void postToNextFrame(std::function<void()> task) {
        m_tasks.push_back({m_time.frameCount(), std::move(task)});
    }
    // Called once per frame after the frame hooks and routines, before after-frame hooks.
    void addFrameHook(std::function<void()> hook) { m_frameHooks.push_back(std::move(hook)); }

    // Subsystems owned by this engine (physics world, tween manager, ...): made on first use and
    // destroyed with the engine, in reverse order, before its objects.
    template <class T> T& service();
    template <class T> T* findService() const;

    // Target frame rate (-1: as fast as possible); backends with a real clock honour it.
    int targetFrameRate = -1;
    bool screenNeverSleeps = false;
    bool multiTouchEnabled = true;

    // Internal: object bookkeeping.
    void objectCreated(GameObject& object);
    void retire(std::unique_ptr<GameObject> object);
    void retire(std::unique_ptr<Component> component);
    SceneGraph& sceneForNewObjects() { return *m_active; }
    // Puts an enabled behaviour of an active object on the lists of the hooks it overrides (and
    // on all of them until it has started, since the first pass to reach it starts it).
    void list(Behaviour& b);
    void unlist(Behaviour& b);
    // Whether look-only behaviours are stepped (off in sessions that draw nothing). Set it before
    // the scenes are built.
    void setLooksStepped(bool stepped) { m_looksStepped = stepped; }
    bool looksStepped() const { return m_looksStepped; }
    // The objects the draw list reads, and the enabled cameras, in scene order (kept by the objects).
    DrawRegistry& drawRegistry() { return m_drawRegistry; }
    const DrawRegistry& drawRegistry() const { return m_drawRegistry; }
    CameraRegistry& cameraRegistry() { return m_cameraRegistry; }
    const CameraRegistry& cameraRegistry() const { return m_cameraRegistry; }
    // How many behaviours each pass visits (fixed step, frame, after frame).
    size_t listedCount(int hookBit) const { return hookList(hookBit).size(); }

private:
    struct RoutineSlot {
        RoutineCoro coro;
        Ref<Behaviour> owner;
        const Behaviour* ownerKey = nullptr;
    };

    template <class F> void forEachObject(F&& f, bool includeInactive) const;
    template <class Hook> void dispatch(int hookBit, Hook hook);
    HookList& hookList(int hookBit) {
        return m_hookLists[hookBit == kHookFixedStep ? 0 : hookBit == kHookFrame ? 1 : 2];
    }
    const HookList& hookList(int hookBit) const {
        return m_hookLists[hookBit == kHookFixedStep ? 0 : hookBit == kHookFrame ? 1 : 2];
    }
    void runRoutines(WaitKind phase);
    void switchScene(const std::string& name);
    void endOfFrameWork();
    void advanceAsyncLoad();

    uint8_t hooksToRun(const Behaviour& b) const { return b.m_lookOnly && !m_looksStepped ? 0 : b.m_hooks; }
    HookList m_hookLists[3];
    DrawRegistry m_drawRegistry;
    CameraRegistry m_cameraRegistry;
    bool m_looksStepped = true;
    Time m_time;
    Input m_input;
    SceneRegistry m_registry;
    std::unique_ptr<Backend> m_backend;
    std::unique_ptr<SceneGraph> m_active;
    std::unique_ptr<SceneGraph> m_persistent;
    std::vector<RoutineSlot> m_routines;
    std::vector<std::unique_ptr<GameObject>> m_graveyard;
    std::vector<std::unique_ptr<Component>> m_componentGraveyard;
    // Deques, because a service made inside a hook adds its own hook while the loop runs.
    std::deque<FixedStepHook> m_fixedHooks;
    std::deque<std::function<void()>> m_frameHooks;
    std::vector<std::function<void()>> m_releaseHooks;
    std::vector<std::pair<int64_t, std::function<void()>>> m_tasks;
    std::vector<std::pair<int64_t, std::function<void()>>> m_runningTasks;
    std::vector<std::function<void(const std::string&)>> m_sceneListeners;
    std::string m_pendingScene;
    std::shared_ptr<AsyncOperation> m_asyncLoad;
    std::string m_asyncScene;
    std::shared_ptr<AsyncOperation> m_assetRelease;
    bool m_quitRequested = false;
    bool m_quitDone = false;
    bool m_paused = false;
    double m_fixedAccumulator = 0;
    struct ServiceSlot {
        const void* key;
        std::shared_ptr<void> object;
    };
    std::vector<ServiceSlot> m_services;
    template <class T> static const void* serviceKey() {
        static const char key = 0;
        return &key;
    }
};

template <class T> T* Engine::findService() const {
    for (const ServiceSlot& s : m_services)
        if (s.key == serviceKey<T>()) return static_cast<T*>(s.object.get());
    return nullptr;
}

template <class T> T& Engine::service() {
    if (T* found = findService<T>()) return *found;
    auto object = std::make_shared<T>();
    m_services.push_back({serviceKey<T>(), object});
    return *object;
}

template <class F> void Engine::forEachObject(F&& f, bool includeInactive) const {
    for (const SceneGraph* graph : {m_persistent.get(), m_active.get()}) {
        for (size_t i = 0; i < graph->slotCount(); ++i) {
            GameObject* o = graph->slot(i);
            if (!o || o->isDestroyed()) continue;
            if (!includeInactive && !o->activeInHierarchy()) continue;
            if (f(*o)) return;
        }
    }
}

template <class T> T* Engine::findObjectOfType(bool includeInactive) const {
    T* found = nullptr;
    forEachObject(
        [&](GameObject& o) {
            found = o.getComponent<T>();
            return found != nullptr;
        },
        includeInactive);
    return found;
}

template <class T> void Engine::findObjectsOfType(std::vector<T*>& out, bool includeInactive) const {
    forEachObject(
        [&](GameObject& o) {
            for (auto& c : o.components())
                if (auto* t = dynamic_cast<T*>(c.get()); t && c->isAlive()) out.push_back(t);
            return false;
        },
        includeInactive);
}

} // namespace engine
