#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "content/art/art.h"
#include "content/art/look_behaviours.h"
#include "content/art/palette.h"
#include "engine/animation/oscillator.h"
#include "engine/object.h"
#include "engine/render/renderers.h"

namespace tidalo::content::art {

namespace {

using engine::Color;
using engine::Vec2;
using engine::Vec3;

// A small repeatable generator for placing rocks' bumps and decorations.
struct Dice {
    uint32_t state;
    explicit Dice(uint32_t seed) : state(seed * 2654435761u + 0x9E3779B9u) {}
    float next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state & 0xFFFFFF) / static_cast<float>(0x1000000);
    }
    float range(float a, float b) { return a + (b - a) * next(); }
};

uint32_t hashName(std::string_view s) {
    uint32_t h = 2166136261u;
    for (char c : s)
        h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    return h;
}

Color mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// The sea floor's gentle dunes, a function of the field's own x with a period that divides the
// field width, so that every zone's floor meets its neighbour's at the shared edge.
float floorProfile(float x) {
    const float k = 2 * engine::kPi / 80.0f;
    return 0.2f + 0.18f * std::sin(k * 4 * x) + 0.1f * std::sin(k * 9 * x + 1.3f) +
           0.05f * std::sin(k * 23 * x + 0.4f);
}

// A strip of columns: for every column a top point and a bottom point. Rows of vertices from the top:
// a thin outline band just above the top (the object's darker outline tone), the rim at the top,
// `top` a little under it, `bottom` at the foot, and with `outlineBelow` another outline band under
// the foot (a roof seen from below).
struct Shade {
    Color outline, rim, top, bottom;
    float rimDepth = 0.3f;
    float outlineWidth = 0.08f;
    bool outlineBelow = false;
};

std::shared_ptr<engine::Mesh> columnMesh(int columns, const float* xs, const float* tops,
                                         const float* bottoms, const Shade& shade) {
    auto mesh = std::make_shared<engine::Mesh>();
    const int n = columns + 1;
    const int rows = shade.outlineBelow ? 5 : 4;
    for (int row = 0; row < rows; ++row)
        for (int c = 0; c < n; ++c) {
            const float t = tops[c], b = bottoms[c];
            float y = b;
            Color color = shade.bottom;
            switch (row) {
            case 0:
                y = t + shade.outlineWidth;
                color = shade.outline;
                break;
            case 1:
                y = t;
                color = shade.rim;
                break;
            case 2:
                y = std::max(b, t - shade.rimDepth);
                color = shade.top;
                break;
            case 4:
                y = b - shade.outlineWidth;
                color = shade.outline;
                break;
            default:
                break;
            }
            mesh->vertices.push_back({xs[c], y, 0});
            mesh->colors.push_back(color);
        }
    for (int row = 0; row + 1 < rows; ++row)
        for (int c = 0; c < columns; ++c) {
            const auto a = static_cast<uint16_t>(row * n + c), b = static_cast<uint16_t>(a + 1);
            const auto d = static_cast<uint16_t>(a + n), e = static_cast<uint16_t>(d + 1);
            mesh->indices.insert(mesh->indices.end(), {a, d, b, b, d, e});
        }
    return mesh;
}

Color darker(Color c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

// A rounded silhouette across [-1, 1]: flat in the middle, falling off steeply at the ends.
float roundedTop(float u, float power) {
    const float a = std::min(1.0f, std::fabs(u));
    return std::pow(std::max(0.0f, 1 - std::pow(a, power)), 1 / power);
}

engine::MeshRenderer& addMesh(engine::GameObject& owner, std::shared_ptr<engine::Mesh> mesh, int order) {
    auto& r = owner.addComponent<engine::MeshRenderer>();
    r.mesh = std::move(mesh);
    r.sortingOrder = order;
    return r;
}

engine::SpriteRenderer& addSprite(engine::GameObject& owner, const std::string& sprite, Vec2 size, int order,
                                  Vec2 pivot) {
    auto& r = owner.addComponent<engine::SpriteRenderer>();
    r.sprite = std::string(kArt) + sprite;
    r.size = size;
    r.pivot = pivot;
    r.sortingOrder = order;
    return r;
}

} // namespace

