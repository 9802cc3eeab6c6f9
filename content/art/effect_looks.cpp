/*
 * Dresses the visuals of pooled world effects, choosing by pool name. buildEffectLook resets the
 * visual's scale, retunes its particle emitter if it has one, then hangs sprite children under it.
 * Their motion comes from components added beside the sprites: SpriteBurst swells and fades,
 * Oscillator wobbles and spins, AuraFit sizes an aura to the fish, while PoisonTint and
 * DeathMoment work from the fish's own sprites. A name that matches no branch gets no children.
 */
#include <string>
#include <vector>

#include "content/art/art.h"
#include "content/art/look_behaviours.h"
#include "engine/animation/oscillator.h"
#include "engine/object.h"
#include "engine/particles/particle_emitter.h"
#include "engine/render/renderers.h"
#include "game/world/pool/e_pool.h"

namespace tidalo::content::art {

namespace {

using engine::Vec2;
using engine::Vec3;

// Additive sprites are also taken out of the lighting; for the others the caller clears `lit`
// itself where needed.
engine::SpriteRenderer& addSprite(engine::GameObject& owner, const char* sprite, Vec2 size, int order,
                                  bool additive, Vec2 pivot = {0.5f, 0.5f}) {
    auto& r = owner.addComponent<engine::SpriteRenderer>();
    r.sprite = std::string(kArt) + sprite;
    r.size = size;
    r.pivot = pivot;
    r.sortingOrder = order;
    if (additive) {
        r.blend = engine::BlendMode::Additive;
        r.lit = false;
    }
    return r;
}

engine::GameObject& part(engine::GameObject& parent, const char* name, Vec3 at = {}) {
    engine::GameObject& c = engine::GameObject::create(name, &parent.transform());
    c.transform().setLocalPosition(at);
    return c;
}

// setTarget reads the sprite's size and colour as the base of the burst, so both must be set on
// `s` before this call. The alphas may still be changed afterwards, as advance reads them anew.
SpriteBurst& burst(engine::GameObject& o, engine::SpriteRenderer& s, float duration, float from, float to,
                   bool loop = false, float offset = 0) {
    auto& b = o.addComponent<SpriteBurst>();
    b.setTarget(&s);
    b.duration = duration;
    b.fromScale = from;
    b.toScale = to;
    b.loop = loop;
    b.offset = offset;
    return b;
}

// How the burst of an effect's particles looks: dot size, speed, life time, and whether it glows.
struct Dots {
    std::string_view effect;
    float size, speed, lifetime;
    bool additive;
};

constexpr Dots kDots[] = {
    {ePool::WaterSplashEffect, 0.16f, 2.6f, 0.5f, false},
    {ePool::GemGetEffect, 0.2f, 2.2f, 0.4f, true},
    {ePool::PoisonEffect, 0.2f, 0.7f, 1.1f, false},
    {ePool::PickupShieldEffect, 0.22f, 2.4f, 0.5f, true},
    {ePool::ReviveEffect, 0.28f, 2.6f, 0.7f, true},
    {ePool::DeathEffect, 0.3f, 3.0f, 0.7f, false},
};

} // namespace

void buildEffectLook(std::string_view effect, engine::GameObject& visual, float duration) {
    // Sizes below are in world units: the visual keeps unit scale.
    visual.transform().setLocalScale(Vec3::one());
    // SpriteBurst jumps straight to its end state on a zero duration, so zero or less becomes one
    // second.
    const float life = duration > 0 ? duration : 1.0f;
    if (auto* emitter = visual.getComponent<engine::ParticleEmitter>())
        for (const Dots& d : kDots)
            if (d.effect == effect) {
                emitter->startSize = d.size;
                emitter->startSpeed = d.speed;
                emitter->lifetime = d.lifetime;
                emitter->additive = d.additive;
                emitter->sortingOrder = Order::kEffect + 1;
            }
    if (effect == ePool::WaterSplashEffect) {
        engine::GameObject& crown = part(visual, "Crown");
        // The low pivot lets the crown grow upwards instead of around its middle; the burst takes
        // its width from 1.3 × 0.4 = 0.52 to 1.3 × 1.1 = 1.43.
        auto& s = addSprite(crown, "Effects/Splash", {1.3f, 0.8f}, Order::kEffect, false, {0.5f, 0.1f});
        s.lit = false;
        burst(crown, s, life * 0.9f, 0.4f, 1.1f);
    } else if (effect == ePool::GemGetEffect) {
        engine::GameObject& star = part(visual, "Sparkle");
        auto& s = addSprite(star, "Effects/Sparkle", {1.2f, 1.2f}, Order::kEffect, true);
        burst(star, s, life, 0.3f, 1.3f);
    } else if (effect == ePool::ShieldEffect) {
        engine::GameObject& bubble = part(visual, "Bubble");
        bubble.addComponent<AuraFit>().setTarget(
            &addSprite(bubble, "Effects/ShieldBubble", {2.2f, 2.2f}, Order::kAura, false), 1.45f);
        auto& wobble = bubble.addComponent<engine::Oscillator>();
        wobble.period = 0.9f;
        wobble.scale = {0.05f, -0.04f, 0};
    } else if (effect == ePool::PickupShieldEffect) {
        engine::GameObject& ring = part(visual, "Ring");
        auto& s = addSprite(ring, "Effects/Ring", {2.4f, 2.4f}, Order::kAura + 1, true);
        burst(ring, s, life, 0.5f, 1.5f);
    } else if (effect == ePool::InvincibilityEffect) {
        engine::GameObject& glow = part(visual, "Glow");
        // Order 18 puts the glow behind the fish's parts, which start at 20. It also keeps it out
        // of the range 20 to 29 by which PoisonTint and DeathMoment pick the fish's own sprites.
        glow.addComponent<AuraFit>().setTarget(
            &addSprite(glow, "Effects/GoldGlow", {2.8f, 2.8f}, Order::kFish - 2, true), 1.9f);
        auto& pulse = glow.addComponent<engine::Oscillator>();
        pulse.period = 0.6f;
        pulse.scale = {0.08f, 0.08f, 0};
        engine::GameObject& sparkles = part(visual, "Sparkles");
        addSprite(sparkles, "Effects/Sparkles", {2.4f, 2.4f}, Order::kAura, true);
        auto& spin = sparkles.addComponent<engine::Oscillator>();
        spin.period = 3.0f;
        spin.angle = 90;
    } else if (effect == ePool::PoisonEffect) {
        engine::GameObject& tint = part(visual, "Tint");
        tint.addComponent<PoisonTint>();
        engine::GameObject& bubbles = part(visual, "Bubbles", {0, 0.3f, 0});
        auto& s = addSprite(bubbles, "Effects/PoisonBubbles", {1.2f, 1.2f}, Order::kAura, false, {0.5f, 0});
        // Loops on its own 1.2 s cycle instead of `life`, so the bubbles keep rising while the
        // effect is shown.
        auto& rise = burst(bubbles, s, 1.2f, 0.7f, 1.2f, true);
        rise.startAlpha = 0.95f;
    } else if (effect == ePool::PickupMagnetEffect) {
        // Rings closing in on the fish, one after the other.
        for (int i = 0; i < 2; ++i) {
            engine::GameObject& ring = part(visual, i == 0 ? "RingA" : "RingB");
            auto& s = addSprite(ring, "Effects/MagnetRing", {4.4f, 4.4f}, Order::kAura - 1, true);
            // The ring shrinks from 4.4 to 1.32 wide while its alpha rises from 0 to 0.85. The
            // second ring's offset of 0.6 is half the 1.2 s cycle, so the two take turns.
            auto& pull = burst(ring, s, 1.2f, 1.0f, 0.3f, true, 0.6f * static_cast<float>(i));
            pull.startAlpha = 0.0f;
            pull.endAlpha = 0.85f;
        }
    } else if (effect == ePool::ReviveEffect) {
        engine::GameObject& glow = part(visual, "Glow");
        auto& s = addSprite(glow, "Effects/GoldGlow", {3.0f, 3.0f}, Order::kEffect, true);
        burst(glow, s, life, 0.4f, 1.6f);
    } else if (effect == ePool::DeathEffect) {
        // The puff swells behind the hit fish's figure; the figure's parts are filled in when the
        // effect starts.
        engine::GameObject& puff = part(visual, "Puff");
        auto& s = addSprite(puff, "Effects/HitPuff", {2.6f, 2.6f}, Order::kFish - 4, false);
        s.lit = false;
        std::vector<engine::SpriteRenderer*> figure;
        // Hidden renderers made up front give DeathMoment ready pieces to copy the fish's sprites
        // into; parts beyond kMaxParts are not shown.
        for (int i = 0; i < DeathMoment::kMaxParts; ++i) {
            engine::GameObject& piece = part(visual, "FigurePart");
            auto& r = piece.addComponent<engine::SpriteRenderer>();
            r.visible = false;
            figure.push_back(&r);
        }
        // Comes after `s` has its full size, which setParts keeps as the base of the puff's
        // growth. The emitter may be null.
        visual.addComponent<DeathMoment>().setParts(&s, visual.getComponent<engine::ParticleEmitter>(),
                                                    std::move(figure));
    }
}

} // namespace tidalo::content::art
