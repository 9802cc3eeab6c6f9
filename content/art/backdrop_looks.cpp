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

// A ridge line across a block: it starts and ends at the same height so that blocks of a strip
// join without a step, and rises in between by the block's own bumps.
float ridge(float u, int index, float base, float rise) {
    const float envelope = std::sin(engine::kPi * u);
    const float i = static_cast<float>(index);
    return base + rise * envelope *
                      (0.55f + 0.3f * std::sin(u * 9.0f + i * 2.1f) + 0.15f * std::sin(u * 23.0f + i * 1.3f));
}

// How far a block's shoulders reach past its own width, and how far they fall: where the next block
// of the strip stands, a shoulder lies under it; where none does, the ridge rounds off and fades
// into the water instead of ending in a straight cut.
constexpr float kShoulder = 1.6f;
constexpr float kShoulderFall = 1.4f;

std::shared_ptr<engine::Mesh> ridgeMesh(int index, float width, float base, float rise, float bottom,
                                        Color top, Color foot) {
    constexpr int kColumns = 48;
    constexpr int kShoulderColumns = 6;
    auto mesh = std::make_shared<engine::Mesh>();
    auto column = [&](float x, float y, float alpha) {
        mesh->vertices.push_back({x, y, 0});
        mesh->colors.push_back({top.r, top.g, top.b, top.a * alpha});
        mesh->vertices.push_back({x, bottom, 0});
        mesh->colors.push_back({foot.r, foot.g, foot.b, foot.a * alpha});
    };
    // Left shoulder (outer end first), the block, the right shoulder.
    for (int c = kShoulderColumns; c > 0; --c) {
        const float t = static_cast<float>(c) / kShoulderColumns;
        column(-width / 2 - kShoulder * t, base - kShoulderFall * (1 - std::cos(t * engine::kPi / 2)),
               engine::clamp01(2 * (1 - t)));
    }
    for (int c = 0; c <= kColumns; ++c) {
        const float u = static_cast<float>(c) / kColumns;
        column(-width / 2 + width * u, ridge(u, index, base, rise), 1);
    }
    for (int c = 1; c <= kShoulderColumns; ++c) {
        const float t = static_cast<float>(c) / kShoulderColumns;
        column(width / 2 + kShoulder * t, base - kShoulderFall * (1 - std::cos(t * engine::kPi / 2)),
               engine::clamp01(2 * (1 - t)));
    }
    const int quads = static_cast<int>(mesh->vertices.size() / 2) - 1;
    for (int c = 0; c < quads; ++c) {
        const auto a = static_cast<uint16_t>(c * 2);
        mesh->indices.insert(mesh->indices.end(),
                             {a, static_cast<uint16_t>(a + 1), static_cast<uint16_t>(a + 2),
                              static_cast<uint16_t>(a + 2), static_cast<uint16_t>(a + 1),
                              static_cast<uint16_t>(a + 3)});
    }
    return mesh;
}

} // namespace

void buildParallaxLook(std::string_view strip, int index, engine::GameObject& block, float width,
                       float height) {
    const bool far = strip.find("Far") != std::string_view::npos;
    engine::GameObject& look = engine::GameObject::create("Look", &block.transform());
    // Far ridges are pale and hazy; the near strip is a little darker and carries silhouettes of
    // plants. Neither is darker than the water it stands in.
    const Color top = far ? hex(0x6CB8D2) : hex(0x55A5B8);
    const Color foot = far ? hex(0x3F8FB4) : hex(0x347F94);
    auto& r = look.addComponent<engine::MeshRenderer>();
    // Every block starts and ends at the same height, whatever its own height, so that the blocks
    // of a strip join without a step.
    r.mesh = ridgeMesh(index, width + 0.2f, -2.0f, height * (far ? 1.1f : 0.75f), -height - 14, top, foot);
    r.sortingOrder = -100;
    auto& fade = look.addComponent<BackdropFade>();
    fade.add(&r);
    if (far) return;

    // Silhouettes along the near ridge: kelp, coral fans and arches, tinted into the haze.
    static const char* kShapes[] = {"Backdrop/KelpSilhouette", "Backdrop/CoralSilhouette",
                                    "Backdrop/ArchSilhouette"};
    static const Vec2 kSizes[] = {{2.2f, 6.5f}, {3.6f, 3.0f}, {6.0f, 4.0f}};
    const int count = 5;
    for (int i = 0; i < count; ++i) {
        const float u =
            (static_cast<float>(i) + 0.5f + 0.3f * std::sin(static_cast<float>(index * 7 + i))) / count;
        const int shape = (index + i * 2) % 3;
        engine::GameObject& o = engine::GameObject::create("Silhouette", &look.transform());
        o.transform().setLocalPosition(
            {-width / 2 + width * u, ridge(u, index, -2.0f, height * 0.75f) - 0.3f, 0.5f});
        auto& s = o.addComponent<engine::SpriteRenderer>();
        s.sprite = std::string(kArt) + kShapes[shape];
        s.size = kSizes[shape];
        s.pivot = {0.5f, 0};
        s.color = hex(0x4894A8);
        s.sortingOrder = -101;
        fade.add(&s);
        if (shape == 0) {
            auto& sway = o.addComponent<engine::Oscillator>();
            sway.period = 4.5f + static_cast<float>(i);
            sway.phase = u;
            sway.angle = 3;
        }
    }
}

} // namespace tidalo::content::art
