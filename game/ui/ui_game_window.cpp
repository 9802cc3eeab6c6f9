/*
 * Runs a game window from opening to closing, with fade transitions on itself and on the window
 * below. initialize takes the settings from the create data, calls the base and ends in openEvent;
 * back, a touch outside and the onClose overloads lead to closeEvent, which reaches baseClose
 * directly or once the closing fade is over. m_prevWindow links to the window below: unless that
 * one is fixed, it is faded out and blocked on opening and brought back on closing. Transition
 * callbacks hold an engine::Ref and check it, because a window can be gone before its tween ends.
 */
#include "game/ui/ui_game_window.h"

#include "engine/engine.h"
#include "engine/tween/tween_manager.h"
#include "game/flow/msg/game_msg_manager.h"
#include "game/flow/msg/game_msgs.h"
#include "game/ui/e_window.h"
#include "game/ui/game_ui_manager.h"
#include "game/ui/ui_game_window_event.h"

namespace tidalo {

namespace {
// The transitions run in real time, so a scale of 0 stops the game but not the fades that open and
// close the window.
void setTimeScale(double scale) {
    engine::Engine::current().time().setTimeScale(scale);
}
void postBlur(bool on) {
    if (GameMsgManager* bus = GameMsgManager::instance()) bus->addMsg(MsgSetBlur(on));
}
} // namespace

// The block catches touches only while its graphic is a raycast target; without a Graphic nothing
// is changed.
void UIWindowBlock::awake() {
    if (auto* g = gameObject().getComponent<engine::Graphic>()) g->raycastTarget = true;
}

void UIWindowBlock::onPointerUp(engine::PointerEventData&) {
    if (m_callback) {
        // A copy is called, since the callback may close the window or set another callback and so
        // replace m_callback while it is still running.
        Callback cb = m_callback;
        cb();
    }
}

// Does nothing for a screen block that is not set yet; setParts switches it off again once the
// parts are known.
void UIGameWindow::awake() {
    UIWindow::awake();
    setActiveScreenBlock(false);
}

void UIGameWindow::setParts(UIWindowBlock* windowBlock, engine::RectTransform* windowTransform,
                            engine::GameObject* screenBlock) {
    m_windowBlock = windowBlock;
    m_windowTransform = windowTransform;
    m_screenBlock = screenBlock;
    setActiveScreenBlock(false);
}

void UIGameWindow::initialize(varnik::UIWindowCreateData* createData) {
    // The first opening notes how the template placed the window; later openings from memory put
    // it back, so a window opened again starts as a fresh one does.
    engine::RectTransform* frame = m_windowTransform.get();
    engine::CanvasGroup* frameGroup =
        frame ? frame->gameObject().getComponent<engine::CanvasGroup>() : nullptr;
    // Must come before openEvent, whose fade starts the window at alpha 0: a placement noted later
    // would record a half-run transition as the resting state.
    if (!m_placement.taken) {
        m_placement.taken = true;
        if (engine::CanvasGroup* g = canvasGroup()) m_placement.alpha = g->alpha;
        m_placement.scale = transform().localScale();
        if (frame) {
            m_placement.framePosition = frame->anchoredPosition;
            m_placement.frameScale = frame->localScale();
        }
        if (frameGroup) m_placement.frameAlpha = frameGroup->alpha;
    } else {
        if (engine::CanvasGroup* g = canvasGroup()) g->setAlpha(m_placement.alpha);
        transform().setLocalScale(m_placement.scale);
        if (frame) {
            // A tween still running on the frame would write over the values put back below.
            engine::TweenManager::current().killTweensOf(frame);
            frame->setAnchoredPosition(m_placement.framePosition);
            frame->setLocalScale(m_placement.frameScale);
        }
        if (frameGroup) {
            engine::TweenManager::current().killTweensOf(&frameGroup->gameObject());
            frameGroup->setAlpha(m_placement.frameAlpha);
        }
    }
    // A window kept in memory still holds the close callback and the window below from its last
    // opening, so both are dropped before the new data is read.
    m_closeEventAction = nullptr;
    m_prevWindow.reset();
    // Plain base data gives null here; the window then closes on a touch outside and runs both
    // transitions.
    auto* data = dynamic_cast<UIGameWindowCreateData*>(createData);
    if (data) {
        m_isMainWindow = data->isMainWindow;
        m_prevWindow = data->prevWindow;
        m_useBlur = data->useBlur;
        m_lockEscapeKey = data->lockEscapeKey;
        m_isFixedWindow = data->isFixedWindow;
        m_useTimeStop = data->useTimeStop;
        openEventDoneCallback = data->openEventDoneCallback;
    }
    UIWindow::initialize(createData);
    if (m_useTimeStop) setTimeScale(0);
    const bool touchToClose = data ? data->useTouchBlockEvent : true;
    if (UIWindowBlock* block = m_windowBlock.get()) {
        if (touchToClose) {
            engine::Ref<UIGameWindow> self(this);
            block->setCallback([self] {
                if (UIGameWindow* w = self.get()) w->onTouchBlockToClose();
            });
        } else {
            // Clears the callback an earlier opening may have set, so a reused window does not go
            // on closing at a touch.
            block->setCallback(nullptr);
        }
    }
    // Set before openEvent, which reads both flags to choose between a fade and an immediate
    // change.
    m_useWindowEvent = data ? data->useWindowEvent : true;
    m_usePrevWindowEvent = data ? data->usePrevWindowEvent : true;
    openEvent();
}

// Makes sure each of the four roles has an event. A role whose name is already registered is left
// alone; otherwise the game's own fade is added and the role's name changed to that class name. A
// second call then finds the new names and adds nothing, so prebuild may run this ahead of the
// first opening.
void UIGameWindow::initializeEvent() {
    struct Role {
        std::string* key;
        varnik::UIEvent& (*make)(engine::GameObject&);
        const char* className;
    };
    const Role roles[] = {
        {&m_openWindowEventName,
         [](engine::GameObject& o) -> varnik::UIEvent& {
             if (auto* e = o.getComponent<UIFadeInWindowEvent>()) return *e;
             return o.addComponent<UIFadeInWindowEvent>();
         },
         "UIFadeInWindowEvent"},
        {&m_closeWindowEventName,
         [](engine::GameObject& o) -> varnik::UIEvent& {
             if (auto* e = o.getComponent<UIFadeOutWindowEvent>()) return *e;
             return o.addComponent<UIFadeOutWindowEvent>();
         },
         "UIFadeOutWindowEvent"},
        {&m_prevActiveWindowEventName,
         [](engine::GameObject& o) -> varnik::UIEvent& {
             if (auto* e = o.getComponent<UIFadeInPrevWindowEvent>()) return *e;
             return o.addComponent<UIFadeInPrevWindowEvent>();
         },
         "UIFadeInPrevWindowEvent"},
        {&m_prevDeactiveWindowEventName,
         [](engine::GameObject& o) -> varnik::UIEvent& {
             if (auto* e = o.getComponent<UIFadeOutPrevWindowEvent>()) return *e;
             return o.addComponent<UIFadeOutPrevWindowEvent>();
         },
         "UIFadeOutPrevWindowEvent"},
    };
    for (const Role& role : roles) {
        if (containEvent(*role.key)) continue;
        addEvent(role.className, role.make(gameObject()));
        *role.key = role.className;
    }
}

// Runs two fades side by side: this window in, the one below out. An opening fade already running
// is not started twice. The events belong to this window even when they fade the other one's
// object.
void UIGameWindow::openEvent() {
    if (!isRun(m_openWindowEventName)) {
        UIGameWindow* prev = m_prevWindow.get();
        if (!m_usePrevWindowEvent) {
            if (prev && !prev->isFixedWindow()) prev->setActiveScreenBlock(true);
        } else if (prev && !prev->isRun() && !prev->isFixedWindow()) {
            // The window below is blocked only when its fade-out ends. It is skipped while it runs
            // an event of its own, so two transitions do not compete for its canvas group.
            engine::Ref<UIGameWindow> prevRef(prev);
            runEvent(m_prevDeactiveWindowEventName, &prev->gameObject(), [prevRef] {
                if (UIGameWindow* p = prevRef.get()) p->setActiveScreenBlock(true);
            });
        }
        if (m_useWindowEvent) {
            // Keeps input off the window until it has faded in.
            setActiveScreenBlock(true);
            engine::Ref<UIGameWindow> self(this);
            runEvent(m_openWindowEventName, &gameObject(), [self] {
                if (UIGameWindow* w = self.get()) {
                    w->setActiveScreenBlock(false);
                    w->onOpenEventDone();
                }
            });
        } else {
            onOpenEventDone();
        }
    }
    UIGameWindow* prev = m_prevWindow.get();
    // Blur is switched only by the lowest of a run of blurred windows: with A and B both blurred
    // and B on A, neither opening nor closing B posts a message.
    if (m_useBlur && (!prev || !prev->useBlur())) postBlur(true);
}

void UIGameWindow::onOpenEventDone() {
    if (openEventDoneCallback) openEventDoneCallback();
}

// Gives back time and blur at once, then fades this window out and the one below in. The callback
// and delay go to baseClose, after the closing fade or straight away when the window uses none.
void UIGameWindow::closeEvent(Action lastCallback, float delay) {
    UIGameWindow* prev = m_prevWindow.get();
    // Time runs again unless the window below stops it too (also when nothing lies below).
    if (m_useTimeStop && (!prev || !prev->useTimeStop())) setTimeScale(1);
    if (m_useBlur && (!prev || !prev->useBlur())) postBlur(false);
    // A closing fade already under way carries on with its own callback and delay; those of this
    // call are dropped.
    if (isRun(m_closeWindowEventName)) return;
    if (!m_usePrevWindowEvent) {
        if (prev && !prev->isFixedWindow()) prev->setActiveScreenBlock(false);
    } else if (prev && !prev->isRun() && !prev->isFixedWindow()) {
        engine::Ref<UIGameWindow> prevRef(prev);
        runEvent(m_prevActiveWindowEventName, &prev->gameObject(), [prevRef] {
            if (UIGameWindow* p = prevRef.get()) p->setActiveScreenBlock(false);
        });
    }
    if (!m_useWindowEvent) {
        baseClose(std::move(lastCallback), delay);
        return;
    }
    setActiveScreenBlock(true);
    // Kept in a member until the fade ends, so the tween's callback needs to carry only the
    // reference and the delay.
    m_closeEventAction = std::move(lastCallback);
    engine::Ref<UIGameWindow> self(this);
    runEvent(m_closeWindowEventName, &gameObject(), [self, delay] {
        if (UIGameWindow* w = self.get()) {
            w->setActiveScreenBlock(false);
            // Moved out first, so the member is already empty when baseClose runs.
            Action action = std::move(w->m_closeEventAction);
            w->m_closeEventAction = nullptr;
            w->baseClose(std::move(action), delay);
        }
    });
}

void UIGameWindow::onClose(Action closeCallback, float delay) {
    closeEvent(std::move(closeCallback), delay);
}

void UIGameWindow::onClose() {
    closeEvent(nullptr, 0);
}

void UIGameWindow::onClose(float delay) {
    closeEvent(nullptr, delay);
}

void UIGameWindow::back() {
    onClose();
}

void UIGameWindow::onTouchBlockToClose() {
    onClose();
}

// Touches the object only when its state differs, so repeated calls cost no activation.
void UIGameWindow::setActiveScreenBlock(bool active) {
    if (engine::GameObject* block = m_screenBlock.get(); block && block->activeSelf() != active)
        block->setActive(active);
}

void UIGameWindow::setActiveWindowBlock(bool active) {
    if (UIWindowBlock* block = m_windowBlock.get(); block && block->gameObject().activeSelf() != active)
        block->gameObject().setActive(active);
}

void UIGameWindow::onDestroy() {
    // Destroyed without closing (a close disposes first, which forgets the window below): the
    // window below is brought back as a close would, and the manager forgets this one, so that the
    // back key reaches the window now on top.
    if (UIGameWindow* prev = m_prevWindow.get(); prev && !prev->isFixedWindow()) {
        prev->setActiveScreenBlock(false);
        // Its fade-out ran on a tween of its own group, which would carry on without this window.
        if (auto* group = prev->gameObject().getComponent<engine::CanvasGroup>()) {
            engine::TweenManager::current().killTweensOf(group);
            group->setAlpha(1);
        }
    }
    m_prevWindow.reset();
    if (GameUIManager::isInstantiated())
        GameUIManager::instance()->forgetDestroyedWindow(gameObject().name(), this);
    UIWindow::onDestroy();
}

// Forgetting the window below tells a later onDestroy that the close has already dealt with it.
// The back-key lock is dropped too, as a closed window may stay in memory.
void UIGameWindow::Dispose(bool disposing) {
    if (disposing) {
        m_prevWindow.reset();
        m_lockEscapeKey = false;
    }
    UIWindow::Dispose(disposing);
}

} // namespace tidalo
