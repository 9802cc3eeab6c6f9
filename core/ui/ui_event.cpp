/*
 * Drives window transitions as small state machines. A window registers events under keys, starts
 * one with runEvent and steps the table from its update; each running event advances its
 * interpolation by the clamped real frame time and finally calls end, which hands control back
 * through the callback. The events hold weak references to what they animate, so a target that
 * disappears ends the event and does not leave the caller waiting. Initialization has to precede a
 * run, because it registers the states that the run enters.
 */
#include "core/ui/ui_event.h"

#include <any>

#include "core/time/time_manager.h"

namespace varnik {

namespace {
// The pointer form of any_cast matches the stored type exactly and gives null otherwise, so each
// accepted type is tried in turn. A missing argument yields the fallback.
float number(const Args& args, size_t i, float fallback) {
    if (i >= args.size()) return fallback;
    const std::any& a = args[i];
    if (const auto* f = std::any_cast<float>(&a)) return *f;
    if (const auto* d = std::any_cast<double>(&a)) return static_cast<float>(*d);
    if (const auto* n = std::any_cast<int>(&a)) return static_cast<float>(*n);
    if (const auto* l = std::any_cast<long>(&a)) return static_cast<float>(*l);
    return fallback;
}
// Real time keeps transitions moving while the time scale is 0. After a stall of 1 s an animation
// advances by only 0.2 s.
float frameTime() {
    return static_cast<float>(clampedUnscaledDeltaTime());
}
} // namespace

// ---------------------------------------------------------------- UIEvent

void UIEvent::initialize(const Args&) {
    // Derived classes call this before adding their own cases, so the state machine is set up by
    // then.
    m_state.initialize();
    initState();
}

void UIEvent::run(engine::GameObject*, Callback callback) {
    // Running an event that is still under way replaces its callback; the earlier one is not
    // called.
    m_callback = std::move(callback);
    m_isRun = true;
}

void UIEvent::update() {
    if (m_isRun) m_state.update();
}

void UIEvent::end() {
    m_isRun = false;
    if (m_callback) {
        // The callback is moved out and the member emptied before the call, because the callback
        // may run this same event again and store a new one. Clearing m_isRun first lets it see
        // the event as stopped.
        Callback cb = std::move(m_callback);
        m_callback = nullptr;
        cb();
    }
}

// ---------------------------------------------------------------- UIAlphaEvent

void UIAlphaEvent::initialize(const Args& args) {
    UIEvent::initialize(args);
    // The state functions read the members when they run, not now, so the arguments can be stored
    // after the case is added.
    addStateCase(static_cast<int>(eState::ChangeAlpha),
                 StateFunctionCase(
                     [this](const Args&) {
                         engine::CanvasGroup* group = m_canvasGroup.get();
                         if (!group) {
                             end();
                             return;
                         }
                         group->setAlpha(m_initAlpha);
                         // The updater restarts from zero elapsed time. From alpha 0 to 1 over 0.4
                         // s, 0.1 s of frames gives 0.25.
                         m_updater.initialize(m_initAlpha, m_destAlpha, m_eventTime);
                     },
                     nullptr,
                     [this] {
                         engine::CanvasGroup* group = m_canvasGroup.get();
                         if (!group) {
                             end();
                             return;
                         }
                         bool finished = false;
                         m_updater.update(frameTime(), [&](bool done, float v) {
                             group->setAlpha(v);
                             // Only noted here: end() waits until the updater has returned, since
                             // its callback may rerun this event and reinitialize that updater.
                             finished = done;
                         });
                         if (finished) {
                             group->setAlpha(m_destAlpha);
                             end();
                         }
                     },
                     nullptr, nullptr));
    if (!args.empty())
        if (const auto* g = std::any_cast<engine::CanvasGroup*>(&args[0])) m_canvasGroup = *g;
    m_initAlpha = number(args, 1, 0);
    m_destAlpha = number(args, 2, 1);
    // With a duration of 0 the first update already reports done and sets the end alpha.
    m_eventTime = number(args, 3, 0);
}

void UIAlphaEvent::run(engine::GameObject* eventObject, Callback callback) {
    UIEvent::run(eventObject, std::move(callback));
    // The last run leaves the machine in ChangeAlpha. Passing through -1, which has no case, makes
    // entering it a change of state again.
    setStateCase(-1);
    setStateCase(static_cast<int>(eState::ChangeAlpha));
}

// ---------------------------------------------------------------- UIScaleEvent

void UIScaleEvent::initialize(const Args& args) {
    UIEvent::initialize(args);
    // Puts the object at the start scale at once, so that the old scale does not linger until the
    // first step. Both helpers are copied into the state functions, which outlive this call.
    auto zoom = [this](engine::Vec3 from, engine::Vec3 to, float time) {
        if (engine::GameObject* o = m_eventObject.get()) o->transform().setLocalScale(from);
        m_updater.initialize(from, to, time);
    };
    // Advances the current zoom; once it is done, moves to state `next`, or ends the event when
    // `next` is negative.
    auto step = [this](int next) {
        engine::GameObject* o = m_eventObject.get();
        if (!o) {
            end();
            return;
        }
        bool finished = false;
        m_updater.update(frameTime(), [&](bool done, engine::Vec3 v) {
            o->transform().setLocalScale(v);
            finished = done;
        });
        // The state changes only after the updater has returned, because the next zoom
        // reinitializes the same updater.
        if (!finished) return;
        if (next >= 0)
            setStateCase(next);
        else
            end();
    };
    addStateCase(static_cast<int>(eState::ZoomIn),
                 StateFunctionCase(
                     [this, zoom](const Args&) { zoom(m_firstLocalScale, m_zoomInLocalScale, m_zoomInTime); },
                     nullptr, [step] { step(static_cast<int>(eState::ZoomOut)); }, nullptr, nullptr));
    addStateCase(static_cast<int>(eState::ZoomOut),
                 StateFunctionCase(
                     [this, zoom](const Args&) {
                         engine::GameObject* o = m_eventObject.get();
                         // Starts from the scale the object really has, so the second zoom
                         // continues without a jump.
                         zoom(o ? o->transform().localScale() : m_zoomInLocalScale, m_zoomOutLocalScale,
                              m_zoomOutTime);
                     },
                     nullptr, [step] { step(-1); }, nullptr, nullptr));
    m_zoomInTime = number(args, 0, 0);
    m_zoomOutTime = number(args, 1, 0);
    m_zoomInScale = number(args, 2, 1);
}

void UIScaleEvent::run(engine::GameObject* eventObject, Callback callback) {
    UIEvent::run(eventObject, std::move(callback));
    m_eventObject = eventObject;
    // Without an object there is nothing to animate, but the caller's callback still runs through
    // end().
    if (!eventObject) {
        end();
        return;
    }
    // All three scales are taken before ZoomIn starts, because that state overwrites the object's
    // scale. The object must therefore be at its resting scale when run is called.
    m_firstLocalScale = getFirstScale(*eventObject);
    m_zoomInLocalScale = getZoomInScale(*eventObject);
    m_zoomOutLocalScale = getZoomOutScale(*eventObject);
    setStateCase(-1);
    setStateCase(static_cast<int>(eState::ZoomIn));
}

// The base class answers the present scale for all three points, so by itself it changes nothing;
// subclasses shape the motion.
engine::Vec3 UIScaleEvent::getFirstScale(engine::GameObject& o) {
    return o.transform().localScale();
}
engine::Vec3 UIScaleEvent::getZoomInScale(engine::GameObject& o) {
    return o.transform().localScale();
}
engine::Vec3 UIScaleEvent::getZoomOutScale(engine::GameObject& o) {
    return o.transform().localScale();
}

// With a resting scale of 1 and a factor of 1.2 the object goes 0, 1.2, 1.
engine::Vec3 UIOpenScaleEvent::getFirstScale(engine::GameObject&) {
    return engine::Vec3::zero();
}
engine::Vec3 UIOpenScaleEvent::getZoomInScale(engine::GameObject& o) {
    return o.transform().localScale() * m_zoomInScale;
}
engine::Vec3 UIOpenScaleEvent::getZoomOutScale(engine::GameObject& o) {
    return o.transform().localScale();
}

// With a resting scale of 1 and a factor of 1.2 the object goes 1, 1.2, 0.
engine::Vec3 UICloseScaleEvent::getFirstScale(engine::GameObject& o) {
    return o.transform().localScale();
}
engine::Vec3 UICloseScaleEvent::getZoomInScale(engine::GameObject& o) {
    return o.transform().localScale() * m_zoomInScale;
}
engine::Vec3 UICloseScaleEvent::getZoomOutScale(engine::GameObject&) {
    return engine::Vec3::zero();
}

// ---------------------------------------------------------------- UIWindowEvent

void UIWindowEvent::update() {
    updateEvent();
}

void UIWindowEvent::addEvent(const std::string& key, UIEvent& event, const Args& args) {
    event.initialize(args);
    // A key used again points to the new event; the one it replaces is neither ended nor cancelled
    // here.
    m_events[key] = engine::Ref<UIEvent>(&event);
}

bool UIWindowEvent::isRun() const {
    for (const auto& [key, e] : m_events)
        if (e && e->isRun()) return true;
    return false;
}

bool UIWindowEvent::isRun(std::string_view key) const {
    auto it = m_events.find(key);
    return it != m_events.end() && it->second && it->second->isRun();
}

// When several events run at once, the first in key order is named; when none does, the result is
// empty.
std::string UIWindowEvent::getRunEventName() const {
    for (const auto& [key, e] : m_events)
        if (e && e->isRun()) return key;
    return {};
}

void UIWindowEvent::runEvent(std::string_view key, engine::GameObject* eventObject,
                             UIEvent::Callback callback) {
    if (key.empty()) return;
    auto it = m_events.find(key);
    UIEvent* event = it == m_events.end() ? nullptr : it->second.get();
    if (!event || !gameObject().activeInHierarchy()) {
        if (callback) callback();
        return;
    }
    event->run(eventObject, std::move(callback));
}

void UIWindowEvent::updateEvent() {
    // An event's end may dispose this window, which clears the table: the walk stops there and the
    // table is cleared after it, never under it.
    m_updatingEvents = true;
    // An event's callback may add events during the walk: inserting into a std::map leaves its
    // iterators valid.
    for (auto it = m_events.begin(); it != m_events.end() && !m_clearAfterUpdate; ++it)
        if (UIEvent* ev = it->second.get()) ev->update();
    m_updatingEvents = false;
    if (m_clearAfterUpdate) clearEvents();
}

void UIWindowEvent::clearEvents() {
    // Clearing now would free the node on which updateEvent's iterator stands.
    if (m_updatingEvents) {
        m_clearAfterUpdate = true;
        return;
    }
    m_clearAfterUpdate = false;
    // Drops the table's references only; no event's callback is run from here.
    m_events.clear();
}

void UIWindowEvent::Dispose(bool disposing) {
    if (disposing) clearEvents();
}

} // namespace varnik
