#pragma once

#include <algorithm>
#include <charconv>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/console.h"
#include "core/singleton.h"
#include "core/ui/ui_window.h"
#include "engine/engine.h"
#include "engine/resources.h"
#include "engine/scene_graph.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"

namespace varnik {

// Re-parents keeping the world position, then optionally resets the local placement and
// stretches the child over its parent.
struct UGUIHelper {
    static void setParent(engine::Transform* parent, engine::Transform& child, bool isFullScreen,
                          bool resetLocalPosition = true, bool resetLocalScale = true,
                          bool resetLocalRotation = true);
    static void setFullScreen(engine::GameObject& object);
    static void setFront(engine::Transform* parent, engine::Transform& child);
};

// The window manager: opens windows from templates by path, keeps them by name, and keeps the
// navigation list (head = top window).
template <class T> class UIManager : public MonoSingleton<T> {
public:
    using CloseAction = UIWindowCreateData::Action;

    void initialize(std::string_view rootCanvasTag, std::string_view messageBoxCanvasTag,
                    std::string_view screenBlockTag) {
        engine::Engine& engine = engine::Engine::current();
        m_canvas = engine.findWithTag(rootCanvasTag);
        m_messageBoxCanvas = engine.findWithTag(messageBoxCanvasTag);
        // Cleared first, so that a second initialize whose tag finds nothing does not go on
        // driving the earlier block.
        m_screenBlock.reset();
        if (engine::GameObject* block = engine.findWithTag(screenBlockTag)) {
            auto* group = block->getComponent<engine::CanvasGroup>();
            if (!group) group = &block->addComponent<engine::CanvasGroup>();
            m_screenBlock = group;
        }
        setActiveScreenBlock(false);
    }

    engine::GameObject* getCanvas() const { return m_canvas.get(); }
    void setActiveScreenBlock(bool active) {
        if (engine::CanvasGroup* g = m_screenBlock.get()) {
            g->setInteractable(active);
            g->setBlocksRaycasts(active);
        }
    }
    bool isScreenBlockActive() const {
        engine::CanvasGroup* g = m_screenBlock.get();
        return g && g->blocksRaycasts;
    }

    // Opens the window of `resPath` (or brings back the one already open under its name). A window
    // opened with `isAlwaysOnMemory` is kept, hidden, when it closes and is opened again from
    // memory next time: initialize runs again on the same objects.
    template <class W> W* openWindow(std::string_view resPath, UIWindowCreateData* createData) {
        const bool forceInstantiate = createData ? createData->forceInstantiate : false;
        const bool lastWindowDeactive = createData ? createData->lastWindowDeactive : true;
        const bool isAlwaysOnMemory = createData ? createData->isAlwaysOnMemory : false;
        Slot* slot = nullptr;
        if (forceInstantiate) {
            // A numbered copy; its name is made in place and kept once.
            char buffer[160];
            const std::string_view base = fileNameView(resPath).substr(0, sizeof buffer - 16);
            char* end = std::copy(base.begin(), base.end(), buffer);
            *end++ = '_';
            // Numbered by a serial, never by how many are open: a name never repeats, so each
            // copy can be closed by its own.
            end = std::to_chars(end, buffer + sizeof buffer, ++m_forcedCopies).ptr;
            slot = &intern(std::string_view(buffer, static_cast<size_t>(end - buffer)));
        } else {
            slot = &intern(fileNameView(resPath));
        }
        const std::string_view windowName = slot->name;
        pushNavigation(windowName, lastWindowDeactive);
        if (!forceInstantiate && slot->isOpen) {
            if (W* open = dynamic_cast<W*>(slot->window.get())) return open;
        }
        // Kept are the windows opened with the flag and those that set it themselves in initialize.
        W* window = nullptr;
        UIWindow* kept = slot->kept.get();
        if (kept && (isAlwaysOnMemory || kept->isAlwaysOnMemory())) {
            window = openOnMemoryWindow<W>(dynamic_cast<W*>(kept), windowName, createData);
        } else {
            window = instantiateWindow<W>(resPath, windowName, createData);
            if (window && window->isAlwaysOnMemory()) slot->kept = engine::Ref<UIWindow>(window);
        }
        // A missing template leaves nothing behind in the navigation list.
        if (!window) removeNavigation(windowName);
        return window;
    }

    template <class W>
    W* openOnMemoryWindow(W* window, std::string_view windowName, UIWindowCreateData* createData) {
        if (!window) return nullptr;
        Slot& slot = intern(windowName);
        slot.window = engine::Ref<UIWindow>(window);
        slot.isOpen = true;
        if (createData) createData->closeLastCallback = closeRequest();
        window->transform().setAsLastSibling();
        window->gameObject().setActive(true);
        window->initialize(createData);
        onOpenedWindow(*window, slot.name);
        return window;
    }

    template <class W>
    W* instantiateWindow(std::string_view resPath, std::string_view windowName,
                         UIWindowCreateData* createData) {
        const engine::Template* tmpl = loadTemplate(resPath);
        if (!tmpl) {
            Console::error("UIManager: no window template at {0}", resPath);
            return nullptr;
        }
        engine::Transform* parent = nullptr;
        if (engine::GameObject* c = m_canvas.get()) parent = &c->transform();
        if (createData && createData->isMessageBox)
            if (engine::GameObject* mb = m_messageBoxCanvas.get()) parent = &mb->transform();
        if (createData && createData->customParent) parent = createData->customParent.get();
        engine::GameObject* object = takePrebuilt(resPath);
        if (!object) object = engine::Resources::instantiate(*tmpl, parent);
        if (!object) return nullptr;
        object->setName(std::string(windowName));
        UGUIHelper::setParent(parent, object->transform(), true);
        W* window = object->getComponent<W>();
        if (!window) {
            Console::error("UIManager: the template at {0} has no window of the asked type", resPath);
            engine::GameObject::destroy(object);
            return nullptr;
        }
        Slot& slot = intern(windowName);
        slot.window = engine::Ref<UIWindow>(window);
        slot.isOpen = true;
        if (createData) createData->closeLastCallback = closeRequest();
        window->initialize(createData);
        onOpenedWindow(*window, slot.name);
        return window;
    }

    // Builds the window of `resPath` now, hidden and asleep (no awake, no hooks, nothing drawn),
    // so that its first opening takes these objects instead of making them mid-run. The copy
    // belongs to the current scene and goes with it; a path asked for twice is built once.
    void prebuildWindow(std::string_view resPath) {
        for (const Prebuilt& p : m_prebuilt)
            if (p.path == resPath && p.object) return;
        const engine::Template* tmpl = loadTemplate(resPath);
        if (!tmpl) {
            Console::error("UIManager: no window template at {0}", resPath);
            return;
        }
        engine::GameObject* shelf = m_shelf.get();
        if (!shelf) {
            // A root of its own, sized as the screen: asleep while inactive, and no sibling of
            // the canvases' windows.
            shelf = &engine::GameObject::create("WindowShelf", nullptr, true);
            shelf->setActive(false);
            m_shelf = shelf;
        }
        engine::GameObject* object = engine::Resources::instantiate(*tmpl, &shelf->transform());
        if (!object) return;
        if (UIWindow* window = object->getComponent<UIWindow>()) window->prebuild();
        std::erase_if(m_prebuilt, [](const Prebuilt& p) { return !p.object; });
        m_prebuilt.push_back({std::string(resPath), engine::Ref<engine::GameObject>(object)});
    }
    // How many windows wait built for their first opening.
    int prebuiltCount() const {
        int n = 0;
        for (const Prebuilt& p : m_prebuilt)
            if (p.object) ++n;
        return n;
    }

    // Looks the window up without making a string, so per-frame messages to windows allocate nothing.
    template <class W> W* getWindow(std::string_view windowName) const {
        const Slot* slot = findSlot(windowName);
        return slot && slot->isOpen ? dynamic_cast<W*>(slot->window.get()) : nullptr;
    }
    template <class W> W* getLastWindow() const {
        return m_navigation.empty() ? nullptr : getWindow<W>(m_navigation.front());
    }
    bool existWindow(std::string_view windowName) const {
        const Slot* slot = findSlot(windowName);
        return slot && slot->isOpen && slot->window;
    }
    // The windows registered as open.
    int windowCount() const {
        int n = 0;
        for (const Slot& slot : m_slots)
            if (slot.isOpen) ++n;
        return n;
    }
    // The window kept for `windowName` between its openings, if any.
    UIWindow* keptWindow(std::string_view windowName) const {
        const Slot* slot = findSlot(windowName);
        return slot ? slot->kept.get() : nullptr;
    }

    void setActiveWindow(std::string_view windowName, bool active) {
        if (UIWindow* w = getWindow<UIWindow>(windowName)) w->setActive(active);
    }
    void refreshWindow(std::string_view windowName) {
        if (UIWindow* w = getWindow<UIWindow>(windowName)) w->refresh();
    }

    void closeLastWindow() { closeLastWindow(CloseAction{}); }
    void closeLastWindow(CloseAction closeCallback) {
        if (UIWindow* top = getLastWindow<UIWindow>()) top->onClose(std::move(closeCallback), 0);
    }
    void closeLastWindow(std::string_view windowName, CloseAction lastCallback) {
        popNavigation(windowName, std::move(lastCallback));
    }

    void pushNavigation(std::string_view windowName, bool lastWindowDeactive) {
        if (lastWindowDeactive && !m_navigation.empty()) setActiveWindow(m_navigation.front(), false);
        // The names pushed are the interned ones, which live as long as this manager.
        m_navigation.insert(m_navigation.begin(), intern(windowName).name);
    }
    void popNavigation(std::string_view popWindowName, CloseAction lastCallback) {
        if (m_navigation.empty()) return;
        std::string_view name;
        if (popWindowName.empty()) {
            name = m_navigation.front();
            m_navigation.erase(m_navigation.begin());
        } else {
            const Slot* slot = findSlot(popWindowName);
            name = slot ? std::string_view(slot->name) : popWindowName;
            auto it = std::find(m_navigation.begin(), m_navigation.end(), name);
            if (it != m_navigation.end()) m_navigation.erase(it);
        }
        if (isEmptyNavigation(name)) {
            if (Slot* slot = findSlot(name); slot && slot->isOpen) {
                engine::Ref<UIWindow> window = std::move(slot->window);
                slot->window.reset();
                slot->isOpen = false;
                if (UIWindow* w = window.get()) w->Dispose();
            }
        } else {
            setActiveWindow(name, false);
        }
        if (!m_navigation.empty()) setActiveWindow(m_navigation.front(), true);
        if (lastCallback) lastCallback();
    }
    void setFirstNavigation(std::string_view windowName) {
        auto it = std::find(m_navigation.begin(), m_navigation.end(), windowName);
        if (it != m_navigation.end()) std::rotate(m_navigation.begin(), it, it + 1);
    }
    void setLastNavigation(std::string_view windowName) {
        auto it = std::find(m_navigation.begin(), m_navigation.end(), windowName);
        if (it != m_navigation.end()) std::rotate(it, it + 1, m_navigation.end());
    }
    int findNavigationCount(std::string_view windowName) const {
        return static_cast<int>(std::count(m_navigation.begin(), m_navigation.end(), windowName));
    }
    bool isEmptyNavigation(std::string_view windowName) const { return findNavigationCount(windowName) == 0; }
    // Head = top window.
    const std::vector<std::string_view>& navigation() const { return m_navigation; }

    template <class Q> Q& createWindowQueue() {
        auto queue = std::make_unique<Q>();
        Q& ref = *queue;
        // Stored before initialize, so windowQueue() already returns the new queue there. The
        // returned reference lasts until another queue replaces this one or DisposeAll resets it.
        m_windowQueue = std::move(queue);
        ref.initialize(*this);
        return ref;
    }
    void enqueueWindow(int resourceId, std::shared_ptr<UIWindowCreateData> createData) {
        if (m_windowQueue) m_windowQueue->enqueue(resourceId, std::move(createData));
    }
    UIWindowQueue* windowQueue() const { return m_windowQueue.get(); }

    void closeAllWindow() {
        // Disposing may open or close other windows: take the open ones off first.
        std::vector<engine::Ref<UIWindow>> windows;
        for (Slot& slot : m_slots)
            if (slot.isOpen) {
                windows.push_back(std::move(slot.window));
                slot.window.reset();
                slot.isOpen = false;
            }
        for (auto& ref : windows)
            if (UIWindow* w = ref.get()) w->Dispose();
        m_navigation.clear();
        if (m_windowQueue) m_windowQueue->clear();
    }
    void destroyAllAlwaysOnMemoryWindow() {
        for (Slot& slot : m_slots) {
            if (UIWindow* w = slot.kept.get()) engine::GameObject::destroy(&w->gameObject());
            slot.kept.reset();
        }
    }
    void Dispose() { DisposeAll(); }

    // The text after the last path separator.
    static std::string fileName(std::string_view path) { return std::string(fileNameView(path)); }
    static std::string_view fileNameView(std::string_view path) {
        const size_t slash = path.find_last_of('/');
        return slash == std::string_view::npos ? path : path.substr(slash + 1);
    }

protected:
    UIManager() { m_navigation.reserve(kNavigationRoom); }
    // `name` lives as long as this manager.
    virtual void onOpenedWindow(UIWindow&, std::string_view) {}
    void DisposeAll() {
        closeAllWindow();
        destroyAllAlwaysOnMemoryWindow();
        if (m_windowQueue) m_windowQueue->Dispose();
        m_windowQueue.reset();
    }

private:
    // One window name, made once: the window open under it and the one kept between openings.
    struct Slot {
        std::string name;
        engine::Ref<UIWindow> window;
        engine::Ref<UIWindow> kept;
        bool isOpen = false;
    };
    // Navigation room made ahead; deeper stacks grow it.
    static constexpr size_t kNavigationRoom = 32;

    const Slot* findSlot(std::string_view name) const {
        for (const Slot& slot : m_slots)
            if (slot.name == name) return &slot;
        return nullptr;
    }
    Slot* findSlot(std::string_view name) {
        return const_cast<Slot*>(static_cast<const UIManager*>(this)->findSlot(name));
    }
    Slot& intern(std::string_view name) {
        if (Slot* slot = findSlot(name)) return *slot;
        m_slots.emplace_back();
        m_slots.back().name.assign(name);
        return m_slots.back();
    }

    UIWindowCreateData::CloseCallback closeRequest() {
        engine::Ref<T> self(static_cast<T*>(this));
        return [self](std::string_view name, CloseAction callback) {
            if (T* manager = self.get()) manager->closeLastWindow(name, std::move(callback));
        };
    }

public:
    // A window destroyed without being closed (its object went mid-transition): its entries leave
    // the navigation list, so the window below is the top again.
    void forgetDestroyedWindow(std::string_view windowName, const UIWindow* window) {
        Slot* slot = const_cast<Slot*>(findSlot(windowName));
        if (!slot || !slot->isOpen || (slot->window && slot->window.get() != window)) return;
        slot->isOpen = false;
        slot->window.reset();
        std::erase(m_navigation, windowName);
    }

private:
    void removeNavigation(std::string_view windowName) {
        auto it = std::find(m_navigation.begin(), m_navigation.end(), windowName);
        if (it != m_navigation.end()) m_navigation.erase(it);
    }
    // The copy built ahead for `resPath`, joined to its scene as if made now; none if there is
    // none left (or its scene is gone).
    engine::GameObject* takePrebuilt(std::string_view resPath) {
        for (Prebuilt& p : m_prebuilt) {
            engine::GameObject* object = p.object.get();
            if (!object || p.path != resPath) continue;
            p.object.reset();
            if (engine::SceneGraph* scene = object->scene()) scene->rejoin(*object);
            return object;
        }
        return nullptr;
    }
    const engine::Template* loadTemplate(std::string_view path) {
        if (auto it = m_res.find(path); it != m_res.end()) return it->second;
        const engine::Template* t = engine::Resources::loadTemplate(path);
        if (t) m_res.emplace(std::string(path), t);
        return t;
    }

    struct Prebuilt {
        std::string path;
        engine::Ref<engine::GameObject> object;
    };
    std::vector<Prebuilt> m_prebuilt;
    engine::Ref<engine::GameObject> m_shelf;
    std::map<std::string, const engine::Template*, std::less<>> m_res;
    unsigned m_forcedCopies = 0;
    std::deque<Slot> m_slots; // stable: navigation and reports point at the names
    std::vector<std::string_view> m_navigation;
    std::unique_ptr<UIWindowQueue> m_windowQueue;
    engine::Ref<engine::GameObject> m_canvas;
    engine::Ref<engine::GameObject> m_messageBoxCanvas;
    engine::Ref<engine::CanvasGroup> m_screenBlock;
};

} // namespace varnik
