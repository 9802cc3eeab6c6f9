/*
 * Runs a set of particle emitters as one effect by switching their game objects on and off.
 * Playing moves the whole set first, then activates it, and may start a routine that waits out the
 * longest emitter before hiding or disposing the set. Emitters are held through references checked
 * at each use, so one that is gone is skipped.
 */
#include "core/services/pool/particle_pool.h"

#include <algorithm>

namespace varnik {

void ParticlePool::setParticleSystems(std::vector<engine::ParticleEmitter*> systems) {
    m_particleSystems.clear();
    for (engine::ParticleEmitter* s : systems)
        m_particleSystems.emplace_back(s);
    setActiveParticle(false);
}

void ParticlePool::awake() {
    setActiveParticle(false);
}

void ParticlePool::setActiveParticle(bool isActive) {
    for (const auto& s : m_particleSystems)
        if (engine::ParticleEmitter* emitter = s.get()) emitter->gameObject().setActive(isActive);
}

float ParticlePool::getPlayTime() const {
    float longest = 0;
    for (const auto& s : m_particleSystems)
        if (const engine::ParticleEmitter* emitter = s.get()) longest = std::max(longest, emitter->duration);
    return longest;
}

// The move comes before the activation, so the emitters come on at the new place.
void ParticlePool::play(engine::Vec3 position, ePlay playStatus) {
    transform().setPosition(position);
    setActiveParticle(true);
    if (playStatus == ePlay::AutoStop)
        startRoutine(coAutoStop());
    else if (playStatus == ePlay::AutoDestroy)
        startRoutine(coAutoDestroy());
}

engine::Routine ParticlePool::coWaitPlayEnd() {
    co_await engine::waitSeconds(getPlayTime());
}

engine::Routine ParticlePool::coAutoStop() {
    co_await coWaitPlayEnd();
    setActiveParticle(false);
}

engine::Routine ParticlePool::coAutoDestroy() {
    co_await coWaitPlayEnd();
    Dispose();
}

} // namespace varnik
