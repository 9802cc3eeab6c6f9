#pragma once

#include <functional>
#include <vector>

#include "engine/inplace_function.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"

namespace engine {

// A list of listeners, called in the order they were added. Listeners live inside the list, so a
// control refilled in place (its listeners removed and added again) allocates nothing once the
// list has its room; a capture bigger than a listener's room does not compile.
template <class... A> class UISignal {
public:
    using Listener = InplaceFunction<void(A...)>;
    void addListener(Listener f) { m_listeners.push_back(std::move(f)); }
    void removeAllListeners() { m_listeners.clear(); }
    void invoke(A... args) {
        // Listeners may add others while running; only those present at the start run.
        const size_t n = m_listeners.size();
        for (size_t i = 0; i < n && i < m_listeners.size(); ++i)
            if (m_listeners[i]) m_listeners[i](args...);
    }
    size_t listenerCount() const { return m_listeners.size(); }

private:
    std::vector<Listener> m_listeners;
};
using ButtonClickedEvent = UISignal<>;

// Base of the controls that take input; not interactable when switched off or when a canvas
// group above it says so.
class Selectable : public Behaviour {
public:
    bool interactable = true;
    Ref<Graphic> targetGraphic;
    bool isInteractable() const;
};

// A button: a click raises `onClick`. Pressed, it shrinks its object to `pressedScale` and tints
// its target graphic; released or left, it returns.
class Button : public Selectable,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler,
               public IPointerExitHandler {
public:
    ButtonClickedEvent onClick;
    float pressedScale = 0.95f;
    Color pressedTint{0.85f, 0.85f, 0.85f, 1};
    Color disabledTint{0.72f, 0.77f, 0.8f, 1};

    void onPointerDown(PointerEventData& e) override;
    void onPointerUp(PointerEventData& e) override;
    void onPointerClick(PointerEventData& e) override;
    void onPointerExit(PointerEventData& e) override;
    void onDisable() override { release(); }
    bool isPressed() const { return m_pressed; }
    // Raises the click as a tap would (keyboard, scripts, tests).
    void press();

private:
    void release();
    bool m_pressed = false;
    Vec3 m_scale{1, 1, 1};
    Color m_color;
};

// An on/off switch: a click flips it; `graphic` shows while it is on.
class Toggle : public Selectable, public IPointerClickHandler {
public:
    Ref<Graphic> graphic;
    UISignal<bool> onValueChanged;

    bool isOn() const { return m_isOn; }
    void setIsOn(bool on, bool notify = true);
    void onPointerClick(PointerEventData& e) override;

private:
    bool m_isOn = true;
};

// A scrolling view: dragging moves `content` inside `viewport` (which should carry a Mask);
// released, the content keeps its speed and slows down (inertia); past an end it springs back
// (elastic) or stops there (clamped). Runs in real time.
class ScrollRect : public Behaviour, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;
    bool horizontal = false;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;
    UISignal<Vec2> onValueChanged;

    void onBeginDrag(PointerEventData& e) override;
    void onDrag(PointerEventData& e) override;
    void onEndDrag(PointerEventData& e) override;
    void update() override;

    Vec2 velocity() const { return m_velocity; }
    bool dragging() const { return m_dragging; }
    // 0..1 along each axis (0 = left / bottom).
    Vec2 normalizedPosition();
    void setNormalizedPosition(Vec2 p);
    // How far the content lies outside the allowed range (canvas units).
    Vec2 calculateOffset(Vec2 delta);

private:
    RectTransform* viewRect();
    void bounds(Rect& view, Rect& contentRect);
    float pixelScale() const;
    bool m_dragging = false;
    Vec2 m_pointerStart, m_contentStart, m_velocity, m_prevPosition;
};

} // namespace engine
