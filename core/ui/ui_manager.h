/*
 * Opens and closes UI windows and switches their visibility to follow a list of names. openWindow
 * enters the name in that list first, then returns the registered window, reopens one kept in
 * memory or instantiates the template under a canvas. Creation data for a newly shown window
 * carries a callback into the manager, and calling it leads to popNavigation, which disposes a
 * window once no entry of its name is left and reactivates the new head. initialize comes before
 * the first open, since it finds the canvases that serve as parents.
 */
#pragma once

#include <list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/console.h"
#include "core/singleton.h"
#include "core/ui/ui_window.h"
#include "engine/engine.h"
#include "engine/resources.h"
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
            g->interactable = active;
            g->blocksRaycasts = active;
        }
    }
    bool isScreenBlockActive() const {
        engine::CanvasGroup* g = m_screenBlock.get();
        return g && g->blocksRaycasts;
    }

    // A name already registered gets a further navigation entry and its window comes back as it
    // is: initialize and onOpenedWindow do not run again, and createData receives no close
    // callback. The result is null when the template cannot be loaded or its object has no W.
    template <class W> W* openWindow(const std::string& resPath, UIWindowCreateData* createData) {
        const bool forceInstantiate = createData ? createData->forceInstantiate : false;
        const bool lastWindowDeactive = createData ? createData->lastWindowDeactive : true;
        const bool isAlwaysOnMemory = createData ? createData->isAlwaysOnMemory : false;
        std::string windowName = fileName(resPath);
        // Forced copies get the number of registered windows as a suffix: with two registered,
        // "ui/Shop" opens as "Shop_2". Navigation and closing use this longer name.
        if (forceInstantiate) windowName.append("_").append(std::to_string(windowCount()));
        pushNavigation(windowName, lastWindowDeactive);
        if (!forceInstantiate) {
            if (W* open = getWindow<W>(windowName)) return open;
        }
        W* window = nullptr;
        // A kept window is looked up by name; if its entry is absent or its object is gone, it is
        // instantiated again and the entry replaced.
        if (!isAlwaysOnMemory) {
            window = instantiateWindow<W>(resPath, windowName, createData);
        } else if (auto it = m_alwaysOnMemoryWindows.find(windowName);
                   it == m_alwaysOnMemoryWindows.end() || !it->second) {
            window = instantiateWindow<W>(resPath, windowName, createData);
            if (window) m_alwaysOnMemoryWindows[windowName] = engine::Ref<UIWindow>(window);
        } else {
            window = openOnMemoryWindow<W>(dynamic_cast<W*>(it->second.get()), windowName, createData);
        }
        // A missing template leaves nothing behind in the navigation list.
        if (!window) removeNavigation(windowName);
        return window;
    }

    template <class W>
    W* openOnMemoryWindow(W* window, const std::string& windowName, UIWindowCreateData* createData) {
        if (!window) return nullptr;
        // Closing erases the name from m_windows, so a kept window has to be registered again
        // before lookups find it.
        m_windows[windowName] = engine::Ref<UIWindow>(window);
        if (createData) createData->closeLastCallback = closeRequest();
        window->initialize(createData);
        window->transform().setAsLastSibling();
        onOpenedWindow(*window, windowName);
        return window;
    }

    template <class W>
    W* instantiateWindow(const std::string& resPath, const std::string& windowName,
                         UIWindowCreateData* createData) {
        const engine::Template* tmpl = loadTemplate(resPath);
        if (!tmpl) {
            Console::error("UIManager: no window template at {0}", resPath);
            return nullptr;
        }
        // Later choices override earlier ones: a custom parent wins over the message box canvas,
        // which wins over the root canvas.
        engine::Transform* parent = nullptr;
        if (engine::GameObject* c = m_canvas.get()) parent = &c->transform();
        if (createData && createData->isMessageBox)
            if (engine::GameObject* mb = m_messageBoxCanvas.get()) parent = &mb->transform();
        if (createData && createData->customParent) parent = createData->customParent.get();
        engine::GameObject* object = engine::Resources::instantiate(*tmpl, parent);
        if (!object) return nullptr;
        object->setName(windowName);
        UGUIHelper::setParent(parent, object->transform(), true);
        W* window = object->getComponent<W>();
        if (!window) {
            Console::error("UIManager: the template at {0} has no window of the asked type", resPath);
            engine::GameObject::destroy(object);
            return nullptr;
        }
        // Registered before initialize, so code run from there can already find the window by
        // name.
        m_windows[windowName] = engine::Ref<UIWindow>(window);
        if (createData) createData->closeLastCallback = closeRequest();
        window->initialize(createData);
        onOpenedWindow(*window, windowName);
        return window;
    }

    // Looks the window up without making a string, so per-frame messages to windows allocate nothing.
    template <class W> W* getWindow(std::string_view windowName) const {
        auto it = m_windows.find(windowName);
        return it == m_windows.end() ? nullptr : dynamic_cast<W*>(it->second.get());
    }
    template <class W> W* getLastWindow() const {
        return m_navigation.empty() ? nullptr : getWindow<W>(m_navigation.front());
    }
    bool existWindow(std::string_view windowName) const {
        auto it = m_windows.find(windowName);
        return it != m_windows.end() && it->second;
    }
    int windowCount() const { return static_cast<int>(m_windows.size()); }

    void setActiveWindow(const std::string& windowName, bool active) {
        if (UIWindow* w = getWindow<UIWindow>(windowName)) w->setActive(active);
    }
    void refreshWindow(const std::string& windowName) {
        if (UIWindow* w = getWindow<UIWindow>(windowName)) w->refresh();
    }

    void closeLastWindow() { closeLastWindow(CloseAction{}); }
    // Asks the top window to close and leaves the navigation list alone; the entry goes when
    // popNavigation runs, which the callback from closeRequest reaches. Without a top window
    // closeCallback is dropped uncalled.
    void closeLastWindow(CloseAction closeCallback) {
        if (UIWindow* top = getLastWindow<UIWindow>()) top->onClose(std::move(closeCallback), 0);
    }
    void closeLastWindow(const std::string& windowName, CloseAction lastCallback) {
        popNavigation(windowName, std::move(lastCallback));
    }

    void pushNavigation(const std::string& windowName, bool lastWindowDeactive) {
        // Has to come before the push, while the head is still the previous top; afterwards it
        // would hide the window being opened.
        if (lastWindowDeactive && !m_navigation.empty()) setActiveWindow(m_navigation.front(), false);
        m_navigation.push_front(windowName);
    }
    // An empty name means the head; otherwise the entry nearest the head with that name goes. With
    // A, B, A in the list, closing A leaves B, A: A is still listed, so it is hidden rather than
    // disposed, and B becomes active. With an empty list nothing happens and lastCallback is not
    // called.
    void popNavigation(const std::string& popWindowName, CloseAction lastCallback) {
        if (m_navigation.empty()) return;
        // A copy, because the argument may refer to the very list element erased below, and the
        // name is needed after that.
        std::string name = popWindowName;
        if (name.empty()) {
            name = m_navigation.front();
            m_navigation.pop_front();
        } else {
            auto it = std::find(m_navigation.begin(), m_navigation.end(), name);
            if (it != m_navigation.end()) m_navigation.erase(it);
        }
        if (isEmptyNavigation(name)) {
            if (auto it = m_windows.find(name); it != m_windows.end()) {
                // The entry leaves the map before Dispose, so lookups made from there no longer
                // find the window, and the iterator is not used after outside code has run.
                engine::Ref<UIWindow> window = it->second;
                m_windows.erase(it);
                if (UIWindow* w = window.get()) w->Dispose();
            }
        } else {
            setActiveWindow(name, false);
        }
        // The head is activated even when the closed window lay further down. lastCallback comes
        // last and so sees the finished state.
        if (!m_navigation.empty()) setActiveWindow(m_navigation.front(), true);
        if (lastCallback) lastCallback();
    }
    void setFirstNavigation(const std::string& windowName) {
        auto it = std::find(m_navigation.begin(), m_navigation.end(), windowName);
        if (it != m_navigation.end()) m_navigation.splice(m_navigation.begin(), m_navigation, it);
    }
    void setLastNavigation(const std::string& windowName) {
        auto it = std::find(m_navigation.begin(), m_navigation.end(), windowName);
        if (it != m_navigation.end()) m_navigation.splice(m_navigation.end(), m_navigation, it);
    }
    int findNavigationCount(const std::string& windowName) const {
        return static_cast<int>(std::count(m_navigation.begin(), m_navigation.end(), windowName));
    }
    bool isEmptyNavigation(const std::string& windowName) const {
        return findNavigationCount(windowName) == 0;
    }
    const std::list<std::string>& navigation() const { return m_navigation; }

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
        // The map is emptied first, so windows that call back into the manager while being
        // disposed cannot change the map being walked. The clear gives the moved-from map a
        // defined state.
        auto windows = std::move(m_windows);
        m_windows.clear();
        for (auto& [name, ref] : windows)
            if (UIWindow* w = ref.get()) w->Dispose();
        m_navigation.clear();
        if (m_windowQueue) m_windowQueue->clear();
    }
    void destroyAllAlwaysOnMemoryWindow() {
        for (auto& [name, ref] : m_alwaysOnMemoryWindows)
            if (UIWindow* w = ref.get()) engine::GameObject::destroy(&w->gameObject());
        m_alwaysOnMemoryWindows.clear();
    }
    void Dispose() { DisposeAll(); }

    // The text after the last path separator.
    static std::string fileName(const std::string& path) { return std::string(fileNameView(path)); }
    // "ui/shop/ShopWindow" gives "ShopWindow", a path without a slash comes back whole, and one
    // ending in a slash gives an empty view. The view points into the caller's characters.
    static std::string_view fileNameView(std::string_view path) {
        const size_t slash = path.find_last_of('/');
        return slash == std::string_view::npos ? path : path.substr(slash + 1);
    }

