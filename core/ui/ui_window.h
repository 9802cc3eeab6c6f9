#pragma once

#include <array>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "core/disposable_behaviour.h"
#include "core/ui/ui_event.h"
#include "engine/inplace_function.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/ui/canvas_group.h"

namespace varnik {

class UIWindow;

// How a window is to be opened; the caller fills it, the manager adds its close request.
struct UIWindowCreateData {
    using Action = engine::InplaceFunction<void()>;
    // (window name, callbacks to run once it is gone)
    using CloseCallback = engine::InplaceFunction<void(std::string_view, Action)>;

    virtual ~UIWindowCreateData() = default;
    bool lastWindowDeactive = false;
    bool forceInstantiate = false;
    engine::Ref<engine::Transform> customParent;
    bool isAlwaysActive = false;
    CloseCallback closeLastCallback;
    Action closeCallback;
    Action disposeCallback;
    bool isMessageBox = false;
    bool isAlwaysOnMemory = false;
};

// Base of every window: a template's root component, opened and closed through the manager.
class UIWindow : public UIWindowEvent {
public:
    using Action = UIWindowCreateData::Action;
    using CloseCallback = UIWindowCreateData::CloseCallback;
    using UIWindowEvent::Dispose;

    void awake() override;
    virtual void initialize(UIWindowCreateData* createData);
    // Called once on a copy built ahead of its first opening, while it sleeps: makes now the
    // parts its openings would otherwise make the first time (rows from the tables).
    virtual void prebuild();
    virtual void refresh() {}
    virtual void setActive(bool active);
    virtual void onClose(Action closeCallback, float delay);
    virtual void onClose();
    virtual void onClose(float delay);
    virtual void back() {}
    void onCloseImmediate(Action closeCallback);
    void onCloseImmediate() { onCloseImmediate(nullptr); }
    // Queues a callback for the coming close, after those already waiting; false (and logged)
    // when the queue is full.
    bool addCloseAction(Action action);
    int pendingCloseActionCount() const { return m_pendingCloseCount; }
    static constexpr int kMaxPendingCloseActions = 6;

    engine::CanvasGroup* canvasGroup() const { return m_canvasGroup.get(); }
    bool isAlwaysOnMemory() const { return m_isAlwaysOnMemory; }
    bool hasPendingClose() const { return m_coDelayClose.isRunning(); }

protected:
    void Dispose(bool disposing) override;
    // A window that is always to be kept between its openings says so in its initialize, after
    // the base's (which takes the create data's flag).
    void setAlwaysOnMemory(bool keep) { m_isAlwaysOnMemory = keep; }
    engine::Routine coDelayClose(float delay);

    CloseCallback m_closeLastCallback;
    // The callbacks of the coming close in the order they run: the create data's first, then
    // each close request's.
    std::array<Action, kMaxPendingCloseActions> m_pendingClose;
    int m_pendingCloseCount = 0;
    // The callback of a delayed close, queued when the delay is over.
    Action m_delayedCloseAction;
    Action m_disposeCallback;
    engine::RoutineHandle m_coDelayClose;
    bool m_isAlwaysActive = false;
    bool m_isAlwaysOnMemory = false;
    engine::Ref<engine::CanvasGroup> m_canvasGroup;
};

// Base of the panels inside windows.
class UIPanel : public DisposableBehaviour {
public:
    using DisposableBehaviour::Dispose;
    using FadeCallback = engine::InplaceFunction<void(float alpha, bool isDone)>;
    void awake() override;
    virtual void initialize() {}
    virtual void refresh() {}
    // Ramps a value from `currentAlpha` to 1 (activating) or 0 at `fadeInOutSpeed` per second;
    // `callback` applies it. A fade-out deactivates the panel at its end.
    void setFadeInOutActive(bool isActive, float currentAlpha, float fadeInOutSpeed, FadeCallback callback);
    engine::CanvasGroup* canvasGroup() const { return m_canvasGroup.get(); }
    bool isFading() const { return m_coFadeInOutActive.isRunning(); }

protected:
    engine::Ref<engine::CanvasGroup> m_canvasGroup;
    engine::RoutineHandle m_coFadeInOutActive;
    FadeCallback m_fadeCallback;
};

// A first-in first-out queue of windows shown one after another: the next opens once the
// window of the front entry has gone.
class UIWindowQueue {
public:
    struct QueueData {
        int resourceId = 0;
        std::shared_ptr<UIWindowCreateData> createData;
    };
    virtual ~UIWindowQueue() = default;
    void Dispose() { Dispose(true); }

    void initialize(engine::Behaviour& behaviour);
    void startUpdate(engine::Behaviour& behaviour);
    void enqueue(int resourceId, std::shared_ptr<UIWindowCreateData> createData);
    void openWindow();
    void dequeue();
    void update();
    void clear() { m_queues.clear(); }
    size_t count() const { return m_queues.size(); }

protected:
    virtual void openWindow(const QueueData& data) = 0;
    virtual bool existWindow(int resourceId) = 0;
    virtual void Dispose(bool disposing);

private:
    engine::Routine coUpdate();
    std::deque<QueueData> m_queues;
    engine::RoutineHandle m_coUpdate;
    engine::Ref<engine::Behaviour> m_monoBehaviour;
};

} // namespace varnik
