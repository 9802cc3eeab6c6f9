/*
 * Assembles the visible part of pickups and hazards as small object trees. The builders share
 * three helpers: one makes a child node, one puts a sprite on it, and one sets it rocking with a
 * phase drawn from a single static sequence. Art and motion mostly go on a child named Look, so
 * the rocking does not touch the model's own transform. Where a behaviour drives the sprites it is
 * given pointers to them, so the sprites are added first.
 */
#include <string>

#include "content/art/art.h"
#include "content/art/look_behaviours.h"
#include "engine/animation/oscillator.h"
#include "engine/object.h"
#include "engine/render/renderers.h"
#include "game/data/tables/enums.h"
#include "game/world/objects/obstacle_object.h"

namespace tidalo::content::art {

namespace {

using engine::Vec2;
using engine::Vec3;

// Pooled objects are built one after another: a running count spreads their sway phases so that a
// row of gems does not bob in lockstep.
float nextPhase() {
    // The state is shared by all callers, so a phase depends on how many were drawn before it. The
    // multiplication wraps at 32 bits, and the middle bits are used because the low bits of such a
    // generator repeat quickly. Results stay in [0, 1): the first call gives 0, the second 988 /
    // 1024, about 0.965.
    static unsigned counter = 0;
    counter = counter * 1103515245u + 12345u;
    return static_cast<float>((counter >> 16) & 1023u) / 1024.0f;
}

// The sprite name is a path below kArt. The renderer is returned so that callers can still set
// flipX, blend or lit on it.
engine::SpriteRenderer& addSprite(engine::GameObject& owner, const char* sprite, Vec2 size, int order,
                                  Vec2 pivot = {0.5f, 0.5f}) {
    auto& r = owner.addComponent<engine::SpriteRenderer>();
    r.sprite = std::string(kArt) + sprite;
    r.size = size;
    r.pivot = pivot;
    r.sortingOrder = order;
    return r;
}

engine::GameObject& child(engine::GameObject& parent, const char* name, Vec3 at = {}) {
    engine::GameObject& c = engine::GameObject::create(name, &parent.transform());
    c.transform().setLocalPosition(at);
    return c;
}

engine::Oscillator& sway(engine::GameObject& o, float period, float angle, Vec3 move = {}, Vec3 scale = {}) {
    auto& s = o.addComponent<engine::Oscillator>();
    s.period = period;
    s.phase = nextPhase();
    s.angle = angle;
    s.move = move;
    s.scale = scale;
    return s;
}

} // namespace

void buildItemLook(eItem item, engine::GameObject& model) {
    // Created before the switch, so an item without a case would still get an empty Look.
    engine::GameObject& look = child(model, "Look");
    switch (item) {
    case eItem::Gem:
        addSprite(look, "Items/Gem", {0.8f, 0.8f}, Order::kObject + 2);
        sway(look, 1.6f, 0, {0, 0.07f, 0}, {0.06f, 0.06f, 0});
        break;
    case eItem::GemMany:
        addSprite(look, "Items/GemMany", {1.45f, 1.45f}, Order::kObject + 2);
        sway(look, 1.8f, 5, {0, 0.08f, 0});
        break;
    case eItem::Coin:
        // A coin turning on its axis: its width breathes between edge-on and full face.
        addSprite(look, "Items/Coin", {1.0f, 1.0f}, Order::kObject + 2);
        // The resting width and the swing below add up to full face: 0.72 + 0.28 = 1. Raising
        // either one alone would stretch the coin wider than its art.
        look.transform().setLocalScale({0.72f, 1, 1});
        sway(look, 1.2f, 0, {0, 0.06f, 0}, {0.28f, 0, 0});
        break;
    case eItem::Shield:
        addSprite(look, "Items/Shield", {1.25f, 1.25f}, Order::kObject + 2);
        sway(look, 2.0f, 0, {0, 0.08f, 0}, {0.05f, 0.05f, 0});
        break;
    case eItem::Rocket:
        addSprite(look, "Items/Rocket", {1.45f, 0.83f}, Order::kObject + 2);
        sway(look, 0.9f, 4, {0, 0.06f, 0});
        break;
    }
}

void buildBlowFishLook(engine::GameObject& model, engine::SkeletonAnimation& figure) {
    // It faces left, towards the oncoming fish.
    engine::GameObject& look = child(model, "Look");
    auto& rest = addSprite(look, "Hazards/BlowFish", {1.75f, 1.46f}, Order::kObject + 4);
    rest.flipX = true;
    // Both states sit on the same object and share its sway. The puffed art is about 1.5 times as
    // wide (2.7 against 1.75) and has the higher order.
    auto& puffed = addSprite(look, "Hazards/BlowFishPuffed", {2.7f, 2.7f}, Order::kObject + 5);
    puffed.flipX = true;
    sway(look, 1.4f, 4);
    look.addComponent<BlowFishPuff>().setParts(&figure, &rest, &puffed);
}

void buildSpineLook(engine::GameObject& model) {
    // It flies along its own right axis, which is the way the needle points.
    addSprite(model, "Hazards/Spine", {0.62f, 0.25f}, Order::kObject + 6);
}

void buildMarlinLook(engine::GameObject& model) {
    engine::GameObject& look = child(model, "Look");
    addSprite(look, "Hazards/Marlin", {2.9f, 1.03f}, Order::kObject + 4).flipX = true;
    sway(look, 0.5f, 2.5f);
    // The streaks hang on the model, not on Look, so they do not rock with the body. Centred at
    // 1.9 and 2.2 wide, they start at x = 0.8, inside the body's edge at 1.45; their lower order
    // tucks that overlap behind the marlin.
    engine::GameObject& trail = child(model, "Streaks", {1.9f, 0, 0});
    auto& streaks = addSprite(trail, "Hazards/MarlinStreaks", {2.2f, 1.0f}, Order::kObject + 3);
    streaks.flipX = true;
    // Looked up once, while building, so the drifter has to be in place before this runs.
    auto* drifter = model.getComponentInParent<ObstacleDrifter>();
    trail.addComponent<ChargeStreaks>().setParts(drifter, &streaks);
}

void buildCrowLook(engine::GameObject& model) {
    engine::GameObject& look = child(model, "Look");
    addSprite(look, "Hazards/Crow", {1.3f, 0.8f}, Order::kObject + 4).flipX = true;
    sway(look, 0.7f, 0, {0, 0.1f, 0});
    // The wing hinges at the shoulder and beats; mirrored with the body, its hinge mirrors too.
    engine::GameObject& wing = child(look, "Wing", {0.12f, 0.06f, 0});
    // The pivot is measured from the left edge of the flipped art: 1 - 70 / 90 is about 0.22, or
    // 0.2 units into the 0.9 wide wing.
    addSprite(wing, "Hazards/CrowWing", {0.9f, 0.6f}, Order::kObject + 5, {1 - 70.0f / 90, 6.0f / 60}).flipX =
        true;
    auto& flap = sway(wing, 0.42f, 28);
    // Replaces the phase that sway drew, so the wingbeat starts at the same point on every crow
    // while the body's bobbing stays spread out.
    flap.phase = 0;
}

void buildMineLook(engine::GameObject& model) {
    engine::GameObject& look = child(model, "Look");
    addSprite(look, "Hazards/Mine", {1.55f, 1.55f}, Order::kObject + 4);
    sway(look, 3.0f, 6, {0, 0.06f, 0});
    engine::GameObject& lamp = child(look, "Light", {0, 0.155f, 0});
    auto& light = addSprite(lamp, "Hazards/MineLight", {0.62f, 0.62f}, Order::kObject + 5);
    light.blend = engine::BlendMode::Additive;
    light.lit = false;
    auto& blink = lamp.addComponent<engine::ColorPulse>();
    blink.setTarget(&light);
    blink.shape = engine::ColorPulse::Shape::Blink;
    blink.period = 0.9f;
    // The share of the period given to one side of the blink: 0.35 of 0.9 is about 0.32.
    blink.duty = 0.35f;
    blink.phase = nextPhase();
    blink.from = {0.5f, 0.1f, 0.1f, 0.25f};
    blink.to = {1, 0.35f, 0.3f, 1};
}

void buildGuardLook(engine::GameObject& model) {
    // It stands on the sea floor: the bottom of the art is the top of the floor.
    engine::GameObject& look = child(model, "Look", {0, -1.65f, 0});
    // With the pivot at the foot, the stretching in y grows upwards and the base stays planted.
    // The art spans -1.65 to 1.19 around the model's origin.
    addSprite(look, "Hazards/Guard", {2.6f, 2.84f}, Order::kObject + 3, {0.5f, 0});
    sway(look, 2.4f, 0, {}, {0, 0.025f, 0});
}

void buildSeaUrchinLook(engine::GameObject& model) {
    engine::GameObject& look = child(model, "Look");
    addSprite(look, "Hazards/SeaUrchin", {1.5f, 1.5f}, Order::kObject + 3);
    sway(look, 2.2f, 3, {}, {0.04f, 0.04f, 0});
}

} // namespace tidalo::content::art
