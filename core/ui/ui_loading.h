/*
 * Declares loading steps, the container that orders them, the screen that runs them and a manager
 * that creates screens from templates. A caller fills a container, passes it in
 * UILoadingCreateData to the manager's start, and the manager instantiates the screen, registers
 * it by name and starts it. When the screen is disposed of, it tells the manager through
 * disposeCallback, which removes the entry. Progress flows from the step through its callback into
 * the screen's setProgress.
 */
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/console.h"
#include "core/scene.h"
#include "core/singleton.h"
#include "core/ui/ui_manager.h"
#include "core/ui/ui_window.h"
#include "engine/resources.h"

namespace varnik {

using ProgressCallback = std::function<void(float)>;

// One step behind a loading screen; it reports its progress (1 = done) through the callback.
class LoadingItem {
public:
    // Steps are deleted through a LoadingItem pointer in the container, so the destructor has to
    // be virtual.
    virtual ~LoadingItem() = default;
    virtual void run(ProgressCallback progress) {}
};

// Wraps work that is complete when the call returns.
class LoadingItemAction : public LoadingItem {
public:
    explicit LoadingItemAction(std::function<void()> action) : m_runCallback(std::move(action)) {}
    void run(ProgressCallback progress) override;

private:
    std::function<void()> m_runCallback;
};

// Wraps work that returns its own progress figure; the function is called once per run.
class LoadingItemFunc : public LoadingItem {
public:
    explicit LoadingItemFunc(std::function<float()> func) : m_runCallback(std::move(func)) {}
    void run(ProgressCallback progress) override;

private:
    std::function<float()> m_runCallback;
};

class LoadingItemLoadScene : public LoadingItem {
public:
    LoadingItemLoadScene(std::string sceneName, std::shared_ptr<LoadSceneData> loadSceneData)
        : m_sceneName(std::move(sceneName)), m_loadSceneData(std::move(loadSceneData)) {}
    const std::string& sceneName() const { return m_sceneName; }
    const std::shared_ptr<LoadSceneData>& loadSceneData() const { return m_loadSceneData; }

protected:
    std::string m_sceneName;
    std::shared_ptr<LoadSceneData> m_loadSceneData;
};

// The ordered steps of one loading screen.
class LoadingContainer {
public:
    // The container takes ownership, and the order of adding is the order of running.
    void add(std::unique_ptr<LoadingItem> item) { m_items.push_back(std::move(item)); }
    // Builds the step in place: add<LoadingItemAction>(fn) constructs it from fn and appends it.
    template <class I, class... A> void add(A&&... args) {
        add(std::make_unique<I>(std::forward<A>(args)...));
    }
    int itemCount() const { return static_cast<int>(m_items.size()); }
    void run(int itemIndex, ProgressCallback progress);
    void run(const ProgressCallback& progress);

private:
    std::vector<std::unique_ptr<LoadingItem>> m_items;
};

struct UILoadingCreateData {
    bool allowHide = true;
    std::shared_ptr<LoadingContainer> container = std::make_shared<LoadingContainer>();
    // Called when the screen finishes, before it is disposed of; disposing of the screen directly
    // skips it.
    std::function<void()> doneCallback;
    // Receives the screen's name on disposal. UILoadingManager::start puts its own function here,
    // replacing one set by the caller.
    std::function<void(const std::string&)> disposeCallback;
};

// A loading screen: shows, runs its steps one after another (each until it reports 1), hides and
// finishes; without `allowHide` it stays up after its steps until finished by force.
class UILoading : public UIPanel {
public:
    using UIPanel::Dispose;
    virtual void start(const std::string& name, UILoadingCreateData createData);
    // Called with each report of a step, after progress() has been updated.
    virtual void setProgress(float progress) {}
    // Finishes the screen: at once (done callback, then gone) or after its hide. Ignored while it
    // already hides.
    void forceDone(bool immediate);

    const std::string& name() const { return m_name; }
    // Progress of the current step, not of the whole screen: with three steps that report
    // gradually it climbs to 1 three times.
    float progress() const { return m_progress; }
    bool isHiding() const { return m_hiding; }

protected:
    // Animation hooks that by default wait one frame. The first step starts only after coShow
    // completes, and finish() waits for coHide unless the screen is ended immediately.
    virtual engine::Routine coShow();
    virtual engine::Routine coHide();
    void Dispose(bool disposing) override;

