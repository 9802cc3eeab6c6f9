#include "content/pools.h"

#include <string>

#include "content/art/art.h"
#include "engine/particles/particle_emitter.h"
#include "engine/resources.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/world/pool/common_effect.h"
#include "game/world/pool/ui_trigger_text_effect.h"

namespace tidalo::content {

namespace {

// The visual part of a world effect: a particle burst or a coloured marker.
struct EffectLook {
    const char* name;
    float duration; // seconds; negative: lives until its owner gives it back
    bool particles;
    engine::Color color;
    float emissionRate = 0;
    float size = 1;
};

// Durations of the one-shot bursts match their emission. The status-effect auras (negative) stay
// as long as the status they show and are given back by it; the shield aura is timed because a
// zero-length shield (the shield ability) leaves its visuals to end by themselves, and its time
// covers the longest shield (1.5 s, half again with the buff-time ability).
const EffectLook kWorldEffects[] = {
    {ePool::DeathEffect, 1.5f, true, {1.0f, 0.35f, 0.25f, 1}, 60, 1.2f},
    {ePool::GemGetEffect, 0.5f, true, {0.4f, 1.0f, 0.9f, 1}, 40, 0.6f},
    {ePool::WaterSplashEffect, 0.8f, true, {0.75f, 0.9f, 1.0f, 1}, 50, 1.0f},
    {ePool::ShieldEffect, 2.5f, false, {0.45f, 0.7f, 1.0f, 0.5f}, 0, 1.6f},
    {ePool::InvincibilityEffect, -1, false, {1.0f, 0.95f, 0.4f, 0.5f}, 0, 1.8f},
    {ePool::PoisonEffect, -1, true, {0.55f, 0.9f, 0.3f, 1}, 12, 1.0f},
    {ePool::PickupMagnetEffect, -1, false, {0.9f, 0.4f, 0.9f, 0.35f}, 0, 3.0f},
    {ePool::PickupShieldEffect, 0.6f, true, {0.45f, 0.7f, 1.0f, 1}, 30, 1.2f},
    {ePool::ReviveEffect, 1.2f, true, {1.0f, 1.0f, 0.8f, 1}, 45, 1.5f},
};

struct TextLook {
    const char* name;
    engine::Color color;
    int fontSize;
};

const TextLook kTextEffects[] = {
    {ePool::UITriggerTextEffect, engine::Color::white(), 44},
    {ePool::UITriggerDontMoveTextEffect, {1.0f, 0.85f, 0.5f, 1}, 40},
    {ePool::UITriggerGoldBonusTextEffect, {1.0f, 0.82f, 0.2f, 1}, 48},
};

engine::GameObject& buildWorldEffect(const EffectLook& look, engine::Transform* parent) {
    engine::GameObject& root = engine::GameObject::create(look.name, parent);
    engine::GameObject& visual = engine::GameObject::create("Effect", &root.transform());
    if (look.particles) {
        auto& emitter = visual.addComponent<engine::ParticleEmitter>();
        emitter.emissionRate = look.emissionRate;
        emitter.shapeScale = engine::Vec3::one() * look.size;
        emitter.duration = look.duration > 0 ? look.duration : 1.0f;
        emitter.loop = look.duration < 0;
        emitter.startColor = look.color;
    }
    visual.transform().setLocalScale(engine::Vec3::one() * look.size);
    art::buildEffectLook(look.name, visual, look.duration);
    auto& effect = root.addComponent<CommonEffect>();
    effect.setEffect(&visual);
    effect.setDuration(look.duration);
    return root;
}

engine::GameObject& buildTextEffect(const TextLook& look, engine::Transform* parent) {
    engine::GameObject& root = engine::GameObject::create(look.name, parent, true);
    engine::GameObject& container = engine::GameObject::create("Container", &root.transform(), true);
    auto& group = container.addComponent<engine::CanvasGroup>();
    group.setInteractable(false);
    group.setBlocksRaycasts(false);
    engine::GameObject& label = engine::GameObject::create("Text", &container.transform(), true);
    auto& text = label.addComponent<engine::Text>();
    text.color = look.color;
    text.fontSize = look.fontSize;
    label.rectTransform()->setSizeDelta({600, 80});
    auto& effect = root.addComponent<UITriggerTextEffect>();
    effect.setParts(&text, container.rectTransform(), &group);
    return root;
}

} // namespace

void addGamePools(const std::vector<GamePoolManager::Pool>& pools) {
    auto& list = GamePoolManager::configuredPools();
    for (const GamePoolManager::Pool& pool : pools) {
        bool replaced = false;
        for (GamePoolManager::Pool& listed : list)
            if (listed.resPath == pool.resPath) {
                listed = pool;
                replaced = true;
            }
        if (!replaced) list.push_back(pool);
    }
    // A manager already made (a later registration) learns the entries too.
    if (GamePoolManager::isInstantiated()) GamePoolManager::instance()->setGamePools(list);
}

void registerPools() {
    std::vector<GamePoolManager::Pool> pools;
    for (const EffectLook& look : kWorldEffects) {
        const std::string path = std::string(kEffectFolder) + look.name;
        engine::Resources::registerTemplate(path, [look](engine::Transform* parent) -> engine::GameObject& {
            return buildWorldEffect(look, parent);
        });
        // Bursts come several at a time (gems, splashes); the auras one per status.
        const bool burst = look.duration >= 0;
        pools.push_back({path, burst ? 4 : 1, burst ? 16 : 4, false});
    }
    for (const TextLook& look : kTextEffects) {
        const std::string path = std::string(kUiEffectFolder) + look.name;
        engine::Resources::registerTemplate(path, [look](engine::Transform* parent) -> engine::GameObject& {
            return buildTextEffect(look, parent);
        });
        pools.push_back({path, 2, 8, true});
    }
    addGamePools(pools);
}

} // namespace tidalo::content
