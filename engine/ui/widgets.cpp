/*
 * Gives buttons, toggles and scrolling views their response to the pointer. Button and Toggle ask
 * isInteractable() before acting on a press or click, and a button holds its resting scale and
 * colour from press to release. ScrollRect splits its work: the drag handlers place the content
 * under the pointer, while update() measures its speed during a drag and glides or springs it
 * afterwards. Both rest on bounds(), which puts view and content in one space, and on
 * calculateOffset(), which tells how far the content must move to be back in range.
 */
#include "engine/ui/widgets.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/layout.h"

namespace engine {

bool Selectable::isInteractable() const {
    return interactable && enabled() && CanvasGroup::allowsInteraction(gameObject());
}

// ---------------------------------------------------------------- Button

void Button::onPointerDown(PointerEventData&) {
    // The m_pressed test keeps a second press from storing the shrunk scale as the resting one: a
    // scale of 1 shown at 0.95 must come back as 1.
    if (!isInteractable() || m_pressed) return;
    m_pressed = true;
    m_scale = transform().localScale();
    transform().setLocalScale(m_scale * pressedScale);
    if (Graphic* g = targetGraphic.get()) {
        m_color = g->color;
        g->color = {m_color.r * pressedTint.r, m_color.g * pressedTint.g, m_color.b * pressedTint.b,
                    m_color.a};
    }
}

// Does not ask isInteractable(), so a button switched off in mid-press still gets its look back.
// Up, exit and disable can follow one another; the flag lets only the first restore.
void Button::release() {
    if (!m_pressed) return;
    m_pressed = false;
    transform().setLocalScale(m_scale);
    if (Graphic* g = targetGraphic.get()) g->color = m_color;
}

void Button::onPointerUp(PointerEventData&) {
    release();
}

void Button::onPointerExit(PointerEventData&) {
    release();
}

void Button::onPointerClick(PointerEventData&) {
    if (!isInteractable()) return;
    onClick.invoke();
}

void Button::press() {
    if (isInteractable()) onClick.invoke();
}

// ---------------------------------------------------------------- Toggle

void Toggle::setIsOn(bool on, bool notify) {
    // Listeners hear only real changes, and one that sets the same value again does not recurse.
    if (m_isOn == on) return;
    m_isOn = on;
    if (Graphic* g = graphic.get()) g->setEnabled(on);
    if (notify) onValueChanged.invoke(on);
}

void Toggle::onPointerClick(PointerEventData&) {
    if (isInteractable()) setIsOn(!m_isOn);
}

// ---------------------------------------------------------------- ScrollRect

RectTransform* ScrollRect::viewRect() {
    if (RectTransform* v = viewport.get()) return v;
    return gameObject().rectTransform();
}

float ScrollRect::pixelScale() const {
    const Canvas* c = Canvas::of(gameObject());
    return c ? c->scaleFactor() : 1.0f;
}

void ScrollRect::bounds(Rect& view, Rect& contentRect) {
    RectTransform* v = viewRect();
    RectTransform* c = content.get();
    view = v ? v->rect() : Rect{};
    // Without content the view stands in for it, which leaves nothing to scroll.
    if (!c) {
        contentRect = view;
        return;
    }
    // The content sits inside the viewport: its rectangle in the viewport's space.
    const Rect placed = layout::placeIn(*c, view);
    const Vec3 lp = c->localPosition();
    contentRect = {placed.x + lp.x, placed.y + lp.y, placed.width, placed.height};
}

// Tries the content at `delta` from where it stands, without moving it, and returns the correction
// back into range. With a view from 0 to 100 and content from -220 to 80, the top leaves a gap, so
// offset.y is 20. Content no larger than the view has a single allowed place, so any shift from it
// is an offset.
Vec2 ScrollRect::calculateOffset(Vec2 delta) {
    Rect view, cr;
    bounds(view, cr);
    cr.x += delta.x;
    cr.y += delta.y;
    Vec2 offset;
    if (horizontal) {
        const float minX = cr.x, maxX = cr.x + cr.width;
        if (cr.width <= view.width) {
            offset.x = view.x - minX;
        } else if (minX > view.x) {
            offset.x = view.x - minX;
        } else if (maxX < view.x + view.width) {
            offset.x = view.x + view.width - maxX;
        }
    }
    if (vertical) {
        const float minY = cr.y, maxY = cr.y + cr.height;
        // Content shorter than the view stays at the top.
        if (cr.height <= view.height) {
            offset.y = view.y + view.height - maxY;
        } else if (maxY < view.y + view.height) {
            offset.y = view.y + view.height - maxY;
        } else if (minY > view.y) {
            offset.y = view.y - minY;
        }
    }
    return offset;
}

void ScrollRect::onBeginDrag(PointerEventData& e) {
    RectTransform* c = content.get();
    if (!c) return;
    m_dragging = true;
    m_velocity = {};
    // A drag is measured from these start points, not event by event, so the rubber band's damping
    // does not build up on itself.
    m_pointerStart = e.position;
    m_contentStart = c->anchoredPosition;
    m_prevPosition = c->anchoredPosition;
}

void ScrollRect::onDrag(PointerEventData& e) {
    RectTransform* c = content.get();
    if (!c || !m_dragging) return;
    // Pointer positions are pixels, anchored positions canvas units: at scale 2 a drag of 60
    // pixels moves the content by 30.
    const float s = pixelScale();
    Vec2 delta = (e.position - m_pointerStart) / s;
    Vec2 target = m_contentStart + delta;
    if (!horizontal) target.x = c->anchoredPosition.x;
    if (!vertical) target.y = c->anchoredPosition.y;
    const Vec2 step = target - c->anchoredPosition;
    const Vec2 offset = calculateOffset(step);
    // Past an end the content follows the pointer less and less (rubber band).
    auto rubber = [](float over, float viewSize) {
        return (1 - 1 / (std::fabs(over) * 0.55f / std::max(1.0f, viewSize) + 1)) * viewSize *
               (over < 0 ? -1 : 1);
    };
    // Adding the offset puts the content at its end; taking the rubber part off lets it stick out
    // a little. In a view 100 high, 50 units of pull show as about 21.6, and the overshoot stays
    // below the view's size.
    if (movementType == MovementType::Elastic) {
        Rect view, cr;
        bounds(view, cr);
        if (offset.x != 0) target.x = target.x + offset.x - rubber(offset.x, view.width);
        if (offset.y != 0) target.y = target.y + offset.y - rubber(offset.y, view.height);
    } else if (movementType == MovementType::Clamped) {
        target = target + offset;
    }
    c->setAnchoredPosition(target);
    onValueChanged.invoke(normalizedPosition());
}

void ScrollRect::onEndDrag(PointerEventData&) {
    m_dragging = false;
}

void ScrollRect::update() {
    RectTransform* c = content.get();
    if (!c) return;
    // A stalled frame counts as 0.1 seconds at most, so it cannot throw the content far. A zero
    // step is skipped because the velocity below divides by dt.
    const float dt = static_cast<float>(std::min(0.1, Engine::current().time().unscaledDeltaTime()));
    if (dt <= 0) return;
    const Vec2 offset = calculateOffset({0, 0});
    Vec2 pos = c->anchoredPosition;
    if (!m_dragging) {
        for (int axis = 0; axis < 2; ++axis) {
            float& p = axis == 0 ? pos.x : pos.y;
            float& v = axis == 0 ? m_velocity.x : m_velocity.y;
            const float off = axis == 0 ? offset.x : offset.y;
            const bool enabledAxis = axis == 0 ? horizontal : vertical;
            if (!enabledAxis) {
                v = 0;
                continue;
            }
            if (movementType == MovementType::Elastic && off != 0) {
                // A critically damped spring back to the end in about `elasticity` seconds.
                const float smooth = std::max(0.0001f, elasticity);
                // With elasticity 0.1 and dt 0.02, omega is 20, x is 0.4 and expo about 0.67.
                // Content resting 10 units from its end is then about 9.4 away, with v near 54.
                // The snap below 0.01 brings it to a full stop.
                const float omega = 2.0f / smooth;
                const float x = omega * dt;
                const float expo = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
                const float change = -off;
                const float temp = (v + omega * change) * dt;
                v = (v - omega * temp) * expo;
                const float target = p + off;
                p = target + (change + temp) * expo;
                if (std::fabs(p - target) < 0.01f) {
                    p = target;
                    v = 0;
                }
            } else if (inertia) {
                // The rate is the share of speed left after one second, at any frame rate: 0.135
                // turns 1000 units per second into 135.
                v *= std::pow(decelerationRate, dt);
                if (std::fabs(v) < 1) v = 0;
                p += v * dt;
            } else {
                v = 0;
            }
        }
        if (movementType == MovementType::Clamped) {
            c->setAnchoredPosition(pos);
            pos = pos + calculateOffset({0, 0});
        }
        if (!(pos == c->anchoredPosition)) {
            c->setAnchoredPosition(pos);
            onValueChanged.invoke(normalizedPosition());
        }
    } else if (inertia) {
        // While dragging, the velocity follows the content's own motion.
        const Vec2 newVelocity = (c->anchoredPosition - m_prevPosition) / dt;
        // Moves a fifth of the way to the new sample at dt 0.02, so one uneven frame does not
        // decide the speed at release.
        m_velocity = m_velocity + (newVelocity - m_velocity) * std::min(1.0f, dt * 10);
    }
    m_prevPosition = c->anchoredPosition;
}

Vec2 ScrollRect::normalizedPosition() {
    Rect view, cr;
    bounds(view, cr);
    Vec2 n;
    const float hx = cr.width - view.width, hy = cr.height - view.height;
    // An axis with nothing to scroll reports 0. With a view from 0 to 100 and content from -200 to
    // 100, y is 200 / 200 = 1, the top.
    n.x = hx > 0 ? clamp01((view.x - cr.x) / hx) : 0;
    n.y = hy > 0 ? clamp01((view.y - cr.y) / hy) : 0;
    return n;
}

void ScrollRect::setNormalizedPosition(Vec2 p) {
    RectTransform* c = content.get();
    if (!c) return;
    Rect view, cr;
    bounds(view, cr);
    const float hx = cr.width - view.width, hy = cr.height - view.height;
    Vec2 pos = c->anchoredPosition;
    // Shifts by the wanted edge minus the present one, so the anchored position's own origin does
    // not matter.
    if (horizontal && hx > 0) pos.x += (view.x - clamp01(p.x) * hx) - cr.x;
    if (vertical && hy > 0) pos.y += (view.y - clamp01(p.y) * hy) - cr.y;
    c->setAnchoredPosition(pos);
    // Ends a running glide, which would carry the content away from the position just set.
    m_velocity = {};
}

} // namespace engine
