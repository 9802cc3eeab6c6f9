#pragma once

#include <vector>

#include "engine/handle.h"
#include "engine/object.h"
#include "engine/particles/particle_emitter.h"
#include "engine/render/renderers.h"

namespace tidalo {

// Shows the star field's particle rate on its star sprites: at `fullRate` particles per second
// the stars shine at their own brightness, at 0 they are gone; each one twinkles at its own pace.
// Streaks (shooting stars) keep the opacity their animation gives them and fade with the field.
class StarTwinkle : public engine::Behaviour {
public:
    StarTwinkle() { setLookOnly(true); }
    struct Twinkle {
        engine::Ref<engine::Renderer> renderer;
        float brightness = 1;
        float phase = 0;
        float speed = 1;
    };

    engine::Ref<engine::ParticleEmitter> emitter;
    float fullRate = 1;
    std::vector<Twinkle> stars;
    std::vector<engine::Ref<engine::Renderer>> streaks;

    // The share of full brightness the field shows now, in [0, 1].
    float fade() const;
    void lateUpdate() override;

private:
    float m_time = 0;
};

} // namespace tidalo
