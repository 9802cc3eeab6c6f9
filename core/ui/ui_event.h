#pragma once

#include <map>
#include <string>
#include <string_view>

#include "core/disposable_behaviour.h"
#include "core/state_machine.h"
#include "core/time/update_lerp.h"
#include "engine/inplace_function.h"
#include "engine/object.h"
#include "engine/ui/canvas_group.h"

namespace varnik {

// A named animation of a window (or of the window below it) that calls back when done. Stepped
// by its window once per frame, in real time.
class UIEvent : public engine::Component {
public:
    using Callback = engine::InplaceFunction<void()>;

    virtual void initialize(const Args& args);
    virtual void initState() {}
    virtual void run(engine::GameObject* eventObject, Callback callback);
    virtual void update();
    // Stops the event, then runs its callback.
    void end();
    // Stops the event without its callback: what it animated was taken over by another.
    void cancel() {
        m_isRun = false;
        m_callback = nullptr;
    }
    bool isRun() const { return m_isRun; }

protected:
    void addStateCase(int type, StateFunctionCase c) { m_state.addCase(type, std::move(c)); }
    void setStateCase(int type, const Args& args = {}) { m_state.setCase(type, args); }

    bool m_isRun = false;
    Callback m_callback;
    StateFunction m_state;
};

// Fades a canvas group from one alpha to another. Arguments: the group, start alpha, end alpha,
// duration (numbers of any arithmetic type).
class UIAlphaEvent : public UIEvent {
public:
    enum class eState : int { ChangeAlpha = 0 };
    void initialize(const Args& args) override;
    void run(engine::GameObject* eventObject, Callback callback) override;

private:
    engine::Ref<engine::CanvasGroup> m_canvasGroup;
    UpdateLerpValue m_updater;
    float m_initAlpha = 0, m_destAlpha = 1, m_eventTime = 0;
};

// Scales an object to a zoom-in scale and then to a zoom-out scale. Arguments: zoom-in time,
// zoom-out time, zoom-in factor.
class UIScaleEvent : public UIEvent {
public:
    enum class eState : int { ZoomIn = 0, ZoomOut = 1 };
    void initialize(const Args& args) override;
    void run(engine::GameObject* eventObject, Callback callback) override;

protected:
    virtual engine::Vec3 getFirstScale(engine::GameObject& object);
    virtual engine::Vec3 getZoomInScale(engine::GameObject& object);
    virtual engine::Vec3 getZoomOutScale(engine::GameObject& object);

    float m_zoomInTime = 0, m_zoomOutTime = 0, m_zoomInScale = 1;
    engine::Ref<engine::GameObject> m_eventObject;
    engine::Vec3 m_firstLocalScale, m_zoomInLocalScale, m_zoomOutLocalScale;
    UpdateLerpVector3 m_updater;
};

// A pop-in with overshoot: from nothing to k times the scale, back to the scale.
class UIOpenScaleEvent : public UIScaleEvent {
protected:
    engine::Vec3 getFirstScale(engine::GameObject& object) override;
    engine::Vec3 getZoomInScale(engine::GameObject& object) override;
    engine::Vec3 getZoomOutScale(engine::GameObject& object) override;
};

// A swell and vanish: from the scale to k times it, then to nothing.
class UICloseScaleEvent : public UIScaleEvent {
protected:
    engine::Vec3 getFirstScale(engine::GameObject& object) override;
    engine::Vec3 getZoomInScale(engine::GameObject& object) override;
    engine::Vec3 getZoomOutScale(engine::GameObject& object) override;
};

// The keyed table of a window's transitions; base of UIWindow.
class UIWindowEvent : public DisposableBehaviour {
public:
    using DisposableBehaviour::Dispose;
    virtual void initializeEvent() {}
    void update() override;

    void addEvent(const std::string& key, UIEvent& event, const Args& args = {});
    bool containEvent(std::string_view key) const { return m_events.find(key) != m_events.end(); }
    bool isRun() const;
    bool isRun(std::string_view key) const;
    std::string getRunEventName() const;
    // Runs the event under `key` on `eventObject`; without such an event, or while this window is
    // hidden, the callback runs at once. An empty key does nothing at all.
    void runEvent(std::string_view key, engine::GameObject* eventObject, UIEvent::Callback callback);
    void updateEvent();

protected:
    void Dispose(bool disposing) override;
    // Clears the table; while updateEvent walks it, once the walk is over.
    void clearEvents();

    std::map<std::string, engine::Ref<UIEvent>, std::less<>> m_events;

private:
    bool m_updatingEvents = false;
    bool m_clearAfterUpdate = false;
};

} // namespace varnik
