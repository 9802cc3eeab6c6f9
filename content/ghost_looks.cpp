/*
 * Builds the picture of a ghost as an object without a parent, which the caller has to place. A
 * known fish gets the normal fish look, then has its sprites recoloured and pushed back; without a
 * name, a ring with a sparkle stands in.
 */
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
// Pale sea-glass, so the ghost reads as a memory and not a second player.
constexpr engine::Color kGhostTint{0.8f, 0.95f, 1.0f, 0.42f};
// Nearly twice as opaque as the ghost's tint (0.8 against 0.42), since the marker is only two
// small sprites.
constexpr engine::Color kMarkerTint{0.85f, 0.97f, 1.0f, 0.8f};
// Behind the player's fish, in front of the field's objects.
constexpr int kBehindFish = -12;
} // namespace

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
    // Has to follow buildFishLook, because sprites added after this collection would keep their
    // normal colour and order.
    model.getComponentsInChildren<engine::SpriteRenderer>(parts, true);
    for (engine::SpriteRenderer* part : parts) {
        // The tint replaces a part's own colour, while the order is shifted: parts one step apart
        // stay one step apart, so the fish keeps its internal layering.
        part->color = kGhostTint;
        part->sortingOrder += kBehindFish;
    }
    return root;
}

} // namespace tidalo::content
