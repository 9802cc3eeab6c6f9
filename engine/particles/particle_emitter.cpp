/*
 * Advances a playing emitter's clock by the frame's delta time and restarts or stops it at
 * duration.
 */
#include "engine/particles/particle_emitter.h"

#include "engine/engine.h"

namespace engine {

void ParticleEmitter::update() {
    if (!m_isPlaying) return;
    m_time += static_cast<float>(Engine::current().time().deltaTime());
    if (m_time < duration) return;
    if (loop)
        m_time = 0;
    else
        m_isPlaying = false;
}

} // namespace engine
