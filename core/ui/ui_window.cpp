/*
 * Carries out the closing of windows, the fading of panels and the showing of queued windows one
 * at a time. A close, immediate or delayed, goes through onCloseImmediate, which hands the waiting
 * callbacks to the close request given at initialize; hiding or destroying the window is left to
 * Dispose. A panel's fade is a routine that passes its values to a callback. The queue keeps the
 * open window's entry at its front and polls until that window is gone.
 */
#include "core/ui/ui_window.h"

#include "core/console.h"
#include "core/motion/coroutine_helper.h"
#include "engine/engine.h"

namespace varnik {

namespace {
// Adds a group only when the object has none, so awake, prebuild and initialize can each call it
// and share one group.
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
    if (!m_canvasGroup) m_canvasGroup = &ensureGroup(gameObject());
    // A window opened again from memory starts without what its last opening left waiting.
    for (int i = 0; i < m_pendingCloseCount; ++i)
        m_pendingClose[static_cast<size_t>(i)] = nullptr;
    m_pendingCloseCount = 0;
    m_delayedCloseAction = nullptr;
    if (engine::CanvasGroup* g = m_canvasGroup.get()) {
        g->setInteractable(true);
        g->setBlocksRaycasts(true);
    }
    // With null create data, the flags and callbacks of the last opening stay in force.
    if (createData) {
        m_isAlwaysActive = createData->isAlwaysActive;
        if (createData->closeCallback) addCloseAction(createData->closeCallback);
        m_closeLastCallback = createData->closeLastCallback;
        m_disposeCallback = createData->disposeCallback;
        m_isAlwaysOnMemory = createData->isAlwaysOnMemory;
        if (m_isAlwaysOnMemory) setActive(true);
    }
    initializeEvent();
}

void UIWindow::prebuild() {
    // The group its awake would add.
    m_canvasGroup = &ensureGroup(gameObject());
}

// A null action counts as accepted and takes no slot. With six waiting, a seventh is refused and
// will not run.
bool UIWindow::addCloseAction(Action action) {
    if (!action) return true;
    if (m_pendingCloseCount >= kMaxPendingCloseActions) {
        Console::error("UIWindow: {0} already waits with {1} close callbacks; one more is dropped",
                       gameObject().name(), m_pendingCloseCount);
        return false;
    }
    m_pendingClose[static_cast<size_t>(m_pendingCloseCount++)] = std::move(action);
    return true;
}

void UIWindow::setActive(bool active) {
    if (m_isAlwaysActive) return;
    if (m_coDelayClose.isRunning()) {
        // A window hidden while its delayed close waits closes now instead, without the delayed
        // close's callback.
        stopRoutine(m_coDelayClose);
        m_coDelayClose = {};
        m_delayedCloseAction = nullptr;
        onClose();
        return;
    }
    gameObject().setActive(active);
}

engine::Routine UIWindow::coDelayClose(float delay) {
    co_await engine::waitSeconds(delay);
    // Cleared before the close, so hasPendingClose is already false when the callbacks run, and a
    // setActive from one of them does not take the delayed-close branch.
    m_coDelayClose = {};
    Action action = std::move(m_delayedCloseAction);
    m_delayedCloseAction = nullptr;
    onCloseImmediate(std::move(action));
}

void UIWindow::onClose(Action closeCallback, float delay) {
    if (delay > 0 && gameObject().activeInHierarchy()) {
        m_delayedCloseAction = std::move(closeCallback);
        m_coDelayClose = startRoutine(coDelayClose(delay));
        return;
    }
    onCloseImmediate(std::move(closeCallback));
}

void UIWindow::onClose() {
    onCloseImmediate(nullptr);
}

void UIWindow::onClose(float delay) {
    onClose(nullptr, delay);
}

void UIWindow::onCloseImmediate(Action closeCallback) {
    addCloseAction(std::move(closeCallback));
    // Without a request the callback stays queued and nothing runs yet.
    if (!m_closeLastCallback) return;
    // The request may dispose this window or open it again: what it runs is taken off the window
    // first and kept on the stack, each callback running once.
    std::array<Action, kMaxPendingCloseActions> actions;
    const int count = m_pendingCloseCount;
    for (int i = 0; i < count; ++i)
        actions[static_cast<size_t>(i)] = std::move(m_pendingClose[static_cast<size_t>(i)]);
    m_pendingCloseCount = 0;
    // A copy, because disposing or reopening the window during the call may destroy or replace the
    // member.
    CloseCallback request = m_closeLastCallback;
    std::array<Action, kMaxPendingCloseActions>* list = &actions;
    // The lambda only points at the array in this stack frame, so the request has to call it
    // before returning.
    request(gameObject().name(), [list, count] {
        for (int i = 0; i < count; ++i)
            if (const Action& a = (*list)[static_cast<size_t>(i)]) a();
    });
}

void UIWindow::Dispose(bool disposing) {
    if (!disposing) return;
    if (m_disposeCallback) {
        // Moved out first: a nested Dispose from the callback finds the member empty and does not
        // run it again.
        Action cb = std::move(m_disposeCallback);
        m_disposeCallback = nullptr;
        cb();
    }
    stopAllRoutines();
    m_coDelayClose = {};
    m_delayedCloseAction = nullptr;
    if (m_isAlwaysOnMemory) {
        // Kept for the next opening: its transitions stay registered, the rest is reset there.
        gameObject().setActive(false);
    } else {
        clearEvents();
        engine::GameObject::destroy(&gameObject());
    }
}

// ---------------------------------------------------------------- UIPanel

void UIPanel::awake() {
    m_canvasGroup = &ensureGroup(gameObject());
}

void UIPanel::setFadeInOutActive(bool isActive, float currentAlpha, float fadeInOutSpeed,
                                 FadeCallback callback) {
    if (m_coFadeInOutActive.isRunning()) stopRoutine(m_coFadeInOutActive);
    m_coFadeInOutActive = {};
    // Comes before the check below, which would otherwise end a hidden panel's fade-in at once
    // instead of ramping it.
    if (isActive) gameObject().setActive(true);
    if (!gameObject().activeInHierarchy()) {
        // A panel under a hidden parent cannot run the ramp: it lands at its end at once.
        if (callback) callback(isActive ? 1.0f : 0.0f, true);
        if (!isActive) gameObject().setActive(false);
        return;
    }
    m_fadeCallback = std::move(callback);
    engine::Ref<UIPanel> self(this);
    auto step = [self, isActive](double value, bool done) {
        // Looked up at each step, as the panel may be destroyed while the ramp runs, and again
        // after the callback for the same reason.
        UIPanel* panel = self.get();
        if (!panel) return;
        if (panel->m_fadeCallback) {
            // The callback may start another fade: call a copy.
            FadeCallback cb = panel->m_fadeCallback;
            cb(static_cast<float>(value), done);
        }
        if (!done || !(panel = self.get())) return;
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
    // The old loop is stopped through the behaviour that started it, so this must come before
    // m_monoBehaviour changes; otherwise two loops would poll the queue.
    if (engine::Behaviour* old = m_monoBehaviour.get(); old && m_coUpdate.isRunning())
        old->stopRoutine(m_coUpdate);
    m_monoBehaviour = &behaviour;
    m_coUpdate = behaviour.startRoutine(coUpdate());
}

engine::Routine UIWindowQueue::coUpdate() {
    while (true) {
        update();
        co_await engine::waitSeconds(0.1);
    }
}

void UIWindowQueue::enqueue(int resourceId, std::shared_ptr<UIWindowCreateData> createData) {
    m_queues.push_back({resourceId, std::move(createData)});
    // Only an entry put into an empty queue opens at once. Enqueue A, then B: A opens, and B waits
    // until update finds A gone.
    if (m_queues.size() == 1) openWindow();
}

void UIWindowQueue::openWindow() {
    if (!m_queues.empty()) openWindow(m_queues.front());
}

void UIWindowQueue::dequeue() {
    if (!m_queues.empty()) m_queues.pop_front();
}

void UIWindowQueue::update() {
    // The front entry stands for the window on show. Once that is gone, its entry is dropped and
    // the next one opened; an entry whose window never came to exist is passed over the same way.
    if (m_queues.empty() || existWindow(m_queues.front().resourceId)) return;
    dequeue();
    openWindow();
}

void UIWindowQueue::Dispose(bool disposing) {
    if (!disposing) return;
    // Waiting entries are discarded unopened; a window already showing is not closed here.
    clear();
    if (engine::Behaviour* b = m_monoBehaviour.get(); b && m_coUpdate.isRunning()) b->stopRoutine(m_coUpdate);
    m_coUpdate = {};
}

} // namespace varnik
