#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/console.h"
#include "core/scene.h"
#include "core/singleton.h"
#include "core/ui/ui_manager.h"
#include "core/ui/ui_window.h"
#include "engine/inplace_function.h"
#include "engine/resources.h"

namespace varnik {

using ProgressCallback = engine::InplaceFunction<void(float)>;

// One step behind a loading screen; it reports its progress (1 = done) through the callback.
class LoadingItem {
public:
    // Steps are deleted through a LoadingItem pointer in the container, so the destructor has to
    // be virtual.
    virtual ~LoadingItem() = default;
    virtual void run(ProgressCallback progress) {}
};

class LoadingItemAction : public LoadingItem {
public:
    using Action = engine::InplaceFunction<void()>;
    explicit LoadingItemAction(Action action) : m_runCallback(std::move(action)) {}
    void run(ProgressCallback progress) override;
    void setAction(Action action) { m_runCallback = std::move(action); }

private:
    Action m_runCallback;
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

// The ordered steps of one loading screen. A container used again is cleared first; its action
// steps are kept and refilled by the next addAction.
class LoadingContainer {
public:
    void add(std::unique_ptr<LoadingItem> item) { m_items.push_back(std::move(item)); }
    template <class I, class... A> void add(A&&... args) {
        add(std::make_unique<I>(std::forward<A>(args)...));
    }
    // An action step, from those kept by clear when there is one.
    void addAction(LoadingItemAction::Action action);
    // Makes `count` spare action steps and room for as many steps, so that filling the
    // container with up to that many actions allocates nothing.
    void reserveActions(size_t count);
    void clear();
    int itemCount() const { return static_cast<int>(m_items.size()); }
    void run(int itemIndex, ProgressCallback progress);
    void run(const ProgressCallback& progress);

private:
    std::vector<std::unique_ptr<LoadingItem>> m_items;
    std::vector<std::unique_ptr<LoadingItemAction>> m_spareActions;
};

struct UILoadingCreateData {
    using DoneCallback = engine::InplaceFunction<void()>;
    using DisposeCallback = engine::InplaceFunction<void(std::string_view)>;
    UILoadingCreateData() : container(std::make_shared<LoadingContainer>()) {}
    // Runs the steps of a container the caller keeps and reuses.
    explicit UILoadingCreateData(std::shared_ptr<LoadingContainer> reused) : container(std::move(reused)) {}

    bool allowHide = true;
    std::shared_ptr<LoadingContainer> container;
    DoneCallback doneCallback;
    DisposeCallback disposeCallback;
};

// A loading screen: shows, runs its steps one after another (each until it reports 1), hides and
// finishes; without `allowHide` it stays up after its steps until finished by force.
class UILoading : public UIPanel {
public:
    using UIPanel::Dispose;
    // The engine's start hook stays in view beside the screen's own start.
    using UIPanel::start;
    // Starts the screen, also one that ran before: its state starts over.
    virtual void start(std::string_view name, UILoadingCreateData createData);
    // While put away before its first start: what that start would add (the name's room, the
    // area that takes touches).
    void prebuild(std::string_view name);
    virtual void setProgress(float progress) {}
    // Finishes the screen: at once (done callback, then gone) or after its hide. Ignored while it
    // already hides.
    void forceDone(bool immediate);

    std::string_view name() const { return m_name; }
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
    UILoadingCreateData::DisposeCallback m_disposeCallback;
    UILoadingCreateData::DoneCallback m_doneCallback;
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

// The loading screens that are up, by name. A screen that finished is kept, hidden, and started
// again the next time its name is asked for.
template <class T> class UILoadingManager : public MonoSingleton<T> {
public:
    template <class S> S* start(std::string_view name, UILoadingCreateData createData) {
        if (contains(name)) return nullptr;
        Slot& slot = intern(name);
        S* screen = dynamic_cast<S*>(slot.screen.get());
        if (!screen) {
            screen = build<S>(slot);
            if (!screen) return nullptr;
        } else {
            screen->gameObject().setActive(true);
            screen->transform().setAsLastSibling();
        }
        engine::Ref<T> self(static_cast<T*>(this));
        createData.disposeCallback = [self](std::string_view n) {
            if (T* manager = self.get())
                if (Slot* s = manager->findSlot(n)) s->running = false;
        };
        slot.running = true;
        screen->start(slot.name, std::move(createData));
        return screen;
    }
    // Builds the screen `name` now and puts it away, so that its first start takes it instead of
    // copying its template mid-run; a screen built already stays as it is.
    template <class S> void prebuild(std::string_view name) {
        Slot& slot = intern(name);
        if (dynamic_cast<S*>(slot.screen.get())) return;
        if (S* screen = build<S>(slot)) {
            screen->prebuild(slot.name);
            screen->gameObject().setActive(false);
        }
    }
    void forceDone(std::string_view name, bool immediate) {
        Slot* slot = findSlot(name);
        if (!slot || !slot->running) return;
        if (UILoading* screen = slot->screen.get())
            screen->forceDone(immediate);
        else
            slot->running = false;
    }
    bool contains(std::string_view name) const {
        const Slot* slot = findSlot(name);
        return slot && slot->running && slot->screen;
    }
    int loadingCount() const {
        int n = 0;
        for (const Slot& slot : m_slots)
            if (slot.running && slot.screen) ++n;
        return n;
    }
    virtual std::string getPath() const { return {}; }
    // The canvas the screens go under: the one given, else this manager's own object.
    engine::GameObject* getCanvas() const { return m_canvas ? m_canvas.get() : nullptr; }
    void setCanvas(engine::GameObject* canvas) { m_canvas = canvas; }

protected:
    engine::Ref<engine::GameObject> m_canvas;

private:
    struct Slot {
        std::string name;
        engine::Ref<UILoading> screen;
        bool running = false;
    };
    const Slot* findSlot(std::string_view name) const {
        for (const Slot& slot : m_slots)
            if (slot.name == name) return &slot;
        return nullptr;
    }
    Slot* findSlot(std::string_view name) {
        return const_cast<Slot*>(static_cast<const UILoadingManager*>(this)->findSlot(name));
    }
    Slot& intern(std::string_view name) {
        if (Slot* slot = findSlot(name)) return *slot;
        m_slots.emplace_back();
        m_slots.back().name.assign(name);
        return m_slots.back();
    }
    // A new copy of the screen of `slot`, under the canvas, in place of any screen it had.
    template <class S> S* build(Slot& slot) {
        if (engine::GameObject* old = slot.screen ? &slot.screen->gameObject() : nullptr)
            engine::GameObject::destroy(old);
        slot.screen.reset();
        const std::string base = getPath();
        const std::string path = base.empty() ? slot.name : base + "/" + slot.name;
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
            if (object) engine::GameObject::destroy(object);
            return nullptr;
        }
        UGUIHelper::setParent(parent, object->transform(), true);
        slot.screen = engine::Ref<UILoading>(screen);
        return screen;
    }
    std::deque<Slot> m_slots; // stable: a running screen keeps its name's view
};

} // namespace varnik