protected:
    virtual void onOpenedWindow(UIWindow&, const std::string&) {}
    void DisposeAll() {
        // closeAllWindow still clears the queue, so the queue is disposed and released after it. A
        // second call finds empty maps and no queue.
        closeAllWindow();
        destroyAllAlwaysOnMemoryWindow();
        if (m_windowQueue) m_windowQueue->Dispose();
        m_windowQueue.reset();
    }

private:
    UIWindowCreateData::CloseCallback closeRequest() {
        // The callback may outlive the manager, so it holds a checked reference in place of this.
        // The cast relies on T deriving from UIManager<T>.
        engine::Ref<T> self(static_cast<T*>(this));
        return [self](const std::string& name, CloseAction callback) {
            if (T* manager = self.get()) manager->closeLastWindow(name, std::move(callback));
        };
    }
    void removeNavigation(const std::string& windowName) {
        auto it = std::find(m_navigation.begin(), m_navigation.end(), windowName);
        if (it != m_navigation.end()) m_navigation.erase(it);
    }
    const engine::Template* loadTemplate(const std::string& path) {
        if (auto it = m_res.find(path); it != m_res.end()) return it->second;
        const engine::Template* t = engine::Resources::loadTemplate(path);
        // Failures are not cached, so a path that found nothing is tried again at the next open.
        if (t) m_res[path] = t;
        return t;
    }

    std::map<std::string, const engine::Template*> m_res;
    std::map<std::string, engine::Ref<UIWindow>, std::less<>> m_windows;
    std::map<std::string, engine::Ref<UIWindow>> m_alwaysOnMemoryWindows;
    std::list<std::string> m_navigation;
    std::unique_ptr<UIWindowQueue> m_windowQueue;
    engine::Ref<engine::GameObject> m_canvas;
    engine::Ref<engine::GameObject> m_messageBoxCanvas;
    engine::Ref<engine::CanvasGroup> m_screenBlock;
};

} // namespace varnik
