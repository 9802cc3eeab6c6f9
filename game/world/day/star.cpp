/*
 * Waits until a day controller is found, then turns the object and sets the emission rate from the
 * day position each frame.
 */
#include "game/world/day/star.h"

#include "engine/engine.h"
#include "game/flow/game_scenes.h"
#include "game/world/day/day_controller.h"
#include "game/world/day/planet.h"

namespace tidalo {

void Star::update() {
    DayController* day = m_dayController.get();
    if (!day) {
        // Looked up once, then used from the next frame on.
        engine::Engine& engine = engine::Engine::current();
        if (!m_playScene) m_playScene = engine.findObjectOfType<PlayScene>(true);
        PlayScene* scene = m_playScene.get();
        // The play scene's own controller is preferred over one found by a search. When neither
        // exists the reference stays empty, and the lookup runs again next frame.
        m_dayController = scene && scene->dayController() ? scene->dayController()
                                                          : engine.findObjectOfType<DayController>(true);
        return;
    }
    const float t = day->dayEvaluate();
    transform().setEulerAngles({0, 0, dayTurnDegrees(t)});
    if (engine::ParticleEmitter* particles = m_partcle.get())
        particles->emissionRate = m_curveParticle.evaluate(t);
}

} // namespace tidalo
