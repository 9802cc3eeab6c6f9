#pragma once

#include "engine/handle.h"
#include "engine/math.h"
#include "engine/object.h"

namespace engine {

class Renderer;

// Sways its object around the place it had when it started: local rotation about z by up to
// `angle` degrees, local position by up to `move` and local scale by up to `scale` (added to the
// rest scale), all on one sine of `period` seconds starting at `phase` (a fraction of a period).
// Kelp, sea grass, bobbing items and flapping wings use it. A frame allocates nothing.
class Oscillator : public Behaviour {
public:
    float period = 2;
    float phase = 0;
    float angle = 0;
    Vec3 move;
    Vec3 scale;
    // A second sine at twice the rate, as a share of the first, roughens a sway that would look
    // mechanical (water-driven plants).
    float overtone = 0;
    bool unscaledTime = false;

    // The sine's value now, -1..1 (with the overtone, a little beyond).
    float wave() const;
    // Takes the current local values as the rest pose.
    void captureRest();
    void advance(float dt);

    // Nothing the game reads moves with it: no interface rectangle and no collider in what it sways.
    bool movesOnlyLooks() const;
    void start() override;
    void update() override;

private:
    bool m_hasRest = false;
    Vec3 m_restPosition;
    Vec3 m_restScale{1, 1, 1};
    Vec3 m_restEuler;
    float m_time = 0;
};

// Drives the colour of a renderer between `from` and `to`: a smooth pulse, or a blink that shows
// `to` for the first `duty` share of every period (a warning light).
class ColorPulse : public Behaviour {
public:
    ColorPulse() { setLookOnly(true); }
    enum class Shape { Sine, Blink };

    void setTarget(Renderer* renderer) { m_target = renderer; }
    Color from = Color::black(0);
    Color to = Color::white();
    float period = 1;
    float phase = 0;
    float duty = 0.5f;
    Shape shape = Shape::Sine;
    bool unscaledTime = false;

    // The share of `to` now, 0..1.
    float level() const;
    void advance(float dt);

    void update() override;

private:
    Ref<Renderer> m_target;
    float m_time = 0;
};

} // namespace engine
