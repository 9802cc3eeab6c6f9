// The colours of the day: one sky for the whole sea, the water of each zone of the field cycle.
// Day position 0 is midnight, 0.25 sunrise, a little after 0.5 noon, 0.87 sunset.
#include "content/world/day.h"
#include "engine/render/material.h"
#include "game/world/day/day.h"

namespace tidalo::content {

namespace {

using engine::Color;

// The times the look changes at.
constexpr float kNight = 0.0f;
constexpr float kNightEnd = 0.17f;
constexpr float kPreDawn = 0.23f;
constexpr float kSunrise = 0.29f;
constexpr float kMorning = 0.36f;
constexpr float kDay = 0.43f;
constexpr float kAfternoon = 0.7f;
constexpr float kGolden = 0.8f;
constexpr float kSunset = 0.87f;
constexpr float kDusk = 0.93f;
constexpr float kMidnight = 1.0f;

// A colour at each of the times above; midnight repeats the night so that the day joins up.
struct Phases {
    Color night, preDawn, sunrise, morning, day, golden, sunset, dusk;
};

ColorGradient gradient(const Phases& p) {
    return ColorGradient{{kNight, p.night},     {kNightEnd, p.night},  {kPreDawn, p.preDawn},
                         {kSunrise, p.sunrise}, {kMorning, p.morning}, {kDay, p.day},
                         {kAfternoon, p.day},   {kGolden, p.golden},   {kSunset, p.sunset},
                         {kDusk, p.dusk},       {kMidnight, p.night}};
}

Color withAlpha(Color c, float a) {
    c.a = a;
    return c;
}

// Noon water of each zone (near the surface, in the deep) and how its night reads.
struct ZoneWater {
    Color top, deep;
    float nightDepth; // how far the night darkens it, 0..1
};

ZoneWater zoneWater(DayZone zone) {
    switch (zone) {
    case DayZone::Shallows:
        return {rgb(0x7FE3F0), rgb(0x2BA7C9), 0.8f};
    case DayZone::Reef:
        return {rgb(0x5ED0E6), rgb(0x1C84B8), 0.8f};
    case DayZone::Kelp:
        return {rgb(0x3FB8B0), rgb(0x146C7A), 0.8f};
    case DayZone::Trench:
        return {rgb(0x2A6FA8), rgb(0x0B2545), 0.82f};
    }
    return {rgb(0x7FE3F0), rgb(0x2BA7C9), 0.8f};
}

// Sky from the top of the view down to the horizon.
const Phases kSkyTop{rgb(0x0E1B3D), rgb(0x3C4E8C), rgb(0x8EC5FF), rgb(0x95CFFF),
                     rgb(0x9ED8FF), rgb(0x86B4E8), rgb(0x6A4C93), rgb(0x1E2452)};
const Phases kSkyBottom{rgb(0x1F3A66), rgb(0xC7869F), rgb(0xFFB38A), rgb(0xFFE4C4),
                        rgb(0xE8F7FF), rgb(0xFFD58C), rgb(0xFF8C61), rgb(0x4A3A78)};
// Sunlight and moonlight (the renderer adds the ambient light to it).
const Phases kDirLight{rgb(0x6F88C8), rgb(0xB08AA8), rgb(0xFFB48A), rgb(0xFFE2BC),
                       rgb(0xFFF7E6), rgb(0xFFC877), rgb(0xFF9A6A), rgb(0x8878B0)};
const Phases kAmbient{rgb(0x4A5A8E), rgb(0x8A7A9E), rgb(0xC8A8A8), rgb(0xD8D4CC),
                      rgb(0xD6E6F0), rgb(0xE0C49C), rgb(0xB88C94), rgb(0x6A6294)};
// Light rays: bright at noon, warm and low at the ends of the day, a faint moon glow at night.
const Phases kLightRay{withAlpha(rgb(0x8FB0FF), 0.06f), withAlpha(rgb(0xC8A0C8), 0.06f),
                       withAlpha(rgb(0xFFC0A0), 0.15f), withAlpha(rgb(0xFFF0D0), 0.2f),
                       withAlpha(rgb(0xFFFFF0), 0.24f), withAlpha(rgb(0xFFD080), 0.2f),
                       withAlpha(rgb(0xFF9050), 0.13f), withAlpha(rgb(0xA090D0), 0.07f)};
// What tints the water at each time, and how strongly (alpha): pastel at sunrise, warm in the
// golden hour, a dusky blue at sunset, deep navy by night.
const Phases kWaterTint{withAlpha(rgb(0x0A1E44), 1),     withAlpha(rgb(0x1E2A5A), 0.55f),
                        withAlpha(rgb(0xE8A090), 0.2f),  withAlpha(rgb(0xFFE0B5), 0.06f),
                        withAlpha(rgb(0xFFFFFF), 0),     withAlpha(rgb(0xD89050), 0.2f),
                        withAlpha(rgb(0x1C3A6E), 0.45f), withAlpha(rgb(0x141E4A), 0.66f)};
const Phases kDeepTint{withAlpha(rgb(0x020A1E), 1),    withAlpha(rgb(0x0C1240), 0.55f),
                       withAlpha(rgb(0x24306A), 0.3f), withAlpha(rgb(0x102848), 0.06f),
                       withAlpha(rgb(0x000000), 0),    withAlpha(rgb(0x2A2A60), 0.25f),
                       withAlpha(rgb(0x101848), 0.5f), withAlpha(rgb(0x060A2A), 0.7f)};

Color tinted(Color base, Color tint, float nightDepth, bool night) {
    const float amount = night ? nightDepth : tint.a;
    return withAlpha(mixColor(base, withAlpha(tint, 1), amount), 1);
}

// Every phase of a water colour from its noon colour.
Phases water(Color noon, const Phases& tint, float nightDepth) {
    return {tinted(noon, tint.night, nightDepth, true),
            tinted(noon, tint.preDawn, 0, false),
            tinted(noon, tint.sunrise, 0, false),
            tinted(noon, tint.morning, 0, false),
            noon,
            tinted(noon, tint.golden, 0, false),
            tinted(noon, tint.sunset, 0, false),
            tinted(noon, tint.dusk, 0, false)};
}

Phases mixPhases(const Phases& a, const Phases& b, float t) {
    return {mixColor(a.night, b.night, t),     mixColor(a.preDawn, b.preDawn, t),
            mixColor(a.sunrise, b.sunrise, t), mixColor(a.morning, b.morning, t),
            mixColor(a.day, b.day, t),         mixColor(a.golden, b.golden, t),
            mixColor(a.sunset, b.sunset, t),   mixColor(a.dusk, b.dusk, t)};
}

} // namespace

ColorGradient cloudGradient() {
    return gradient({rgb(0x3B4A7A, 0.85f), rgb(0x8A7FA8, 0.9f), rgb(0xFFE0D0, 0.95f), rgb(0xFFF8F0, 0.95f),
                     rgb(0xFFFFFF, 0.95f), rgb(0xFFE2B0, 0.95f), rgb(0xFFB89A, 0.95f), rgb(0x6A5E92, 0.88f)});
}

void fillDay(Day& day, DayZone zone, const DayMaterials& materials) {
    const ZoneWater w = zoneWater(zone);
    const Phases top = water(w.top, kWaterTint, w.nightDepth);
    const Phases deep = water(w.deep, kDeepTint, std::min(1.0f, w.nightDepth + 0.08f));

    day.graDirLight = gradient(kDirLight);
    day.graAmbient = gradient(kAmbient);
    day.graSkyTop = gradient(kSkyTop);
    day.graSkyBottom = gradient(kSkyBottom);
    day.graWaterBackTop = gradient(top);
    day.graWaterBackBottom = gradient(deep);
    day.graWaterFrontTop = gradient(top);
    // Fog takes the colour of the water halfway down; far seamounts stand a little lighter than
    // the deep water behind them, the cave walls nearer the deep.
    day.graFog = gradient(mixPhases(top, deep, 0.45f));
    day.graOceanBack = gradient(mixPhases(deep, top, 0.42f));
    day.graCaveBack = gradient(mixPhases(deep, top, 0.2f));
    day.graLightRay = gradient(kLightRay);
    // Fog closes in at night and opens wide at noon; the deep zones never see as far.
    const float reach = zone == DayZone::Trench ? 0.75f : zone == DayZone::Kelp ? 0.88f : 1.0f;
    day.curveFogEnd = Curve{{kNight, 52 * reach}, {kNightEnd, 52 * reach},   {kSunrise, 95 * reach},
                            {kDay, 150 * reach},  {kAfternoon, 150 * reach}, {kSunset, 92 * reach},
                            {kDusk, 60 * reach},  {kMidnight, 52 * reach}};

    day.matSky = materials.sky;
    day.matWaterBack = materials.waterBack;
    day.matLightRays = materials.lightRays;
    day.matOceanBacks = materials.oceanBacks;
    day.matCaveBacks = materials.caveBacks;
}

} // namespace tidalo::content
