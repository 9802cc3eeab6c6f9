#pragma once

#include "engine/math.h"
#include "engine/object.h"

namespace engine {

// Stand-in for a particle system: what the game configures and reads (emission rate, shape scale,
// duration) and whether it plays. The renderer draws a soft burst from these values.
class ParticleEmitter : public Behaviour {
public:
    float emissionRate = 10;       // particles per second
    Vec3 shapeScale = Vec3::one(); // scale of the emission shape
    float duration = 1;            // seconds of one emission cycle
    bool loop = false;
    bool playOnEnable = true;
    // How the renderer draws the burst: soft dots flying out from the emitter and fading.
    Color startColor{1, 1, 1, 0.85f};
    float startSize = 0.35f; // world units
    float startSpeed = 1.5f; // world units per second
    float lifetime = 0.7f;   // seconds one particle lives
    bool additive = true;
    int sortingOrder = 10;

    void play() {
        m_isPlaying = true;
        m_time = 0;
    }
    void stop() { m_isPlaying = false; }
    bool isPlaying() const { return m_isPlaying; }
    // Seconds since the emission started.
    float time() const { return m_time; }

    void onEnable() override {
        if (playOnEnable) play();
    }
    void onDisable() override { stop(); }
    void update() override;

private:
    bool m_isPlaying = false;
    float m_time = 0;
};

} // namespace engine
