#pragma once

#include <memory>

#include "engine/handle.h"
#include "engine/object.h"
#include "engine/render/material.h"
#include "game/world/day/gradient.h"

namespace tidalo {

class PlayScene;

// Holder of the sun and the moon: turns once around per day (360° at day position 0 down to 0° at
// 1) and sets the glow and flare strength ("_Power") of both from their curves.
class Planet : public engine::Behaviour {
public:
    using MaterialPtr = std::shared_ptr<engine::Material>;

    Planet() { setLookOnly(true); }

    MaterialPtr m_matSunGlow, m_matSunFlare;
    Curve m_curveSunGlowPower, m_curveSunFlarePower;
    MaterialPtr m_matMoonGlow, m_matMoonFlare;
    Curve m_curveMoonGlowPower, m_curveMoonFlarePower;

    void start() override;
    void update() override;
    // Turns the holder and sets the strengths for day position `t` (clamped to [0, 1]).
    void apply(float t);

private:
    engine::Ref<PlayScene> m_playScene;
};

// The turn of a body that goes once around per day: 360° at position 0, 180° at 0.5, 0° at 1.
inline float dayTurnDegrees(float t) {
    return 360.0f * (1.0f - engine::clamp01(t));
}

} // namespace tidalo