Zone zoneOf(std::string_view field) {
    if (field.find("Reef") != std::string_view::npos) return Zone::Reef;
    if (field.find("Kelp") != std::string_view::npos) return Zone::Kelp;
    if (field.find("Trench") != std::string_view::npos) return Zone::Trench;
    return Zone::Shallows;
}

const ZonePalette& paletteOf(Zone zone) {
    static const ZonePalette palettes[] = {
        // Shallows: warm sand and pale rock.
        {hex(0xFFF1C9), hex(0xF2D49B), hex(0xC9A46A), hex(0xEDE0BC), hex(0xC9B48A), hex(0x96825C),
         hex(0x7FE3F0)},
        // Reef: coral rock in peach and salmon.
        {hex(0xFFE0A8), hex(0xF5B971), hex(0xC8705F), hex(0xFFC7A8), hex(0xE58A7A), hex(0xA9545A),
         hex(0x5ED0E6)},
        // Kelp: dark mossy rock.
        {hex(0x9CC49A), hex(0x6E8C78), hex(0x33473D), hex(0x8DB39A), hex(0x4E6B5C), hex(0x2A3B33),
         hex(0x3FB8B0)},
        // Trench: cold basalt.
        {hex(0x7C8DBA), hex(0x46557A), hex(0x1A2236), hex(0x6A7BA8), hex(0x2F3A56), hex(0x161C2C),
         hex(0x2A6FA8)},
    };
    return palettes[static_cast<int>(zone)];
}

void buildGroundLook(std::string_view field, engine::GameObject& ground, GroundBox box, bool seaFloor,
                     int seed) {
    const ZonePalette& p = paletteOf(zoneOf(field));
    constexpr int kMaxColumns = 96;
    float xs[kMaxColumns + 1], tops[kMaxColumns + 1], bottoms[kMaxColumns + 1];
    Dice dice(hashName(field) + static_cast<uint32_t>(seed) * 7919u);
    if (seaFloor) {
        // The floor's top follows the dunes; below it the ground reaches well out of sight.
        const int columns = kMaxColumns;
        for (int c = 0; c <= columns; ++c) {
            const float x = -box.width / 2 + box.width * static_cast<float>(c) / columns;
            xs[c] = x;
            tops[c] = box.height / 2 + floorProfile(box.x + x);
            bottoms[c] = -box.height / 2 - 4;
        }
        addMesh(
            ground,
            columnMesh(columns, xs, tops, bottoms,
                       {darker(p.groundTop, 0.72f), p.groundRim, p.groundTop, p.groundBottom, 0.35f, 0.06f}),
            Order::kTerrain);
        return;
    }
    // A rock: a rounded hump a little wider than its box, with knobbly top; a roof that floats
    // above the floor is rounded below too and hangs a few drips.
    const bool roof = box.y - box.height / 2 > -11.5f + 1.0f;
    const int columns = std::clamp(static_cast<int>(box.width * 3), 12, kMaxColumns);
    const float half = box.width / 2 * 1.04f;
    const float phase = dice.range(0, 6.28f), phase2 = dice.range(0, 6.28f);
    for (int c = 0; c <= columns; ++c) {
        const float u = -1 + 2 * static_cast<float>(c) / columns;
        const float x = u * half;
        const float shape = roundedTop(u, roof ? 2.6f : 3.2f);
        const float knobs = 0.12f * std::sin(x * 1.7f + phase) + 0.07f * std::sin(x * 4.1f + phase2);
        xs[c] = x;
        tops[c] = box.height / 2 * (roof ? shape : 1) + (roof ? 0 : box.height * (shape - 1)) + knobs * shape;
        if (roof) {
            const float drip = std::max(0.0f, std::sin(x * 2.3f + phase)) * 0.35f;
            bottoms[c] = -(box.height / 2 + drip) * shape;
        } else {
            bottoms[c] = -box.height / 2 - 0.6f;
        }
        if (tops[c] < bottoms[c]) tops[c] = bottoms[c];
    }
    const Shade shade{darker(p.rockBottom, 0.7f), p.rockRim, p.rockTop, p.rockBottom, 0.3f, 0.08f, roof};
    addMesh(ground, columnMesh(columns, xs, tops, bottoms, shade), Order::kTerrain + 1);
}

