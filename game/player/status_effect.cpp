/*
 * Runs timed effects, with one slot per kind. apply obtains a kept object, initializes it and
 * fills the slot if the effect is still live after its begin. Each update counts the live ones
 * down; an expired effect goes through end to Dispose, whose callback empties the slot again.
 * Slots hold plain pointers, while the objects themselves stay in a store for reuse.
 */
#include "game/player/status_effect.h"

#include "core/console.h"
#include "engine/engine.h"

namespace tidalo {

void StatusEffect::setup(StatusEffectController& controller, const StatusEffectCreateData& createData,
                         float duration) {
    m_controller = &controller;
    m_effect = createData.effect;
    m_duration = duration;
    m_remainTime = duration;
    m_managedDisposeCallback = createData.managedDisposeCallback;
    // Set before begin() runs, so an effect can already dispose itself there.
    m_live = true;
}

void StatusEffect::initialize(StatusEffectController& controller, const StatusEffectCreateData& createData) {
    setup(controller, createData, createData.duration);
    begin();
}

void StatusEffect::updateTime() {
    if (m_remainTime > 0) {
        m_remainTime -= static_cast<float>(engine::Engine::current().time().deltaTime());
        update();
    }
    // update() may have disposed the effect, hence the second look at the live flag.
    if (m_live && m_remainTime <= 0) end();
}

void StatusEffect::Dispose(bool disposing) {
    if (!m_live) return;
    // Cleared before the callback, so a Dispose called from within it returns at once.
    m_live = false;
    if (disposing && m_managedDisposeCallback) m_managedDisposeCallback(m_effect);
}

// Index 0 is None and counts as invalid, which leaves 1 to 7 for kKindCount of 8. Callers index
// their arrays without a further check.
int StatusEffectController::indexOf(eStatusEffect effect) {
    const int i = static_cast<int>(effect);
    return i > 0 && i < kKindCount ? i : -1;
}

StatusEffect* StatusEffectController::find(eStatusEffect effect) const {
    const int i = indexOf(effect);
    return i < 0 ? nullptr : m_statusEffects[static_cast<size_t>(i)];
}

int StatusEffectController::count() const {
    int n = 0;
    for (StatusEffect* e : m_statusEffects)
        n += e ? 1 : 0;
    return n;
}

StatusEffect* StatusEffectController::create(const StatusEffectCreateData& createData) {
    const int i = indexOf(createData.effect);
    if (i < 0) return nullptr;
    auto& kept = m_store[static_cast<size_t>(i)];
    if (!kept) kept = std::make_unique<StatusEffect>();
    return kept.get();
}

void StatusEffectController::apply(StatusEffectCreateData* createData) {
    if (!createData || createData->effect == eStatusEffect::None) return;
    const int i = indexOf(createData->effect);
    if (i < 0) {
        varnik::Console::warning("StatusEffectController: unknown effect {0}",
                                 static_cast<int>(createData->effect));
        return;
    }
    // The running effect keeps its remaining time. Going on would initialize the very object that
    // is in use.
    if (m_statusEffects[static_cast<size_t>(i)]) return;
    StatusEffect* effect = create(*createData);
    // Has to be set before initialize, where setup copies it into the effect. It captures this
    // controller, which must therefore still exist when the effect is disposed.
    createData->managedDisposeCallback = [this](eStatusEffect kind) { disposeCallback(kind); };
    if (!effect) return;
    effect->initialize(*this, *createData);
    // An effect that ended itself inside its begin is not kept.
    if (effect->isLive()) m_statusEffects[static_cast<size_t>(i)] = effect;
}

void StatusEffectController::remove(eStatusEffect effect) {
    if (StatusEffect* e = find(effect)) e->Dispose();
}

// Each Dispose empties its slot through the callback during the loop; the array has a fixed size,
// so the iteration is not disturbed.
void StatusEffectController::reset() {
    for (StatusEffect* e : m_statusEffects)
        if (e) e->Dispose();
}

void StatusEffectController::update() {
    // From a copy, so an effect may end, remove another or reset the controller during the pass.
    m_updateCount = 0;
    // The copy holds kinds, not pointers. Each is looked up again below, so an effect removed
    // earlier in the pass is skipped.
    for (int i = 0; i < kKindCount; ++i)
        if (m_statusEffects[static_cast<size_t>(i)])
            m_updateList[static_cast<size_t>(m_updateCount++)] = static_cast<eStatusEffect>(i);
    for (int k = 0; k < m_updateCount; ++k)
        if (StatusEffect* e = find(m_updateList[static_cast<size_t>(k)])) e->updateTime();
    m_updateCount = 0;
}

void StatusEffectController::disposeCallback(eStatusEffect effect) {
    const int i = indexOf(effect);
    // Frees the slot only; the object stays in the store for the next apply.
    if (i >= 0) m_statusEffects[static_cast<size_t>(i)] = nullptr;
}

} // namespace tidalo
