/*
 * Moves an object around its rest pose and blends a renderer's colour, each from a clock that
 * grows by the frame time. On update the scaled or unscaled frame time goes to advance, which
 * moves the clock and works out the wave or the level from it. The sway needs a rest pose, so
 * start and advance both capture one if none is held.
 */
#include "engine/animation/oscillator.h"

#include <cmath>

#include "engine/engine.h"
#include "engine/physics/collider.h"
#include "engine/render/renderers.h"

namespace engine {

namespace {
float frameTime(bool unscaled) {
    const Time& time = Engine::current().time();
    return static_cast<float>(unscaled ? time.unscaledDeltaTime() : time.deltaTime());
}

// Keeps a running clock inside one period so that it never loses precision.
float wrapClock(float t, float period) {
    // Cutting starts past 64 periods: with period 2, 128.5 becomes 0.5. Dropping whole periods
    // leaves both sines where they were, so nothing jumps.
    return period > 0 && t > period * 64 ? std::fmod(t, period) : t;
}
} // namespace

float Oscillator::wave() const {
    if (period <= 0) return 0;
    const float a = 2 * kPi * (m_time / period + phase);
    return std::sin(a) + overtone * std::sin(2 * a + 1.3f);
}

void Oscillator::captureRest() {
    const Transform& t = transform();
    m_restPosition = t.localPosition();
    m_restScale = t.localScale();
    m_restEuler = t.localEulerAngles();
    m_hasRest = true;
}

void Oscillator::advance(float dt) {
    if (!m_hasRest) captureRest();
    m_time = wrapClock(m_time + dt, period);
    const float w = wave();
    Transform& t = transform();
    // Offsets are added to the rest pose, not the current one, so they don't pile up; a channel
    // whose amount is zero is not written.
    if (move.x != 0 || move.y != 0 || move.z != 0) t.setLocalPosition(m_restPosition + move * w);
    if (scale.x != 0 || scale.y != 0 || scale.z != 0) t.setLocalScale(m_restScale + scale * w);
    if (angle != 0) t.setLocalEulerAngles({m_restEuler.x, m_restEuler.y, m_restEuler.z + angle * w});
}

bool Oscillator::movesOnlyLooks() const {
    return !gameObject().rectTransform() && !gameObject().getComponentInChildren<Collider>(true);
}

void Oscillator::start() {
    if (!m_hasRest) captureRest();
    setLookOnly(movesOnlyLooks());
}

void Oscillator::update() {
    advance(frameTime(unscaledTime));
}

float ColorPulse::level() const {
    if (period <= 0) return 1;
    const float at = std::fmod(m_time / period + phase, 1.0f);
    if (shape == Shape::Blink) return at < duty ? 1.0f : 0.0f;
    // Runs from 0 at the start of a period to 1 at its middle and back.
    return 0.5f - 0.5f * std::cos(2 * kPi * at);
}

void ColorPulse::advance(float dt) {
    m_time = wrapClock(m_time + dt, period);
    Renderer* r = m_target.get();
    if (!r) return;
    const float k = level();
    r->color = {from.r + (to.r - from.r) * k, from.g + (to.g - from.g) * k, from.b + (to.b - from.b) * k,
                from.a + (to.a - from.a) * k};
}

void ColorPulse::update() {
    advance(frameTime(unscaledTime));
}

} // namespace engine
