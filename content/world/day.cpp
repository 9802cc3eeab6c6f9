// The play scene's day cycle and scenery: far layers behind the playable plane, back to front.
#include "content/world/day.h"

#include <cmath>
#include <cstdlib>
#include <random>
#include <string>

#include "content/art/art.h"
#include "content/art/look_behaviours.h"
#include "engine/animation/keyframe_animation.h"
#include "engine/animation/skeleton_animation.h"
#include "engine/animation/skeleton_data.h"
#include "engine/camera/camera.h"
#include "engine/camera/camera_rig_2d.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/particles/particle_emitter.h"
#include "engine/render/material.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderers.h"
#include "game/flow/camera/camera_controller.h"
#include "game/flow/game_scenes.h"
#include "game/flow/run/run_game.h"
#include "game/world/day/backdrop_anchor.h"
#include "game/world/day/billboard.h"
#include "game/world/day/bird_map_object.h"
#include "game/world/day/cloud_map_object.h"
#include "game/world/day/day.h"
#include "game/world/day/day_color.h"
#include "game/world/day/day_controller.h"
#include "game/world/day/day_zones.h"
#include "game/world/day/e_shader_property_name.h"
#include "game/world/day/fish_flock_map_object.h"
#include "game/world/day/flock_swim.h"
#include "game/world/day/material_slot_binding.h"
#include "game/world/day/planet.h"
#include "game/world/day/random_start_time_legacy_animation.h"
#include "game/world/day/star.h"
#include "game/world/day/star_twinkle.h"
#include "game/world/map/map.h"

