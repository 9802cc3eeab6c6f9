#pragma once

#include <array>
#include <functional>
#include <memory>

#include "game/data/tables/enums.h"

namespace tidalo {

class StatusEffectController;

// What an effect is made from; the controller fills in the dispose callback.
struct StatusEffectCreateData {
    virtual ~StatusEffectCreateData() = default;
    eStatusEffectCategory category = eStatusEffectCategory::None;
    eStatusEffect effect = eStatusEffect::None;
    float duration = 0;
    std::function<void(eStatusEffect)> managedDisposeCallback;
};

// A timed state owned by a controller. Effect objects are kept by their controller and reused,
// so applying one in play allocates nothing; an effect is live from initialize to its dispose.
class StatusEffect {
public:
    virtual ~StatusEffect() = default;

    virtual void Dispose() { Dispose(true); }
    // Stores the bookkeeping, then begin().
    virtual void initialize(StatusEffectController& controller, const StatusEffectCreateData& createData);
    virtual void begin() {}
    virtual void update() {}
    // Time is up: the base simply disposes.
    virtual void end() { Dispose(true); }
    // Tells the controller the effect is gone (once; later calls do nothing).
    virtual void Dispose(bool disposing);

    // Once per frame from the controller: counts down in scaled time, ends at zero.
    void updateTime();

    StatusEffectController* controller() const { return m_controller; }
    eStatusEffect effect() const { return m_effect; }
    float duration() const { return m_duration; }
    float remainTime() const { return m_remainTime; }
    bool isLive() const { return m_live; }

protected:
    // The shared part of initialize, with the duration a subclass may have lengthened.
    void setup(StatusEffectController& controller, const StatusEffectCreateData& createData, float duration);

private:
    StatusEffectController* m_controller = nullptr;
    eStatusEffect m_effect = eStatusEffect::None;
    float m_duration = 0;
    float m_remainTime = 0;
    bool m_live = false;
    std::function<void(eStatusEffect)> m_managedDisposeCallback;
};

// At most one live effect of each kind; counts them down every frame.
class StatusEffectController {
public:
    static constexpr int kKindCount = 8;

    virtual ~StatusEffectController() = default;

    // Ignored when missing, None or already live: an effect is never refreshed or stacked.
    void apply(StatusEffectCreateData* createData);
    void apply(StatusEffectCreateData& createData) { apply(&createData); }
    bool contain(eStatusEffect effect) const { return find(effect) != nullptr; }
    // Disposes a live effect without its end().
    void remove(eStatusEffect effect);
    void reset();
    void update();
    void disposeCallback(eStatusEffect effect);

    // The live effect of a kind, or none.
    StatusEffect* find(eStatusEffect effect) const;
    int count() const;

protected:
    // Makes (or hands out the kept object for) the effect; none to refuse the create data.
    virtual StatusEffect* create(const StatusEffectCreateData& createData);
    static int indexOf(eStatusEffect effect);

private:
    std::array<StatusEffect*, kKindCount> m_statusEffects{};
    std::array<eStatusEffect, kKindCount> m_updateList{};
    int m_updateCount = 0;
    std::array<std::unique_ptr<StatusEffect>, kKindCount> m_store;
};

} // namespace tidalo
