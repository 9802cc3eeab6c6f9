/*
 * The day position is read each frame from the day controller reached through the play scene, and
 * becomes one rotation and up to four material strengths. start() looks the scene up once.
 */
#include "game/world/day/planet.h"

#include "engine/engine.h"
#include "game/flow/game_scenes.h"
#include "game/world/day/day_controller.h"
#include "game/world/day/e_shader_property_name.h"

namespace tidalo {

void Planet::start() {
    m_playScene = engine::Engine::current().findObjectOfType<PlayScene>(true);
}

void Planet::update() {
    PlayScene* scene = m_playScene.get();
    // The controller is asked for anew each frame, so one that appears after start() is picked up.
    DayController* day = scene ? scene->dayController() : nullptr;
    if (!day) return;
    apply(day->dayEvaluate());
}

void Planet::apply(float t) {
    t = engine::clamp01(t);
    transform().setEulerAngles({0, 0, dayTurnDegrees(t)});
    if (m_matSunGlow) m_matSunGlow->setFloat(eShaderPropertyName::Power, m_curveSunGlowPower.evaluate(t));
    if (m_matSunFlare) m_matSunFlare->setFloat(eShaderPropertyName::Power, m_curveSunFlarePower.evaluate(t));
    if (m_matMoonGlow) m_matMoonGlow->setFloat(eShaderPropertyName::Power, m_curveMoonGlowPower.evaluate(t));
    if (m_matMoonFlare)
        m_matMoonFlare->setFloat(eShaderPropertyName::Power, m_curveMoonFlarePower.evaluate(t));
}

} // namespace tidalo
