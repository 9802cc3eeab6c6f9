#include "content/ghost_looks.h"

#include <string>
#include <vector>

#include "content/art/art.h"
#include "engine/animation/skeleton_animation.h"
#include "engine/object.h"
#include "engine/render/renderers.h"
#include "game/player/player_enums.h"

namespace tidalo::content {

namespace {
constexpr engine::Color kMarkerTint{0.85f, 0.97f, 1.0f, 0.8f};
// Behind the player's fish, in front of the field's objects.
constexpr int kBehindFish = -12;
// The rim sits behind every part of the ghost, so the joints between its parts show no seams.
constexpr int kRimBehind = -6;
} // namespace

void dressAsGhost(engine::SpriteRenderer& part) {
    part.color = kGhostTint;
    part.lit = false;
    part.sortingOrder += kBehindFish;
    // The rim: the same art, larger by a fixed margin all round and centred on the part, darkened
    // to one violet tone by the tint. It hangs on the part, so the swim cycle bends it along.
    engine::GameObject& rim = engine::GameObject::create("GhostRim", &part.transform());
    rim.transform().setLocalPosition(
        {(0.5f - part.pivot.x) * part.size.x, (0.5f - part.pivot.y) * part.size.y, 0.01f});
    auto& r = rim.addComponent<engine::SpriteRenderer>();
    r.sprite = part.sprite;
    r.size = {part.size.x + 2 * kGhostRimWidth, part.size.y + 2 * kGhostRimWidth};
    r.pivot = {0.5f, 0.5f};
    r.flipX = part.flipX;
    r.color = kGhostRimTint;
    r.lit = false;
    r.sortingOrder = art::Order::kFish + kBehindFish + kRimBehind;
}

engine::GameObject& makeGhostLook(std::string_view fish) {
    if (fish.empty()) {
        engine::GameObject& marker = engine::GameObject::create("GhostMarker");
        engine::GameObject& ring = engine::GameObject::create("Ring", &marker.transform());
        auto& r = ring.addComponent<engine::SpriteRenderer>();
        r.sprite = std::string(art::kArt) + "Effects/Ring";
        r.size = {1.6f, 1.6f};
        r.color = kMarkerTint;
        r.sortingOrder = art::Order::kEffect;
        engine::GameObject& spark = engine::GameObject::create("Spark", &marker.transform());
        auto& s = spark.addComponent<engine::SpriteRenderer>();
        s.sprite = std::string(art::kArt) + "Effects/Sparkle";
        s.size = {0.8f, 0.8f};
        s.color = kMarkerTint;
        s.sortingOrder = art::Order::kEffect + 1;
        return marker;
    }
    engine::GameObject& root = engine::GameObject::create("Ghost");
    engine::GameObject& model = engine::GameObject::create("Model", &root.transform());
    auto& figure = model.addComponent<engine::SkeletonAnimation>(std::string(fish));
    figure.animationName = ePlayerAni::Move;
    art::buildFishLook(fish, model, figure);
    std::vector<engine::SpriteRenderer*> parts;
    model.getComponentsInChildren<engine::SpriteRenderer>(parts, true);
    for (engine::SpriteRenderer* part : parts)
        dressAsGhost(*part);
    return root;
}

} // namespace tidalo::content
