/*
 * Opens, hides and closes windows, fades panels and shows queued windows one at a time. The
 * onClose overloads end in onCloseImmediate, which destroys nothing itself: it passes the window's
 * name and merged callbacks to the close request from the create data. Dispose is the separate
 * teardown step. Delayed closes and fades run as routines, whose handles tell whether one is still
 * pending. The queue keeps the window on show as its front entry and polls until that window is
 * gone.
 */
#include "core/ui/ui_window.h"

#include "core/console.h"
#include "core/motion/coroutine_helper.h"
#include "engine/engine.h"

namespace varnik {

namespace {
engine::CanvasGroup& ensureGroup(engine::GameObject& o) {
    if (auto* g = o.getComponent<engine::CanvasGroup>()) return *g;
    return o.addComponent<engine::CanvasGroup>();
}
} // namespace

// ---------------------------------------------------------------- UIWindow

void UIWindow::awake() {
    m_canvasGroup = &ensureGroup(gameObject());
}

void UIWindow::initialize(UIWindowCreateData* createData) {
    // Covers a window that is initialized before awake has set the group.
    if (!m_canvasGroup) m_canvasGroup = &ensureGroup(gameObject());
    // onCloseImmediate may have stored a merged callback here during an earlier use, and that must
    // not run again for this one. With null create data the other callbacks and flags keep their
    // previous values.
    m_closeCallback = nullptr;
    if (engine::CanvasGroup* g = m_canvasGroup.get()) {
        g->interactable = true;
        g->blocksRaycasts = true;
    }
    if (createData) {
        m_isAlwaysActive = createData->isAlwaysActive;
        m_closeCallback = createData->closeCallback;
        m_closeLastCallback = createData->closeLastCallback;
        m_disposeCallback = createData->disposeCallback;
        m_isAlwaysOnMemory = createData->isAlwaysOnMemory;
        // Dispose only deactivates a window kept in memory, so opening it again has to show it.
        if (m_isAlwaysOnMemory) setActive(true);
    }
    initializeEvent();
}

void UIWindow::setActive(bool active) {
    if (m_isAlwaysActive) return;
    if (m_coDelayClose.isRunning()) {
        // A window hidden while its delayed close waits closes now instead.
        stopRoutine(m_coDelayClose);
        m_coDelayClose = {};
        onClose();
        return;
    }
    gameObject().setActive(active);
}

// The callback is taken by value so that it lives in the coroutine frame across the wait. Dispose
// stops all routines, so a window disposed in the meantime never sends this request.
engine::Routine UIWindow::coDelayClose(float delay, Action closeCallback) {
    co_await engine::waitSeconds(delay);
    onCloseImmediate(std::move(closeCallback));
}

void UIWindow::onClose(Action closeCallback, float delay) {
    // The wait needs an active object to run on. A hidden window, or a delay of 0 or less, closes
    // at once.
    if (delay > 0 && gameObject().activeInHierarchy()) {
        m_coDelayClose = startRoutine(coDelayClose(delay, std::move(closeCallback)));
        return;
    }
    onCloseImmediate(std::move(closeCallback));
}

// Goes straight to onCloseImmediate, so an override of the two-argument onClose does not see this
// call; onClose(float) does pass through it.
void UIWindow::onClose() {
    onCloseImmediate(nullptr);
}

void UIWindow::onClose(float delay) {
    onClose(nullptr, delay);
}

void UIWindow::onCloseImmediate(Action closeCallback) {
    if (closeCallback) {
        if (m_closeCallback) {
            // The old callback is moved into the new one, which replaces the member it came from.
            // The stored callback runs first, then the one given to this call.
            Action first = std::move(m_closeCallback);
            m_closeCallback = [first = std::move(first), second = std::move(closeCallback)] {
                first();
                second();
            };
        } else {
            m_closeCallback = std::move(closeCallback);
        }
    }
    if (m_closeLastCallback) {
        // The request may dispose this window: keep what it needs on the stack.
        CloseCallback request = m_closeLastCallback;
        request(gameObject().name(), m_closeCallback);
    }
}

void UIWindow::Dispose(bool disposing) {
    if (!disposing) return;
    if (m_disposeCallback) {
        // Moved out and cleared before the call, so it runs at most once even if it leads back
        // into Dispose.
        Action cb = std::move(m_disposeCallback);
        m_disposeCallback = nullptr;
        cb();
    }
    clearEvents();
    // This also cancels a delayed close that is still waiting.
    stopAllRoutines();
    m_coDelayClose = {};
    // Acts on the object directly, because the window's own setActive ignores an always active
    // window.
    if (m_isAlwaysOnMemory)
        gameObject().setActive(false);
    else
        engine::GameObject::destroy(&gameObject());
}

// ---------------------------------------------------------------- UIPanel

void UIPanel::awake() {
    m_canvasGroup = &ensureGroup(gameObject());
}

void UIPanel::setFadeInOutActive(bool isActive, float currentAlpha, float fadeInOutSpeed,
                                 FadeCallback callback) {
    // A new fade replaces the running one, whose callback then never receives its done call.
    if (m_coFadeInOutActive.isRunning()) stopRoutine(m_coFadeInOutActive);
    m_coFadeInOutActive = {};
    if (isActive) gameObject().setActive(true);
    if (!gameObject().activeInHierarchy()) {
        // A panel under a hidden parent cannot run the ramp: it lands at its end at once.
        if (callback) callback(isActive ? 1.0f : 0.0f, true);
        // Clears the panel's own active flag too, so that it stays hidden when its parent is shown
        // again.
        if (!isActive) gameObject().setActive(false);
        return;
    }
    engine::Ref<UIPanel> self(this);
    auto step = [self, isActive, callback = std::move(callback)](double value, bool done) {
        // The callback runs before the panel is looked up, since it may destroy the panel; the
        // reference is then null and nothing more is touched.
        if (callback) callback(static_cast<float>(value), done);
        UIPanel* panel = self.get();
        if (!done || !panel) return;
        panel->m_coFadeInOutActive = {};
        if (!isActive) panel->gameObject().setActive(false);
    };
    m_coFadeInOutActive =
        startRoutine(isActive ? CoroutineHelper::coValueUp(currentAlpha, 1, fadeInOutSpeed, step)
                              : CoroutineHelper::coValueDown(currentAlpha, 0, fadeInOutSpeed, step));
}

// ---------------------------------------------------------------- UIWindowQueue

void UIWindowQueue::initialize(engine::Behaviour& behaviour) {
    startUpdate(behaviour);
}

void UIWindowQueue::startUpdate(engine::Behaviour& behaviour) {
    // The old routine has to be stopped through the behaviour that started it, so this comes
    // before the owner is replaced. Otherwise two polls would work on the same queue.
    if (engine::Behaviour* old = m_monoBehaviour.get(); old && m_coUpdate.isRunning())
        old->stopRoutine(m_coUpdate);
    m_monoBehaviour = &behaviour;
    m_coUpdate = behaviour.startRoutine(coUpdate());
}

// Has no end of its own: startUpdate or Dispose stops it.
engine::Routine UIWindowQueue::coUpdate() {
    while (true) {
        update();
        co_await engine::waitSeconds(0.1);
    }
}

void UIWindowQueue::enqueue(int resourceId, std::shared_ptr<UIWindowCreateData> createData) {
    m_queues.push_back({resourceId, std::move(createData)});
    // A size of 1 means nothing was on show before. With A open, adding B makes the size 2, and B
    // waits until update finds A gone.
    if (m_queues.size() == 1) openWindow();
}

void UIWindowQueue::openWindow() {
    if (!m_queues.empty()) openWindow(m_queues.front());
}

void UIWindowQueue::dequeue() {
    if (!m_queues.empty()) m_queues.pop_front();
}

// Subclasses must make existWindow true for an opened window by the next poll, or its entry is
// dropped and the next one opens on top. After the last entry is removed, openWindow finds the
// queue empty and does nothing.
void UIWindowQueue::update() {
    if (m_queues.empty() || existWindow(m_queues.front().resourceId)) return;
    dequeue();
    openWindow();
}

void UIWindowQueue::Dispose(bool disposing) {
    if (!disposing) return;
    clear();
    if (engine::Behaviour* b = m_monoBehaviour.get(); b && m_coUpdate.isRunning()) b->stopRoutine(m_coUpdate);
    m_coUpdate = {};
}

} // namespace varnik