namespace tidalo::content {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vec2;
using engine::Vec3;
using MaterialPtr = std::shared_ptr<engine::Material>;

// Shared key: registerFlockSkeleton files the skeleton under this name and buildFlock asks for it
// by the same name, so both must use this constant.
constexpr const char* kFlockSkeleton = "BackdropFlock";
constexpr const char* kFlockSwim = "Swim";
constexpr float kFlockSwimSec = 13;

// The sun and the moon turn about this point of the sky layer (above the horizon by 0.456 of the
// radius, so that the sun is up from 0.25 to 0.9 of the day and highest a little after 0.5). The
// top of their arc stays under the lobby's title, which spans 24 to 33 above this layer's horizon
// as the lobby's camera sees it.
constexpr float kPlanetRadius = 13.6f;
constexpr Vec3 kPlanetPivot{0, 0.456f * kPlanetRadius, 2};
// Where the sun sits on its holder: the holder's turn is fixed by the day position, the sun's
// place on it sets the hour of noon (0.575 of the day).
constexpr Vec2 kSunOnHolder{0.454f * kPlanetRadius, -0.891f * kPlanetRadius};
// How far down the far water layer its deep colour is reached: where a run's camera sees the sea
// floor (12 under the surface, seen from about 20 in front of the playable plane, 90 behind it).
constexpr float kWaterBackDeep = 60;

// Each call makes a new material. Parts change colour together only when they are handed the same
// pointer, so call this once per look and pass the result around.
MaterialPtr material(const char* shader) {
    return std::make_shared<engine::Material>(shader);
}

// The position is local to the parent. Layers rely on this: their children give small z offsets
// that only order them within the layer.
GameObject& child(Transform& parent, std::string name, Vec3 local = {}) {
    GameObject& object = GameObject::create(std::move(name), &parent);
    object.transform().setLocalPosition(local);
    return object;
}

// Turns fog off for every sprite it makes; a caller that wants fog sets it on the returned
// renderer, as buildFlock does. The same returned reference is used to set the pivot, tint or
// starting visibility.
engine::SpriteRenderer& sprite(GameObject& object, const char* path, Vec2 size, bool lit, bool additive) {
    auto& r = object.addComponent<engine::SpriteRenderer>();
    r.sprite = path;
    r.size = size;
    r.lit = lit;
    r.fogged = false;
    r.blend = additive ? engine::BlendMode::Additive : engine::BlendMode::Alpha;
    return r;
}

// Ties the object to a shared material. The binding comes back without a slot chosen here, so the
// caller must name the slots that its renderer takes from the material.
MaterialSlotBinding& bind(GameObject& object, MaterialPtr m) {
    auto& b = object.addComponent<MaterialSlotBinding>();
    b.material = std::move(m);
    return b;
}

// Creates an anchor at the given depth. The rig may be null when the run has no camera controller;
// the layer is then built without being told to follow anything. Scrolling and wrapping are set by
// the caller on the returned anchor.
BackdropAnchor& layer(Transform& root, const char* name, float depth, engine::CameraRig2D* rig) {
    GameObject& object = GameObject::create(name, &root);
    auto& anchor = object.addComponent<BackdropAnchor>();
    anchor.depth = depth;
    if (rig) anchor.follow(*rig);
    return anchor;
}

// ------------------------------------------------------------------ sky layer

void buildSky(Transform& sky, const DayMaterials& m) {
    // The gradient spans the sky a camera at the surface sees; above it the top colour goes on, for
    // a camera high in the sky (the intro) sees the far layer well above its horizon.
    GameObject& highQuad = child(sky, "SkyHigh", {0, 41.5f, 4});
    auto& high = highQuad.addComponent<engine::GradientRenderer>();
    high.size = {110, 150};
    high.pivot = {0.5f, 0};
    high.lit = false;
    high.fogged = false;
    auto& highBinding = bind(highQuad, m.sky);
    highBinding.topSlot = eShaderPropertyName::Color2;
    highBinding.bottomSlot = eShaderPropertyName::Color2;

    GameObject& skyQuad = child(sky, "Sky", {0, -1, 4});
    auto& gradient = skyQuad.addComponent<engine::GradientRenderer>();
    gradient.size = {110, 43};
    gradient.pivot = {0.5f, 0};
    gradient.lit = false;
    gradient.fogged = false;
    gradient.top = rgb(0x9ED8FF);
    gradient.bottom = rgb(0xE8F7FF);
    auto& skyBinding = bind(skyQuad, m.sky);
    skyBinding.topSlot = eShaderPropertyName::Color2;
    skyBinding.bottomSlot = eShaderPropertyName::Color;

    // The water darkens from its top colour at the surface to its deep colour at the sea floor as
    // a camera in a run sees it (the floor lies kWaterBackDeep down this far layer); deeper still
    // it stays deep.
    GameObject& waterQuad = child(sky, "WaterBack", {0, 0, 0});
    auto& water = waterQuad.addComponent<engine::GradientRenderer>();
    water.size = {110, kWaterBackDeep};
    water.pivot = {0.5f, 1};
    water.lit = false;
    water.fogged = false;
    water.top = rgb(0x7FE3F0);
    water.bottom = rgb(0x2BA7C9);
    auto& waterBinding = bind(waterQuad, m.waterBack);
    waterBinding.topSlot = eShaderPropertyName::Color2;
    waterBinding.bottomSlot = eShaderPropertyName::Color;

    GameObject& deepQuad = child(sky, "WaterDeep", {0, -kWaterBackDeep + 0.05f, 0});
    auto& deep = deepQuad.addComponent<engine::GradientRenderer>();
    deep.size = {110, 120 - kWaterBackDeep};
    deep.pivot = {0.5f, 1};
    deep.lit = false;
    deep.fogged = false;
    deep.top = deep.bottom = rgb(0x2BA7C9);
    auto& deepBinding = bind(deepQuad, m.waterBack);
    deepBinding.topSlot = eShaderPropertyName::Color;
    deepBinding.bottomSlot = eShaderPropertyName::Color;
}

// Filled by position in buildPlanet, so the order glow, then flare matters: swapping the two would
// still compile.
struct GlowMaterials {
    MaterialPtr glow, flare;
};

// A sky body: its glow and flare behind the disc, all kept upright while the holder turns.
void buildBody(Transform& holder, const char* name, Vec2 at, const char* disc, float discSize,
               const char* glowSprite, float glowSize, const char* flareSprite, float flareSize,
               const GlowMaterials& m, float dayTrace) {
    GameObject& body = child(holder, name, {at.x, at.y, 0});
    body.addComponent<LockRotate>();
    // The z offsets order the body: flare at 0.2, glow at 0.1, disc at 0, the nearest.
    GameObject& flare = child(body.transform(), std::string(name) + "Flare", {0, 0, 0.2f});
    // Starts fully transparent, as does the glow below, so neither shows at full strength before
    // the material's Power has been applied.
    sprite(flare, flareSprite, {flareSize, flareSize}, false, true).color.a = 0;
    auto& flareBinding = bind(flare, m.flare);
    flareBinding.powerSlot = eShaderPropertyName::Power;
    GameObject& glow = child(body.transform(), std::string(name) + "Glow", {0, 0, 0.1f});
    sprite(glow, glowSprite, {glowSize, glowSize}, false, true).color.a = 0;
    auto& glowBinding = bind(glow, m.glow);
    glowBinding.powerSlot = eShaderPropertyName::Power;
    GameObject& face = child(body.transform(), std::string(name) + "Disc", {0, 0, 0});
    sprite(face, disc, {discSize, discSize}, false, false);
    // The sun passes 1 and gets no binding, so its disc stays opaque. The moon passes 0.22 and
    // shares its glow's material, which makes the disc follow the same power curve as the glow.
    if (dayTrace < 1) {
        // A body that belongs to the other half of the day fades with its glow to a pale trace.
        auto& fade = bind(face, m.glow);
        fade.powerSlot = eShaderPropertyName::Power;
        // What is left of the disc when the glow's power is zero, 0.22 for the moon.
        fade.powerBias = dayTrace;
        fade.powerScale = 1.5f;
    }
}

// Sun and moon hang on one holder placed at the pivot, so a single turn of the holder moves both.
// The four materials are separate because each follows its own power curve; the bodies share them
// with the Planet component.
void buildPlanet(Transform& sky) {
    GameObject& holder = child(sky, "Planet", kPlanetPivot);
    auto& planet = holder.addComponent<Planet>();
    planet.m_matSunGlow = material("Additive");
    planet.m_matSunFlare = material("Additive");
    planet.m_matMoonGlow = material("Additive");
    planet.m_matMoonFlare = material("Additive");
    // The sun glows from sunrise to sunset and flares most when it is low; the moon by night.
    planet.m_curveSunGlowPower =
        Curve{{0.2f, 0}, {0.26f, 0.9f}, {0.32f, 1}, {0.5f, 0.85f}, {0.8f, 0.95f}, {0.87f, 1}, {0.92f, 0}};
    // Peaks of 0.85 at 0.29 and 0.9 at 0.88 frame a low of 0.4 at 0.6. The last key, 0.93, lies
    // just after the sun's centre has set at about 0.9.
    planet.m_curveSunFlarePower = Curve{{0.22f, 0},    {0.29f, 0.85f}, {0.4f, 0.45f}, {0.6f, 0.4f},
                                        {0.82f, 0.7f}, {0.88f, 0.9f},  {0.93f, 0}};
    // The keys at 0 and 1 hold the same value, so midnight passes without a jump; the flare curve
    // below does the same with 0.7. The glow is out from 0.26 to 0.88, while the sun's is strong.
    planet.m_curveMoonGlowPower = Curve{{0, 1}, {0.18f, 0.9f}, {0.26f, 0}, {0.88f, 0}, {0.95f, 0.9f}, {1, 1}};
    planet.m_curveMoonFlarePower =
        Curve{{0, 0.7f}, {0.18f, 0.55f}, {0.25f, 0}, {0.89f, 0}, {0.96f, 0.6f}, {1, 0.7f}};

    buildBody(holder.transform(), "Sun", kSunOnHolder, "Art/Sky/Sun", 4.6f, "Art/Sky/SunGlow", 20,
              "Art/Sky/SunFlare", 30, {planet.m_matSunGlow, planet.m_matSunFlare}, 1);
    // The moon takes the sun's offset negated, which puts it exactly opposite across the pivot:
    // when one is highest the other is lowest.
    buildBody(holder.transform(), "Moon", {-kSunOnHolder.x, -kSunOnHolder.y}, "Art/Sky/Moon", 4,
              "Art/Sky/MoonGlow", 15, "Art/Sky/MoonFlare", 10.5f,
              {planet.m_matMoonGlow, planet.m_matMoonFlare}, 0.22f);
}

// A star field turning about `pivot`: `count` stars over a disc of `radius` around it.
StarTwinkle& buildStarField(Transform& sky, const char* name, Vec3 pivot, float radius, int count,
                            unsigned seed) {
    GameObject& field = child(sky, name, pivot);
    auto& emitter = field.addComponent<engine::ParticleEmitter>();
    emitter.playOnEnable = false; // the rate is read by the stars below, nothing is emitted
    emitter.loop = true;
    emitter.emissionRate = 0;
    auto& star = field.addComponent<Star>();
    star.m_partcle = &emitter;
    // The curve gives the rate over the day: 60 at midnight, zero from 0.27 to 0.87, and equal
    // values at 0 and 1 so that the day wraps smoothly.
    star.m_curveParticle = Curve{{0, 60}, {0.19f, 55}, {0.27f, 0}, {0.87f, 0}, {0.94f, 55}, {1, 60}};
    auto& twinkle = field.addComponent<StarTwinkle>();
    twinkle.emitter = &emitter;
    // Matches the curve's highest value. Change both together, or full night no longer corresponds
    // to the full rate.
    twinkle.fullRate = 60;

    // Scattered over a disc around the turning point wide enough to fill the sky at every turn.
    std::minstd_rand random(seed);
    // The seed fixes the sequence, so a field comes out alike on each build. Every draw in the
    // loop counts: adding, removing or reordering one shifts all the stars after it.
    std::uniform_real_distribution<float> unit(0, 1);
    for (int i = 0; i < count; ++i) {
        // The square root spreads the stars evenly by area; a plain draw would crowd them at the
        // centre. The 0.01 keeps them at least a tenth of the radius from the pivot. For radius
        // 48, a draw of 0.25 gives about 24.4.
        const float r = std::sqrt(0.01f + 0.99f * unit(random)) * radius;
        const float a = unit(random) * 2 * engine::kPi;
        GameObject& s = child(field.transform(), "Star", {r * std::cos(a), r * std::sin(a), 0});
        // Multiplying two draws favours small stars: sizes run from 0.45 to just under 1.4 with a
        // mean near 0.69.
        const float size = 0.45f + 0.95f * unit(random) * unit(random);
        auto& renderer = sprite(s, "Art/Sky/Star", {size, size}, false, true);
        // About one star in five gets the warm tint, the others a cool one.
        renderer.color = unit(random) < 0.2f ? rgb(0xFFE9C4, 0) : rgb(0xE4EEFF, 0);
        renderer.visible = false;
        // Each star gets its own values: 0.55 to 1, then 0 to 6.3 (just over a full turn in
        // radians), then 0.8 to 3. Braced values are evaluated left to right, so the order of the
        // draws is fixed. The renderer is held by raw pointer and must live as long as the field.
        twinkle.stars.push_back(
            {&renderer, 0.55f + 0.45f * unit(random), unit(random) * 6.3f, 0.8f + 2.2f * unit(random)});
    }
    return twinkle;
}

void buildStars(Transform& sky) {
    // Uses the planet's x and y, so the stars turn about the same point as the sun and moon. At z
    // 3 they lie behind the planet and in front of the sky quads. The field reaches up to y 56.2
    // and the high one begins at 48, so the two overlap.
    StarTwinkle& twinkle =
        buildStarField(sky, "Stars", {kPlanetPivot.x, kPlanetPivot.y, 3}, 48, 190, 20261224u);
    // The high sky the intro's camera starts in.
    buildStarField(sky, "HighStars", {0, 100, 3.1f}, 52, 110, 77u);
    GameObject& field = twinkle.gameObject();

    // Shooting stars: a quick streak now and then, each on its own long cycle.
    struct Streak {
        // Relative to the star field, not to the sky: {-6, 22} under a pivot at y 8.2 lies at
        // height 30.2 in the layer.
        Vec3 from;
        // The angle is in degrees; cycle is the clip's length and at the moment in it when the
        // streak sets off, both in seconds.
        float angle, cycle, at;
    };
    // The cycles are different primes, so the streaks rarely coincide: the first two repeat their
    // joint pattern only every 11 * 17 = 187 seconds. In each row at + 0.9 must stay below cycle,
    // or the keys below fall out of order.
    const Streak streaks[] = {{{-6, 22, -0.1f}, -18, 11, 2},
                              {{10, 30, -0.1f}, -28, 17, 9},
                              {{-16, 12, -0.1f}, -12, 23, 15},
                              {{18, 16, -0.1f}, -35, 29, 5}};
    int index = 0;
    for (const Streak& s : streaks) {
        GameObject& object = child(field.transform(), "ShootingStar" + std::to_string(++index), s.from);
        object.addComponent<ShootingStarMapObject>().m_activeStartEvaluate = 0.9f;
        auto& r = sprite(object, "Art/Sky/ShootingStar", {6, 0.75f}, false, true);
        r.color = Color{1, 1, 1, 0};
        r.visible = false;
        twinkle.streaks.push_back(&r);
        const float rad = s.angle * engine::kDeg2Rad;
        // Nine units along the streak's own angle. At -18 degrees that is about 8.6 to the right
        // and 2.8 down.
        const Vec3 travel{std::cos(rad) * 9, std::sin(rad) * 9, 0};
        engine::KeyframeClip clip;
        clip.name = "Streak";
        clip.length = s.cycle;
        clip.loop = true;
        // Waits at the start, crosses in 0.9 seconds, then rests at the far end. The jump back
        // when the clip loops is not seen because alpha is zero on both sides of it.
        clip.position = {
            {0, s.from}, {s.at, s.from}, {s.at + 0.9f, s.from + travel}, {s.cycle, s.from + travel}};
        // One key holds the tilt constant, so the sprite lies along its direction of travel.
        clip.euler = {{0, {0, 0, s.angle}}};
        // Fades in over 0.15 seconds, dims to 0.8 by 0.6 and is gone at 0.9, just as the movement
        // stops.
        clip.alpha = {{0, 0},           {s.at, 0},   {s.at + 0.15f, 1}, {s.at + 0.6f, 0.8f},
                      {s.at + 0.9f, 0}, {s.cycle, 0}};
        object.addComponent<engine::KeyframeAnimation>().addClip(std::move(clip));
    }
}

void buildClouds(Transform& sky, DayController& controller) {
    struct CloudLook {
        const char* sprite;
        Vec2 size;
        float y, x, speed;
    };
    // Their rows keep out of the band of the lobby's title (24 to 33 over the horizon).
    const CloudLook clouds[] = {{"Art/Sky/Cloud1", {12, 6}, 19, -4, 0.45f},
                                {"Art/Sky/Cloud2", {10, 4.4f}, 13.5f, 12, 0.6f},
                                {"Art/Sky/Cloud3", {7, 3.5f}, 8.5f, -15, 0.8f},
                                {"Art/Sky/Cloud2", {8, 3.5f}, 37.5f, 20, 0.35f},
                                {"Art/Sky/Cloud1", {9, 4.5f}, 4.5f, 4, 0.95f},
                                {"Art/Sky/Cloud3", {6, 3}, 21.5f, -24, 0.55f},
                                // High clouds the intro's camera passes on its way down.
                                {"Art/Sky/Cloud1", {16, 8}, 78, 6, 0.5f},
                                {"Art/Sky/Cloud2", {14, 6}, 100, -10, 0.4f},
                                {"Art/Sky/Cloud3", {12, 6}, 122, 9, 0.6f}};
    GameObject& holder = child(sky, "Clouds", {0, 0, 1});
    auto& tint = holder.addComponent<DayColor>();
    tint.controller = &controller;
    tint.gradient = cloudGradient();
    int index = 0;
    for (const CloudLook& c : clouds) {
        const std::string name = "Cloud" + std::to_string(++index);
        // They drift left over the view and come back in from the right.
        GameObject& start = child(holder.transform(), name + "Start", {34, c.y, 0});
        GameObject& end = child(holder.transform(), name + "End", {-34, c.y, 0});
        GameObject& cloud = child(holder.transform(), name, {c.x, c.y, static_cast<float>(index) * 0.05f});
        // White at noon, warm at the ends of the day, slate blue by night.
        auto& r = sprite(cloud, c.sprite, c.size, false, false);
        tint.renderers.push_back(&r);
        auto& drift = cloud.addComponent<CloudMapObject>();
        drift.moveSpeed = c.speed;
        drift.m_transformCloud = &cloud.transform();
        drift.m_transformStart = &start.transform();
        drift.m_transformEnd = &end.transform();
    }
}

// ------------------------------------------------------------------ ridges, birds, flocks, rays

void buildRidges(Transform& root, engine::CameraRig2D* rig, const DayMaterials& m) {
    // Far seamounts stand at the foot of the water backdrop and barely move.
    BackdropAnchor& far = layer(root, "FarRidges", DayLayout::kSkyDepth - 2, rig);
    far.followX = 1;
    far.scrollShare = 0.06f;
    // Must equal the spacing of the tiles below: shifting the layer by one width then puts each
    // tile where its neighbour was, and the wrap does not show.
    far.wrapWidth = 72;
    for (int i = -1; i <= 1; ++i) {
        // Three copies at -72, 0 and 72 keep both sides filled. Each is 72.5 wide, so neighbours
        // overlap by half a unit and hide the seam. They rise from y -84 to -42.
        GameObject& tile = child(far.transform(), "OceanRidgeFar", {static_cast<float>(i) * 72, -84, 0});
        auto& r = sprite(tile, "Art/Sky/OceanRidgeFar", {72.5f, 42}, false, false);
        r.pivot = {0.5f, 0};
        bind(tile, m.oceanBacks[0]).colorSlot = eShaderPropertyName::FogColor;
    }
    // Nearer seamounts and the walls of sea caves, a little quicker.
    BackdropAnchor& near = layer(root, "NearRidges", DayLayout::kRidgeDepth, rig);
    near.followX = 1;
    near.scrollShare = 0.18f;
    // The same rule as for the far ridges, with tiles 60 apart and 60.5 wide. The caves repeat at
    // this spacing too, so they wrap along with the ridges.
    near.wrapWidth = 60;
    for (int i = -1; i <= 1; ++i) {
        GameObject& tile = child(near.transform(), "OceanRidgeNear", {static_cast<float>(i) * 60, -60, 0});
        auto& r = sprite(tile, "Art/Sky/OceanRidgeNear", {60.5f, 26}, false, false);
        r.pivot = {0.5f, 0};
        bind(tile, m.oceanBacks[1]).colorSlot = eShaderPropertyName::FogColor;
        // Set 8 to the right of its ridge tile and half a unit nearer, so the cave wall lies in
        // front of the seamount.
        GameObject& cave = child(near.transform(), "CaveBack", {static_cast<float>(i) * 60 + 8, -62, -0.5f});
        auto& c = sprite(cave, "Art/Sky/CaveBack", {56, 20}, false, false);
        c.pivot = {0.5f, 0};
        bind(cave, m.caveBacks[0]).colorSlot = eShaderPropertyName::FogColor;
    }
}

void buildBirds(Transform& root, engine::CameraRig2D* rig) {
    BackdropAnchor& anchor = layer(root, "Birds", DayLayout::kBirdDepth, rig);
    struct Flight {
        float y, x, speed;
        int count;
    };
    // Height, starting x, speed and number of gulls for each flight.
    const Flight flights[] = {{4.5f, 6, 1.4f, 4}, {8, -9, 1.0f, 3}};
    int index = 0;
    for (const Flight& f : flights) {
        const std::string name = "Gulls" + std::to_string(++index);
        GameObject& start = child(anchor.transform(), name + "Start", {17, f.y, 0});
        GameObject& end = child(anchor.transform(), name + "End", {-17, f.y, 0});
        GameObject& group = child(anchor.transform(), name, {f.x, f.y, 0});
        group.addComponent<BirdMapObject>();
        // The whole group drifts by the same component as the clouds, from marker to marker; the
        // gulls inside only flap around their places.
        auto& drift = group.addComponent<CloudMapObject>();
        drift.moveSpeed = f.speed;
        drift.m_transformCloud = &group.transform();
        drift.m_transformStart = &start.transform();
        drift.m_transformEnd = &end.transform();
        for (int i = 0; i < f.count; ++i) {
            // A loose staggered line: the first four gulls sit at (-1.5, 0), (-0.2, 0.4), (1.1,
            // -0.3) and (2.4, 0.1) within the group.
            const Vec3 at{static_cast<float>(i) * 1.3f - 1.5f,
                          (i % 2) * 0.55f - static_cast<float>(i) * 0.15f, 0};
            GameObject& gull = child(group.transform(), "Gull", at);
            const float span = 1.5f - 0.18f * static_cast<float>(i % 3);
            sprite(gull, "Art/Sky/Bird", {span, span * 0.5f}, true, false);
            // Wing beats: the wings fold and open, the bird bobs a little with each beat.
            engine::KeyframeClip flap;
            flap.name = "Flap";
            // Each gull beats 0.1 seconds slower than the one before, from 0.9 up, so the group
            // does not flap in step.
            flap.length = 0.9f + 0.1f * static_cast<float>(i);
            // The negative height at half the beat turns the sprite upside down, which reads as
            // the wings swinging below the body.
            flap.scale = {{0, {1, 1, 1}}, {flap.length * 0.5f, {0.9f, -0.55f, 1}}, {flap.length, {1, 1, 1}}};
            // The keys are built around the gull's own place in the group; keys around zero would
            // gather all the gulls at one point.
            flap.position = {{0, at}, {flap.length * 0.5f, at + Vec3{0, 0.12f, 0}}, {flap.length, at}};
            gull.addComponent<engine::KeyframeAnimation>().addClip(std::move(flap));
            gull.addComponent<RandomStartTimeLegacyAnimation>();
        }
    }
}

// The skeleton is a single root bone with no artwork: the fish seen on screen are the sprites made
// in buildFlock. Its animation provides a 13 second run for the flock. It is registered once, so
// building the scene again returns early, and it must exist before the first buildFlock call.
void registerFlockSkeleton() {
    if (engine::SkeletonDataRegistry::contains(kFlockSkeleton)) return;
    engine::SkeletonData data;
    data.name = kFlockSkeleton;
    data.addBone("root", "", {});
    data.addAnimation(kFlockSwim, kFlockSwimSec, false);
    data.bounds = {-8, -3, 16, 6};
    engine::SkeletonDataRegistry::add(std::move(data));
}

// A flock is a school of sprites carried along a path by FlockSwim. The same skeleton animation is
// handed to FlockSwim and to FishFlockMapObject, which also holds the delay.
void buildFlock(Transform& root, engine::CameraRig2D* rig, const char* name, float depth, float y,
                float delay, int count, float fishSize, unsigned seed) {
    BackdropAnchor& anchor = layer(root, name, depth, rig);
    GameObject& flock = child(anchor.transform(), "Flock", {0, y, 0});
    auto& skeleton = flock.addComponent<engine::SkeletonAnimation>(kFlockSkeleton);
    skeleton.animationName = kFlockSwim;
    skeleton.startingLoop = false;
    auto& replay = flock.addComponent<FishFlockMapObject>();
    replay.m_delay = delay;
    replay.m_skeleton = &skeleton;
    GameObject& school = child(flock.transform(), "School");
    auto& swim = flock.addComponent<FlockSwim>();
    swim.skeleton = &skeleton;
    swim.school = &school.transform();
    // The path widens with depth, as a farther layer shows more of the world: about 16.9 to each
    // side at depth 50 and 12.8 at depth 30. The last 3 units are added margin at both ends.
    const float halfWidth = (depth + 18) * 0.364f * 0.5625f + 3;
    swim.from = {-halfWidth, 0, 0};
    swim.to = {halfWidth, 0.8f, 0};
    std::minstd_rand random(seed);
    std::uniform_real_distribution<float> unit(0, 1);
    for (int i = 0; i < count; ++i) {
        // The spread scales with the fish, so large and small schools look equally dense. At size
        // 2.3 the fish scatter up to 3.68 sideways and about 1.5 up or down from the centre.
        const Vec3 offset{(unit(random) - 0.5f) * 3.2f * fishSize, (unit(random) - 0.5f) * 1.3f * fishSize,
                          unit(random) * 0.2f};
        GameObject& fish = child(school.transform(), "BackFish", offset);
        const float s = fishSize * (0.8f + 0.35f * unit(random));
        auto& r = sprite(fish, "Art/Sky/BackFish", {s, s * 0.5f}, true, false);
        // Overrides the default of sprite(), so the fish take on the fog of their depth, unlike
        // the rest of the scenery.
        r.fogged = true;
        r.visible = false;
        // Keeps the offset as the fish's place in the school and a random value up to 6.3, so the
        // members need not move alike. The pointers are raw and rely on the fish living as long as
        // the flock.
        swim.members.push_back({&fish.transform(), &r, offset, unit(random) * 6.3f});
    }
}

void buildLightRays(Transform& root, engine::CameraRig2D* rig, const DayMaterials& m) {
    BackdropAnchor& anchor = layer(root, "LightRays", DayLayout::kRayDepth, rig);
    GameObject& rays = child(anchor.transform(), "Rays", {0, 0.05f, 0});
    auto mesh = std::make_shared<engine::Mesh>();
    // Beams fall from the surface and slant away from the sun, widening and fading with depth.
    const float xs[] = {-11, -7.5f, -4.6f, -1.2f, 2.2f, 5.5f, 8.6f, 12};
    const float widths[] = {1.1f, 1.6f, 0.8f, 1.9f, 1.0f, 1.5f, 0.9f, 1.3f};
    const float lengths[] = {15, 19, 12, 21, 14, 18, 11, 16};
    for (size_t i = 0; i < std::size(xs); ++i) {
        const float x = xs[i], w = widths[i], len = lengths[i];
        const float slant = 0.32f * len;
        const auto base = static_cast<uint16_t>(mesh->vertices.size());
        mesh->vertices.insert(mesh->vertices.end(), {{x - w / 2, 0, 0},
                                                     {x + w / 2, 0, 0},
                                                     {x + slant + w * 1.3f, -len, 0},
                                                     {x + slant - w * 1.3f, -len, 0}});
        mesh->colors.insert(mesh->colors.end(), {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 0}, {1, 1, 1, 0}});
        mesh->uvs.insert(mesh->uvs.end(), {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
        mesh->indices.insert(mesh->indices.end(),
                             {base, static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2), base,
                              static_cast<uint16_t>(base + 2), static_cast<uint16_t>(base + 3)});
    }
    mesh->version = 1;
    auto& renderer = rays.addComponent<engine::MeshRenderer>();
    renderer.mesh = mesh;
    renderer.sprite = "Art/Sky/Ray";
    renderer.blend = engine::BlendMode::Additive;
    renderer.lit = false;
    renderer.fogged = false;
    renderer.color = Color{1, 1, 1, 0.25f};
    bind(rays, m.lightRays[0]).colorSlot = eShaderPropertyName::Color1;
    // The beams sway slowly as the surface moves.
    engine::KeyframeClip sway;
    sway.name = "Sway";
    sway.length = 9;
    sway.euler = {{0, {0, 0, -2.5f}}, {4.5f, {0, 0, 2.5f}}, {9, {0, 0, -2.5f}}};
    sway.position = {{0, {0, 0.05f, 0}}, {4.5f, {0.8f, 0.05f, 0}}, {9, {0, 0.05f, 0}}};
    rays.addComponent<engine::KeyframeAnimation>().addClip(std::move(sway));
}
// The marker that points down to the water while a leap has carried the fish out of its sight.
void buildWaterCue(Transform& root) {
    GameObject& cue = child(root, "WaterCue");
    GameObject& marker = child(cue.transform(), "Marker");
    auto& r = sprite(marker, "Art/Effects/WaterCue", {1.3f, 1.3f}, false, false);
    r.sortingOrder = art::Order::kEffect + 5;
    cue.addComponent<art::WaterCue>().setParts(&r, 0);
}

// When TIDALO_SAMPLE_ZONE names a zone ("Shallows", "Reef", "Kelp" or "Trench"), every field
// shows that zone's day (screenshots of each zone's colours).
void holdSampleZone(DayZones& zones, DayController& controller) {
    const char* wanted = std::getenv("TIDALO_SAMPLE_ZONE");
    if (!wanted || !*wanted) return;
    for (const DayZones::Zone& zone : zones.zones)
        if (zone.fieldPrefix == std::string("Field_") + wanted) {
            // Every field's name starts "Field_", so the one zone left holds them all.
            DayZones::Zone held{"Field_", zone.day};
            controller.setDay(held.day.get());
            zones.zones = {std::move(held)};
            return;
        }
}

} // namespace

