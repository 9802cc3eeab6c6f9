#pragma once

#include <memory>
#include <vector>

#include "core/disposable_behaviour.h"
#include "engine/handle.h"
#include "engine/render/material.h"
#include "engine/render/render_settings.h"
#include "game/world/day/gradient.h"

namespace tidalo {

// Every colour and distance a Day gives at one day position: what is written into the lights,
// the render settings and the material slots. Two looks mix channel by channel, so one zone's day
// can fade into the next zone's.
struct DayLook {
    engine::Color dirLight;
    engine::Color ambient;
    engine::Color skyTop, skyBottom;
    engine::Color fog;
    float fogEnd = 0;
    engine::Color lightRay;
    engine::Color waterBackTop, waterBackBottom;
    engine::Color oceanBack;
    engine::Color caveBack;

    static DayLook mix(const DayLook& a, const DayLook& b, float t);
};

// The look of one map across a day: gradients and curves over the day position and the lights,
// materials and render settings they colour.
class Day : public varnik::DisposableBehaviour {
public:
    using MaterialPtr = std::shared_ptr<engine::Material>;
    using DisposableBehaviour::Dispose;

    std::vector<engine::Ref<engine::Light>> dirLights;
    ColorGradient graDirLight;
    Curve curveFogEnd;
    ColorGradient graAmbient;
    ColorGradient graSkyTop, graSkyBottom;
    ColorGradient graFog;
    ColorGradient graLightRay;
    ColorGradient graWaterBackTop, graWaterBackBottom;
    ColorGradient graWaterFrontTop; // kept with the look; nothing reads it
    ColorGradient graOceanBack;
    ColorGradient graCaveBack;
    MaterialPtr matSky;
    MaterialPtr matWaterBack;
    std::vector<MaterialPtr> matLightRays, matOceanBacks, matCaveBacks;

    // The look at day position `t` (gradients and curves hold their end values outside [0, 1]).
    DayLook evaluate(float t) const;
    // Writes a look into the lights, the scene's render settings and the materials; empty
    // entries are skipped.
    void apply(const DayLook& look) const;
    void apply(float t) const { apply(evaluate(t)); }

protected:
    void Dispose(bool disposing) override;
};

} // namespace tidalo
