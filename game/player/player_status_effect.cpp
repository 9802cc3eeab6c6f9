/*
 * Carries out the status effects on the fish: visuals, speed changes, and death by a hazard or by
 * poison. An effect object is filled by initialize, which calls begin at once; update then keeps
 * the gallop speed up, and end leads to Dispose, which undoes speed and visuals. The controller
 * creates its effect objects up front and hands them out again, so Dispose must leave nothing
 * behind for the next use.
 */
#include "game/player/player_status_effect.h"

#include "game/player/player.h"
#include "game/world/pool/e_pool.h"
#include "game/world/pool/game_pool_manager.h"

namespace tidalo {

namespace {
constexpr float kGallopSpeedFactor = 1.3f;
}

PlayerStatusEffect::PlayerStatusEffect() {
    // No effect attaches more than two visuals.
    m_effects.reserve(2);
}

// The cast relies on create having checked the data's type. BuffTimeUp lengthens only buffs with a
// positive duration: 10 seconds with an ability value of 0.2 become 12. setup must come before
// begin, which switches on effect().
void PlayerStatusEffect::initialize(StatusEffectController& controller,
                                    const StatusEffectCreateData& createData) {
    const auto& data = static_cast<const PlayerStatusEffectCreateData&>(createData);
    m_player = data.player;
    float duration = data.duration;
    Player* fish = m_player.get();
    if (duration > 0 && fish && fish->abilityType() == eAbility::BuffTimeUp &&
        data.category == eStatusEffectCategory::Buff)
        duration += duration * fish->abilityValue();
    setup(controller, createData, duration);
    begin();
}

// Without a fish, a pool manager or a pooled object, the effect simply runs without this visual.
// The reference is kept so that Dispose can hand the visual back.
void PlayerStatusEffect::attach(const char* poolName) {
    Player* fish = player();
    GamePoolManager* pools = GamePoolManager::instance();
    if (!fish || !pools) return;
    GameBasePool* object = pools->pop<GameBasePool>(poolName);
    if (!object) return;
    engine::Transform& t = object->transform();
    t.setPosition(fish->cachedTransform().position());
    t.setParent(&fish->cachedTransform(), true);
    m_effects.emplace_back(object);
}

void PlayerStatusEffect::begin() {
    Player* fish = player();
    if (!fish) return;
    switch (effect()) {
    case eStatusEffect::Shield:
        attach(ePool::ShieldEffect);
        attach(ePool::PickupShieldEffect);
        break;
    case eStatusEffect::InvincibilityGallop:
        attach(ePool::InvincibilityEffect);
        // With the default maximum of 13 this gives 16.9. update raises the maximum speed to
        // match; otherwise updateMove would pull m_curSpeed back down to 13.
        fish->setCurSpeed(kGallopSpeedFactor * fish->moveDefaultData().maxSpeed);
        break;
    case eStatusEffect::Death:
        // The cause is noted before the state changes, since entering Die resets the effects and
        // reports the death.
        fish->noteDeath(false);
        fish->setState(ePlayerState::Die);
        break;
    case eStatusEffect::Poison:
        attach(ePool::PoisonEffect);
        break;
    case eStatusEffect::RemovePoison:
        fish->removeStatusEffect(eStatusEffect::Poison);
        break;
    case eStatusEffect::Invincibility:
        attach(ePool::InvincibilityEffect);
        break;
    case eStatusEffect::GemAutoGet:
        attach(ePool::PickupMagnetEffect);
        break;
    case eStatusEffect::None:
        break;
    }
}

void PlayerStatusEffect::update() {
    if (effect() != eStatusEffect::InvincibilityGallop) return;
    if (Player* fish = player()) fish->setCurMaxSpeed(kGallopSpeedFactor * fish->moveDefaultData().maxSpeed);
}

// Poison does its harm here, when it runs out; a fish cured before then survives.
void PlayerStatusEffect::end() {
    if (effect() == eStatusEffect::Poison) {
        // The death resets every effect, this one included; the dispose below then does nothing.
        if (Player* fish = player()) {
            fish->noteDeath(true);
            fish->setState(ePlayerState::Die);
        }
    }
    Dispose(true);
}

// Returns at once if the effect is no longer live, so a repeated call does not reset the speeds
// again.
void PlayerStatusEffect::Dispose(bool disposing) {
    if (!isLive()) return;
    if (disposing) {
        Player* fish = player();
        if (effect() == eStatusEffect::InvincibilityGallop && fish) {
            fish->setCurMaxSpeed(fish->moveDefaultData().maxSpeed);
            fish->setCurSpeed(fish->moveDefaultData().maxSpeed);
        }
        // Visuals of a zero-length effect end by themselves.
        if (duration() > 0) {
            for (auto& ref : m_effects)
                if (GameBasePool* object = ref.get(); object && object->gameObject().activeSelf())
                    object->Dispose();
        }
        // The object is reused, so old references must not reach its next effect.
        m_effects.clear();
    }
    StatusEffect::Dispose(disposing);
}

PlayerStatusEffectController::PlayerStatusEffectController() {
    for (auto& kept : m_store)
        kept = std::make_unique<PlayerStatusEffect>();
}

// Returns the object kept for this effect, so nothing is allocated during a run. The result is
// null for data of another type or an effect without a slot.
StatusEffect* PlayerStatusEffectController::create(const StatusEffectCreateData& createData) {
    if (!dynamic_cast<const PlayerStatusEffectCreateData*>(&createData)) return nullptr;
    const int i = indexOf(createData.effect);
    if (i < 0) return nullptr;
    auto& kept = m_store[static_cast<size_t>(i)];
    return kept.get();
}

} // namespace tidalo
