/*
 * Turns one frame of pointer state and the object under it into calls on handler components. A
 * frame runs in a fixed order: exit and enter, press, drag, release. The targets found at the
 * press are kept in references until the release, so later frames go to the objects that took the
 * press, wherever the pointer is by then. All handlers get the same event data by reference.
 */
#include "engine/ui/event_system.h"

namespace engine {

namespace {
// Every handler of the kind on the nearest object that has one gets the event.
template <class H, class F> void send(GameObject* target, F&& f) {
    GameObject* holder = nullptr;
    if (!findHandler<H>(target, &holder) || !holder) return;
    const auto& comps = holder->components();
    // Walked by index with the size read each turn, because a handler may add a component and
    // iterators would not survive the growth.
    for (size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        if (!(c->pointerHandlers() & pointerHandlersOf<H>()) || !c->isAlive()) continue;
        if (c->isBehaviour() && !static_cast<Behaviour*>(c)->enabled()) continue;
        if (auto* h = asHandler<H>(c)) f(*h);
    }
}
} // namespace

void EventSystem::process(Vec2 position, bool down, bool pressed, bool released, GameObject* hit) {
    PointerEventData& e = m_data;
    // The delta needs the old position, so it comes first: from (100, 200) to (104, 197) gives (4,
    // -3).
    e.delta = position - e.position;
    e.position = position;

    // Enter and exit follow the handler objects, so moving inside one button sends nothing.
    GameObject* entered = e.pointerEnter.get();
    if (entered != hit) {
        GameObject* oldExit = nullptr;
        GameObject* newEnter = nullptr;
        findHandler<IPointerExitHandler>(entered, &oldExit);
        findHandler<IPointerEnterHandler>(hit, &newEnter);
        // Updated before any handler runs, so an exit handler already sees the new object here.
        e.pointerEnter = hit;
        if (oldExit && oldExit != newEnter)
            send<IPointerExitHandler>(oldExit, [&](auto& h) { h.onPointerExit(e); });
        if (newEnter && newEnter != oldExit)
            send<IPointerEnterHandler>(newEnter, [&](auto& h) { h.onPointerEnter(e); });
    }

    if (pressed) {
        m_held = true;
        e.pressPosition = position;
        e.dragging = false;
        e.eligibleForClick = true;
        GameObject* downHolder = nullptr;
        findHandler<IPointerDownHandler>(hit, &downHolder);
        send<IPointerDownHandler>(downHolder, [&](auto& h) { h.onPointerDown(e); });
        GameObject* clickHolder = nullptr;
        findHandler<IPointerClickHandler>(hit, &clickHolder);
        m_clickTarget = clickHolder;
        // Without a down handler, the object that would take the click takes the release.
        m_downTarget = downHolder ? downHolder : clickHolder;
        e.pointerPress = clickHolder ? clickHolder : downHolder;
        GameObject* dragHolder = nullptr;
        findHandler<IDragHandler>(hit, &dragHolder);
        e.pointerDrag = dragHolder;
    }

    // The press frame is left out. With a threshold of 10, a move of (6, 8) has length 10 and
    // starts the drag, and onDrag can follow in the same frame.
    if (m_held && down && !pressed) {
        GameObject* drag = e.pointerDrag.get();
        if (drag && !e.dragging && (position - e.pressPosition).length() >= dragThreshold) {
            e.dragging = true;
            // A drag that starts takes the press from the button under it.
            e.eligibleForClick = false;
            send<IBeginDragHandler>(drag, [&](auto& h) { h.onBeginDrag(e); });
        }
        if (e.dragging && drag && (e.delta.x != 0 || e.delta.y != 0))
            send<IDragHandler>(drag, [&](auto& h) { h.onDrag(e); });
    }

    if (released && m_held) {
        m_held = false;
        if (GameObject* target = m_downTarget.get())
            send<IPointerUpHandler>(target, [&](auto& h) { h.onPointerUp(e); });
        GameObject* clickNow = nullptr;
        findHandler<IPointerClickHandler>(hit, &clickNow);
        // Holders are compared, not hit objects: a press on a button's icon and a release on its
        // label still click.
        if (e.eligibleForClick && clickNow && clickNow == m_clickTarget.get()) {
            ++e.clickCount;
            send<IPointerClickHandler>(clickNow, [&](auto& h) { h.onPointerClick(e); });
        }
        if (e.dragging) {
            if (GameObject* drag = e.pointerDrag.get())
                send<IEndDragHandler>(drag, [&](auto& h) { h.onEndDrag(e); });
        }
        // Cleared last, since the up, click and end-drag handlers read these fields.
        e.dragging = false;
        e.eligibleForClick = false;
        e.pointerPress.reset();
        e.pointerDrag.reset();
        m_downTarget.reset();
        m_clickTarget.reset();
    }
}

} // namespace engine