void buildFieldDecor(std::string_view field, engine::GameObject& root, const GroundBox* rocks, int rockCount,
                     float floorTop, float width) {
    const Zone zone = zoneOf(field);
    Dice dice(hashName(field));
    engine::GameObject& decor = engine::GameObject::create("Decor", &root.transform());

    // What grows where, per zone: sprite, size, and how it sways.
    struct Plant {
        const char* sprite;
        Vec2 size;
        float sway;   // degrees
        bool glow;    // drawn additively, unlit
        bool onRocks; // also grows on rock tops
    };
    static const Plant shallows[] = {{"Terrain/SeaGrass", {1.1f, 1.3f}, 7, false, true},
                                     {"Terrain/SeaGrassTall", {1.0f, 2.0f}, 6, false, false},
                                     {"Terrain/Shell", {0.55f, 0.45f}, 0, false, false},
                                     {"Terrain/Starfish", {0.6f, 0.6f}, 0, false, true}};
    static const Plant reef[] = {{"Terrain/CoralBranch", {1.4f, 1.6f}, 2, false, true},
                                 {"Terrain/CoralFan", {1.5f, 1.5f}, 4, false, true},
                                 {"Terrain/Anemone", {0.9f, 0.9f}, 8, false, true},
                                 {"Terrain/SeaGrass", {1.0f, 1.2f}, 7, false, false}};
    // The kelp zone is a forest: the tall frond comes up twice as often as anything else.
    static const Plant kelp[] = {{"Terrain/Kelp", {1.7f, 5.2f}, 5, false, false},
                                 {"Terrain/KelpShort", {1.3f, 2.6f}, 6, false, true},
                                 {"Terrain/SeaGrass", {1.0f, 1.2f}, 7, false, true},
                                 {"Terrain/Kelp", {1.7f, 5.2f}, 4, false, false}};
    static const Plant trench[] = {{"Terrain/TubeWorms", {1.0f, 1.3f}, 3, false, true},
                                   {"Terrain/Lantern", {0.7f, 1.8f}, 5, false, true},
                                   {"Terrain/GlowCoral", {1.1f, 1.2f}, 2, false, true}};
    const Plant* plants = shallows;
    int plantCount = 4;
    float spacing = 3.2f;
    switch (zone) {
    case Zone::Shallows:
        break;
    case Zone::Reef:
        plants = reef;
        spacing = 2.4f;
        break;
    case Zone::Kelp:
        plants = kelp;
        plantCount = 4;
        spacing = 2.2f;
        break;
    case Zone::Trench:
        plants = trench;
        plantCount = 3;
        spacing = 3.4f;
        break;
    }

    int made = 0;
    auto plant = [&](const Plant& p, float x, float y, bool back) -> engine::GameObject& {
        // Short names stay inside the string itself: a field rebuild makes dozens of these.
        engine::GameObject& o = engine::GameObject::create("Plant", &decor.transform());
        const float scale = dice.range(0.75f, 1.2f);
        o.transform().setLocalPosition({x, y - 0.12f, 0});
        auto& s =
            addSprite(o, p.sprite, p.size * scale, back ? Order::kDecorBack : Order::kDecorFront, {0.5f, 0});
        s.flipX = dice.next() < 0.5f;
        if (back) s.color = {0.72f, 0.8f, 0.85f, 1};
        if (p.glow) {
            s.blend = engine::BlendMode::Additive;
            s.lit = false;
        }
        if (p.sway > 0) {
            auto& sway = o.addComponent<engine::Oscillator>();
            sway.period = dice.range(2.4f, 3.6f);
            sway.phase = dice.next();
            sway.angle = p.sway;
            sway.overtone = 0.3f;
        }
        ++made;
        return o;
    };

    // Along the floor, leaving the odd gap.
    for (float x = -width / 2 + dice.range(0.5f, 2); x < width / 2 - 0.5f;
         x += spacing * dice.range(0.6f, 1.4f)) {
        if (dice.next() < 0.18f) continue;
        const Plant& p = plants[static_cast<int>(dice.next() * static_cast<float>(plantCount)) % plantCount];
        plant(p, x, floorTop + floorProfile(x), dice.next() < 0.3f);
    }
    // On top of the rocks that stand on the floor.
    for (int i = 0; i < rockCount; ++i) {
        const GroundBox& r = rocks[i];
        if (r.y - r.height / 2 > floorTop + 1) continue;
        const int count = std::max(1, static_cast<int>(r.width / 3.5f));
        for (int k = 0; k < count; ++k) {
            const Plant* p =
                &plants[static_cast<int>(dice.next() * static_cast<float>(plantCount)) % plantCount];
            for (int tries = 0; tries < plantCount && !p->onRocks; ++tries)
                p = &plants[(p - plants + 1) % plantCount];
            if (!p->onRocks) break;
            const float x =
                r.x + r.width * (static_cast<float>(k) + dice.range(0.25f, 0.75f)) / count - r.width / 2;
            plant(*p, x, r.y + r.height / 2, false);
        }
    }

    // Cave roofs: fronds hang from their undersides (upside down, swaying the same).
    for (int i = 0; i < rockCount; ++i) {
        const GroundBox& r = rocks[i];
        if (r.y - r.height / 2 <= floorTop + 1) continue;
        const int count = std::max(2, static_cast<int>(r.width / 3.0f));
        for (int k = 0; k < count; ++k) {
            const Plant& p = zone == Zone::Kelp     ? kelp[1]
                             : zone == Zone::Trench ? trench[1]
                             : zone == Zone::Reef   ? reef[2]
                                                    : shallows[0];
            const float x = r.x + r.width * 0.8f * (static_cast<float>(k) + dice.range(0.3f, 0.7f)) / count -
                            r.width * 0.4f;
            engine::GameObject& o = plant(p, x, r.y - r.height / 2 + 0.35f, false);
            o.transform().setLocalEulerAngles({0, 0, 180});
        }
    }

    // The trench glows: plankton drifting in the dark water, pulsing softly.
    if (zone == Zone::Trench || zone == Zone::Kelp) {
        const int motes = zone == Zone::Trench ? 14 : 6;
        for (int i = 0; i < motes; ++i) {
            engine::GameObject& o = engine::GameObject::create("Plankton", &decor.transform());
            o.transform().setLocalPosition(
                {dice.range(-width / 2, width / 2), dice.range(floorTop + 1, -1.5f), 0});
            auto& s = addSprite(o, "Terrain/GlowPlankton", Vec2{0.9f, 0.9f} * dice.range(0.6f, 1.3f),
                                Order::kDecorFront + 2, {0.5f, 0.5f});
            s.blend = engine::BlendMode::Additive;
            s.lit = false;
            s.fogged = false;
            auto& drift = o.addComponent<engine::Oscillator>();
            drift.period = dice.range(4, 7);
            drift.phase = dice.next();
            drift.move = {dice.range(-0.4f, 0.4f), dice.range(0.3f, 0.6f), 0};
            auto& pulse = o.addComponent<engine::ColorPulse>();
            pulse.setTarget(&s);
            pulse.period = dice.range(1.8f, 3.2f);
            pulse.phase = dice.next();
            pulse.from = {0.6f, 0.95f, 1, 0.25f};
            pulse.to = {0.8f, 1, 1, 0.9f};
        }
    }
    (void)made;
}

void buildWaterLook(std::string_view field, engine::GameObject& water, float width) {
    const Color top = paletteOf(zoneOf(field)).waterTop;
    engine::GameObject& band = engine::GameObject::create("Waves", &water.transform());
    auto& waves = band.addComponent<WaveBand>();
    waves.build(width, 0.6f, 200, mix(top, Color::white(), 0.8f), {top.r, top.g, top.b, 0.45f},
                {top.r, top.g, top.b, 0});
    auto& r = band.addComponent<engine::MeshRenderer>();
    r.mesh = waves.mesh();
    r.sortingOrder = Order::kWater;
    r.lit = false;
}

} // namespace tidalo::content::art
