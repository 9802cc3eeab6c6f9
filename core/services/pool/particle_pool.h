#pragma once

#include <vector>

#include "core/services/pool/base_pool.h"
#include "engine/math.h"
#include "engine/particles/particle_emitter.h"

namespace varnik {

// A pooled set of particle emitters played at a point. It belongs to no pool manager: giving it
// back only switches its emitters off.
class ParticlePool : public BasePool {
public:
    enum class ePlay : int { None = 0, AutoDestroy = 1, AutoStop = 2 };

    void setParticleSystems(std::vector<engine::ParticleEmitter*> systems);
    void play(engine::Vec3 position, ePlay playStatus);
    void setActiveParticle(bool isActive);
    // The longest emission duration among the emitters (0 without any).
    float getPlayTime() const;

    void awake() override;

protected:
    void pushPool() override { setActiveParticle(false); }

private:
    engine::Routine coAutoDestroy();
    engine::Routine coAutoStop();
    engine::Routine coWaitPlayEnd();

    std::vector<engine::Ref<engine::ParticleEmitter>> m_particleSystems;
};

} // namespace varnik
