#pragma once

#include "engine/math.h"
#include "engine/object.h"

namespace engine {

// One pointer's state as handlers see it. Positions are screen pixels from the bottom-left.
struct PointerEventData {
    Vec2 position;
    Vec2 pressPosition;
    Vec2 delta;
    bool dragging = false;
    bool eligibleForClick = false;
    int clickCount = 0;
    Ref<GameObject> pointerEnter; // the object the pointer is over (the hit graphic's)
    Ref<GameObject> pointerPress; // the object that took the press
    Ref<GameObject> pointerDrag;  // the object that takes the drag
};

// Handler interfaces: a component that implements one receives that event when it sits on the
// hit object or one of its parents (the nearest one wins).
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void onPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void onPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void onPointerClick(PointerEventData& e) = 0;
};
class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void onPointerEnter(PointerEventData& e) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void onPointerExit(PointerEventData& e) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void onBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void onDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void onEndDrag(PointerEventData& e) = 0;
};

// The handler of type H on `c`, if it is one (only a component whose bit says so is queried).
template <class H> H* asHandler(Component* c) {
    constexpr uint8_t bit = pointerHandlersOf<H>();
    static_assert(bit != 0, "a pointer handler interface");
    return (c->pointerHandlers() & bit) ? dynamic_cast<H*>(c) : nullptr;
}

// Finds the nearest handler of type H on `object` or its parents (enabled behaviours only).
template <class H> H* findHandler(GameObject* object, GameObject** holder = nullptr) {
    for (Transform* t = object ? &object->transform() : nullptr; t; t = t->parent()) {
        for (auto& c : t->gameObject().components()) {
            if (!(c->pointerHandlers() & pointerHandlersOf<H>()) || !c->isAlive()) continue;
            if (c->isBehaviour() && !static_cast<Behaviour*>(c.get())->enabled()) continue;
            if (auto* h = asHandler<H>(c.get())) {
                if (holder) *holder = &t->gameObject();
                return h;
            }
        }
    }
    return nullptr;
}

// Routes the primary pointer to the topmost raycast target each frame: enter/exit as it moves,
// down/up/click on press and release, begin-drag/drag/end-drag once it moved past the threshold.
class EventSystem {
public:
    float dragThreshold = 10; // screen pixels

    // Runs one frame of routing for a pointer at `position` whose button is `down`.
    void process(Vec2 position, bool down, bool pressed, bool released, GameObject* hit);
    const PointerEventData& pointer() const { return m_data; }
    GameObject* hovered() const { return m_data.pointerEnter.get(); }

private:
    PointerEventData m_data;
    Ref<GameObject> m_clickTarget;
    Ref<GameObject> m_downTarget;
    bool m_held = false;
};

} // namespace engine