    std::string m_name;
    float m_progress = 0;
    std::function<void(const std::string&)> m_disposeCallback;
    std::function<void()> m_doneCallback;
    std::shared_ptr<LoadingContainer> m_loadingContainer;
    engine::RoutineHandle m_coHide;
    bool m_allowHide = true;

private:
    engine::Routine coRun();
    engine::Routine coHideAndFinish();
    void finish();
    // Set once the hide begins and not reset, so a screen hides only once.
    bool m_hiding = false;
    // Guards finish() against a second pass.
    bool m_finished = false;
    // Kept apart from m_progress because it is reset to 0 before each step, while progress() keeps
    // the last reported value until the next report.
    float m_stepProgress = 0;
};

// The loading screens that are up, by name.
template <class T> class UILoadingManager : public MonoSingleton<T> {
public:
    // Returns null if the name is already up, no template is found, or the template lacks an S
    // component. S has to derive from UILoading.
    template <class S> S* start(const std::string& name, UILoadingCreateData createData) {
        if (contains(name)) return nullptr;
        const std::string base = getPath();
        // With base "ui/loading" and name "main" the template path is "ui/loading/main"; with an
        // empty base it is just "main".
        const std::string path = base.empty() ? name : base + "/" + name;
        const engine::Template* tmpl = engine::Resources::loadTemplate(path);
        if (!tmpl) {
            Console::error("UILoadingManager: no loading screen template at {0}", path);
            return nullptr;
        }
        engine::Transform* parent = nullptr;
        if (engine::GameObject* canvas = getCanvas()) parent = &canvas->transform();
        engine::GameObject* object = engine::Resources::instantiate(*tmpl, parent);
        S* screen = object ? object->getComponent<S>() : nullptr;
        if (!screen) {
            Console::error("UILoadingManager: the template at {0} has no loading screen of the asked type",
                           path);
            // The instance already exists when the component check fails, so it has to be removed
            // again.
            if (object) engine::GameObject::destroy(object);
            return nullptr;
        }
        UGUIHelper::setParent(parent, object->transform(), true);
        // The screen may outlive the manager; through the Ref its disposal then does nothing here.
        engine::Ref<T> self(static_cast<T*>(this));
        createData.disposeCallback = [self](const std::string& n) {
            if (T* manager = self.get()) manager->m_uiLoadings.erase(n);
        };
        // Registered before start(), so that a screen disposed of while starting erases an entry
        // that is already there and leaves no stale one.
        m_uiLoadings[name] = engine::Ref<UILoading>(screen);
        screen->start(name, std::move(createData));
        return screen;
    }
    void forceDone(const std::string& name, bool immediate) {
        auto it = m_uiLoadings.find(name);
        if (it == m_uiLoadings.end()) return;
        // An immediate finish disposes of the screen, whose callback erases this entry, so the
        // iterator must not be used after the call. An entry whose screen has gone is erased here
        // instead.
        if (UILoading* screen = it->second.get())
            screen->forceDone(immediate);
        else
            m_uiLoadings.erase(it);
    }
    bool contains(const std::string& name) const {
        auto it = m_uiLoadings.find(name);
        // An entry whose screen was destroyed does not count, which lets its name be started
        // again.
        return it != m_uiLoadings.end() && it->second;
    }
    int loadingCount() const {
        int n = 0;
        // Counts live screens only, so the result can be lower than the size of the map.
        for (auto& [name, s] : m_uiLoadings)
            if (s) ++n;
        return n;
    }
    // Override to give the folder of the templates.
    virtual std::string getPath() const { return {}; }
    // The canvas the screens go under: the one given, else this manager's own object.
    engine::GameObject* getCanvas() const { return m_canvas ? m_canvas.get() : nullptr; }
    void setCanvas(engine::GameObject* canvas) { m_canvas = canvas; }

protected:
    engine::Ref<engine::GameObject> m_canvas;
    // Refs only: the screens are not owned here and may disappear before their entries do.
    std::map<std::string, engine::Ref<UILoading>> m_uiLoadings;
};

} // namespace varnik
