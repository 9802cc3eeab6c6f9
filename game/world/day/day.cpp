/*
 * Turns a day position into a plain set of colours and a fog distance, then writes that set to the
 * scene. Keeping evaluate apart from apply lets a caller mix two evaluated looks before anything
 * is written. The targets are shared state: lights, the engine's render settings and materials, so
 * the last look applied is the one that stays.
 */
#include "game/world/day/day.h"

#include "engine/engine.h"
#include "game/world/day/e_shader_property_name.h"

namespace tidalo {

// Weight 0 gives `a` and 1 gives `b`; fogEnd 40 and 80 at t = 0.25 give 50. A field added to
// DayLook must be added here and in evaluate too, or it keeps its default in the result.
DayLook DayLook::mix(const DayLook& a, const DayLook& b, float t) {
    DayLook m;
    m.dirLight = mixColor(a.dirLight, b.dirLight, t);
    m.ambient = mixColor(a.ambient, b.ambient, t);
    m.skyTop = mixColor(a.skyTop, b.skyTop, t);
    m.skyBottom = mixColor(a.skyBottom, b.skyBottom, t);
    m.fog = mixColor(a.fog, b.fog, t);
    m.fogEnd = engine::lerp(a.fogEnd, b.fogEnd, t);
    m.lightRay = mixColor(a.lightRay, b.lightRay, t);
    m.waterBackTop = mixColor(a.waterBackTop, b.waterBackTop, t);
    m.waterBackBottom = mixColor(a.waterBackBottom, b.waterBackBottom, t);
    m.oceanBack = mixColor(a.oceanBack, b.oceanBack, t);
    m.caveBack = mixColor(a.caveBack, b.caveBack, t);
    return m;
}

DayLook Day::evaluate(float t) const {
    DayLook look;
    look.dirLight = graDirLight.evaluate(t);
    look.ambient = graAmbient.evaluate(t);
    look.skyTop = graSkyTop.evaluate(t);
    look.skyBottom = graSkyBottom.evaluate(t);
    look.fog = graFog.evaluate(t);
    look.fogEnd = curveFogEnd.evaluate(t);
    look.lightRay = graLightRay.evaluate(t);
    look.waterBackTop = graWaterBackTop.evaluate(t);
    look.waterBackBottom = graWaterBackBottom.evaluate(t);
    look.oceanBack = graOceanBack.evaluate(t);
    look.caveBack = graCaveBack.evaluate(t);
    return look;
}

// Const because only the objects referred to change, not the Day itself. Objects sharing one of
// these materials are all recoloured together.
void Day::apply(const DayLook& look) const {
    for (const engine::Ref<engine::Light>& ref : dirLights)
        if (engine::Light* light = ref.get()) light->color = look.dirLight;

    engine::RenderSettings& settings = engine::Engine::current().service<engine::RenderSettings>();
    settings.ambientLight = look.ambient;
    if (matSky) {
        // The sky and the water backdrop use the same slot order: Color2 holds the top colour and
        // Color the bottom one.
        matSky->setColor(eShaderPropertyName::Color2, look.skyTop);
        matSky->setColor(eShaderPropertyName::Color, look.skyBottom);
    }
    settings.fogColor = look.fog;
    settings.fogEndDistance = look.fogEnd;
    for (const MaterialPtr& m : matLightRays)
        if (m) m->setColor(eShaderPropertyName::Color1, look.lightRay);
    for (const MaterialPtr& m : matOceanBacks)
        if (m) m->setColor(eShaderPropertyName::FogColor, look.oceanBack);
    for (const MaterialPtr& m : matCaveBacks)
        if (m) m->setColor(eShaderPropertyName::FogColor, look.caveBack);
    if (matWaterBack) {
        matWaterBack->setColor(eShaderPropertyName::Color2, look.waterBackTop);
        matWaterBack->setColor(eShaderPropertyName::Color, look.waterBackBottom);
    }
}

// The whole game object goes, not just this component, and only when `disposing` is true.
void Day::Dispose(bool disposing) {
    if (disposing) engine::GameObject::destroy(&gameObject());
}

} // namespace tidalo
