/*
 * Defines the scene controllers and the manager that moves from one scene to the next. A switch
 * stores the load data, disposes the current controller, records the names, releases unused assets
 * and then asks the engine for the new scene. From the disposal until setCurrentScene() is called
 * there is a current name but no current controller. Controllers and interfaces are held through
 * Ref, so lookups can yield null and callers must check.
 */
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "core/console.h"
#include "core/disposable_behaviour.h"
#include "core/singleton.h"
#include "core/state_machine.h"
#include "engine/engine.h"

namespace varnik {

// What a scene that asks for a switch hands to the next scene.
struct LoadSceneData {
    // Being virtual, it also makes the type polymorphic, so a scene can dynamic_cast loadData() to
    // its own derived data.
    virtual ~LoadSceneData() = default;
    // Whether unused assets are released before the scene is loaded.
    bool isUnloadUnusedAssets = true;
};

// A scene's interface controller. `m_block` covers the screen and blocks input when shown.
class UIScene : public DisposableBehaviour {
public:
    using DisposableBehaviour::Dispose;
    virtual void initialize() {}
    virtual void back() {}
    virtual void setActiveBlock(bool active, float alpha);
    bool isActiveBlock() const;
    void setBlock(engine::GameObject* block) { m_block = block; }

protected:
    engine::Ref<engine::GameObject> m_block;
};

// A scene's controller: initialises when its object starts, owns the scene's state machine and
// forwards its frame call to it.
class Scene : public DisposableBehaviour {
public:
    using DisposableBehaviour::Dispose;
    void start() override;
    void update() override;

    virtual void initialize();

    void setUI(UIScene* ui) { m_ui = ui; }
    // Null both when no interface is set and when it is of another type.
    template <class U> U* getUI() const { return dynamic_cast<U*>(m_ui.get()); }

    template <class M> M& initStateMachine(int defaultType, const Args& args = {}) {
        auto machine = std::make_unique<M>();
        M& ref = *machine;
        // The machine is stored before it is initialised, so a state that calls back into the
        // scene during its start already finds it. A previous machine is destroyed here.
        m_stateMachine = std::move(machine);
        ref.initialize(args);
        // The first state receives empty arguments; args goes to the machine's initialize() alone.
        ref.setCase(defaultType, Args{});
        return ref;
    }
    void setStateMachineCase(int type, const Args& args = {}) {
        if (m_stateMachine) m_stateMachine->setCase(type, args);
    }
    // Without a machine the result is -1.
    int getCurStateMachineCase() const { return m_stateMachine ? m_stateMachine->curType() : -1; }
    int getOldStateMachineCase() const { return m_stateMachine ? m_stateMachine->oldType() : -1; }
    StateMachine* stateMachine() const { return m_stateMachine.get(); }

protected:
    void Dispose(bool disposing) override;

    engine::Ref<UIScene> m_ui;
    std::unique_ptr<StateMachine> m_stateMachine;
};

// Switches scenes one at a time, remembers the current controller and carries the load data of
// the last request to the next scene.
template <class T> class SceneManager : public MonoSingleton<T> {
public:
    using Progress = std::function<void(float)>;

    virtual void initialize() {}

    void loadScene(const std::string& sceneName, std::shared_ptr<LoadSceneData> loadData) {
        // Set before the routine starts, because coLoadScene() reads it to decide on the asset
        // release.
        m_loadData = std::move(loadData);
        this->startRoutine(coLoadScene(sceneName));
    }
    void asyncLoadScene(const std::string& sceneName, Progress callback,
                        std::shared_ptr<LoadSceneData> loadData) {
        m_loadData = std::move(loadData);
        this->startRoutine(coAsyncLoadScene(sceneName, std::move(callback)));
    }

    void setCurrencyScene(const std::string& sceneName) {
        // The old controller is disposed while its own name is still the current one. The names
        // then shift: going from "A" to "B" leaves "A" as previous and "B" as current, and
        // reloading "B" makes both "B".
        disposeCurrentScene();
        m_prevSceneName = m_currentSceneName;
        m_currentSceneName = sceneName;
    }
    void disposeCurrentScene() {
        if (Scene* current = m_currentScene.get()) current->Dispose();
        // Cleared so that a second call does not dispose the same controller again.
        m_currentScene.reset();
    }
    bool isCurrentScene(const std::string& sceneName) const { return m_currentSceneName == sceneName; }
    template <class S> S* getCurrentScene() const { return dynamic_cast<S*>(m_currentScene.get()); }
    template <class U> U* getCurrentUI() const {
        Scene* s = m_currentScene.get();
        return s ? s->getUI<U>() : nullptr;
    }
    template <class S> bool tryGetCurrentScene(const std::string& sceneName, S*& scene) const {
        // The name alone is not enough: it changes as soon as a switch begins, while the
        // controller is still null. The scene is therefore returned only when the name matches, a
        // controller is set and it has type S; otherwise the out parameter is null.
        scene = isCurrentScene(sceneName) ? getCurrentScene<S>() : nullptr;
        return scene != nullptr;
    }

    const std::shared_ptr<LoadSceneData>& loadData() const { return m_loadData; }
    const std::string& prevSceneName() const { return m_prevSceneName; }
    const std::string& currentSceneName() const { return m_currentSceneName; }
    void setCurrentScene(Scene* scene) { m_currentScene = scene; }

protected:
    // The name is taken by value because the coroutine goes on after loadScene() has returned,
    // when a reference to the caller's string could dangle.
    engine::Routine coLoadScene(std::string sceneName) {
        setCurrencyScene(sceneName);
        // Missing load data counts as a wish to release.
        if (!m_loadData || m_loadData->isUnloadUnusedAssets) {
            auto release = engine::Engine::current().unloadUnusedAssets();
            while (!release->isDone)
                co_await engine::nextFrame();
        }
        engine::Engine::current().loadScene(sceneName);
    }
    engine::Routine coAsyncLoadScene(std::string sceneName, Progress callback) {
        setCurrencyScene(sceneName);
        auto release = engine::Engine::current().unloadUnusedAssets();
        while (!release->isDone)
            co_await engine::nextFrame();
        auto load = engine::Engine::current().loadSceneAsync(sceneName);
        while (!load->isDone) {
            // A progress of 1 is held back here, so the final call below is the one that reports
            // it: readings of 0.4, 0.9 and 1 reach the callback as 0.4, 0.9 and a single 1.
            if (callback && load->progress < 1) callback(load->progress);
            co_await engine::nextFrame();
        }
        if (callback) callback(1);
    }

    engine::Ref<Scene> m_currentScene;
    std::shared_ptr<LoadSceneData> m_loadData;
    std::string m_prevSceneName;
    std::string m_currentSceneName;
};

} // namespace varnik