void buildDay(Transform& root, PlayScene& scene, RunGame& run) {
    CameraController* cameraController = run.cameraController();
    engine::CameraRig2D* rig = cameraController ? cameraController->cameraRig() : nullptr;

    DayMaterials materials;
    materials.sky = material("Gradient");
    materials.waterBack = material("Gradient");
    materials.lightRays = {material("Additive")};
    materials.oceanBacks = {material("Sprite"), material("Sprite")};
    materials.caveBacks = {material("Sprite")};

    engine::RenderSettings& settings = engine::Engine::current().service<engine::RenderSettings>();
    settings.fog = true;
    settings.fogStartDistance = 8;

    GameObject& lightObject = child(root, "DirectionalLight", {0, 20, -10});
    lightObject.transform().setEulerAngles({50, -30, 0});
    auto& light = lightObject.addComponent<engine::Light>();
    light.type = engine::Light::Type::Directional;
    light.intensity = 0.42f;

    GameObject& dayObject = child(root, "DayController");
    auto& controller = dayObject.addComponent<DayController>();
    controller.setDaySec(DayLayout::kDaySec);
    auto& zones = dayObject.addComponent<DayZones>();
    zones.controller = &controller;
    zones.map = run.map();
    if (engine::Camera* camera = rig ? rig->gameCamera() : nullptr) zones.camera = &camera->transform();
    const std::pair<DayZone, const char*> zoneList[] = {{DayZone::Shallows, "Field_Shallows"},
                                                        {DayZone::Reef, "Field_Reef"},
                                                        {DayZone::Kelp, "Field_Kelp"},
                                                        {DayZone::Trench, "Field_Trench"}};
    for (const auto& [zone, prefix] : zoneList) {
        GameObject& holder = child(dayObject.transform(), std::string("Day_") + (prefix + 6));
        Day& day = holder.addComponent<Day>();
        fillDay(day, zone, materials);
        day.dirLights = {&light};
        zones.zones.push_back({prefix, &day});
        if (zone == DayZone::Shallows) controller.setDay(&day);
    }
    holdSampleZone(zones, controller);
    scene.setDayController(&controller);

    BackdropAnchor& sky = layer(root, "SkyLayer", DayLayout::kSkyDepth, rig);
    buildSky(sky.transform(), materials);
    buildPlanet(sky.transform());
    buildStars(sky.transform());
    buildClouds(sky.transform(), controller);
    buildRidges(root, rig, materials);
    buildBirds(root, rig);
    registerFlockSkeleton();
    buildFlock(root, rig, "FlockFar", DayLayout::kFlockFarDepth, -30, 6, 10, 2.3f, 11u);
    buildFlock(root, rig, "FlockNear", DayLayout::kFlockNearDepth, -14, 9, 7, 1.9f, 23u);
    buildLightRays(root, rig, materials);
    buildWaterCue(root);
    // The day colours everything once before the first frame is drawn.
    controller.applyDay();
}

} // namespace tidalo::content
