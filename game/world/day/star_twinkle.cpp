/*
 * Turns the emitter's particle rate into one brightness share per frame, multiplies it into the
 * alpha of stars and streaks, and hides renderers whose alpha is nearly zero.
 */
#include "game/world/day/star_twinkle.h"

#include <cmath>

#include "engine/engine.h"

namespace tidalo {

float StarTwinkle::fade() const {
    const engine::ParticleEmitter* particles = emitter.get();
    if (!particles || !(fullRate > 0)) return 0;
    return engine::clamp01(particles->emissionRate / fullRate);
}

void StarTwinkle::lateUpdate() {
    // Kept within a long period so that the sines below take small arguments.
    m_time = std::fmod(m_time + static_cast<float>(engine::Engine::current().time().deltaTime()), 3600.0f);
    const float f = fade();
    for (const Twinkle& star : stars) {
        engine::Renderer* r = star.renderer.get();
        if (!r) continue;
        if (f <= 0) {
            // In daylight no star shows: nothing to compute.
            r->color.a = 0;
            r->visible = false;
            continue;
        }
        // The wave runs from 0.44 to 1.0: with f 0.5 and brightness 0.8, alpha moves between 0.176
        // and 0.4.
        const float wave =
            0.72f + 0.28f * std::sin(std::fmod(star.phase + m_time * star.speed, 2 * engine::kPi));
        r->color.a = f * star.brightness * wave;
        r->visible = r->color.a > 0.004f;
    }
    for (const engine::Ref<engine::Renderer>& ref : streaks) {
        engine::Renderer* r = ref.get();
        if (!r) continue;
        // Scales in place, so the alpha has to be set anew each frame before this, or the fade
        // compounds.
        r->color.a *= f;
        r->visible = r->color.a > 0.004f;
    }
}

} // namespace tidalo
