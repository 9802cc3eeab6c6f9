#pragma once

#include "engine/handle.h"
#include "engine/object.h"
#include "engine/particles/particle_emitter.h"
#include "game/world/day/gradient.h"

namespace tidalo {

class PlayScene;
class DayController;

// The star field: turns with the sun and the moon and sets its particle rate from a curve over
// the day position.
class Star : public engine::Behaviour {
public:
    Star() { setLookOnly(true); }
    engine::Ref<engine::ParticleEmitter> m_partcle;
    Curve m_curveParticle;

    void update() override;

private:
    engine::Ref<PlayScene> m_playScene;
    engine::Ref<DayController> m_dayController;
};

} // namespace tidalo
