#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/handle.h"
#include "game/player/status_effect.h"
#include "game/world/pool/game_base_pool.h"

namespace tidalo {

class Player;

struct PlayerStatusEffectCreateData : StatusEffectCreateData {
    Player* player = nullptr;
};

// What each effect does to the fish, and the pooled visuals it attaches to it.
class PlayerStatusEffect : public StatusEffect {
public:
    PlayerStatusEffect();
    using StatusEffect::Dispose;

    // Carried buffs last longer on a fish with BuffTimeUp.
    void initialize(StatusEffectController& controller, const StatusEffectCreateData& createData) override;
    void begin() override;
    void update() override;
    void end() override;
    void Dispose(bool disposing) override;

    Player* player() const { return m_player.get(); }
    int attachedCount() const { return static_cast<int>(m_effects.size()); }
    GameBasePool* attached(int index) const { return m_effects[static_cast<size_t>(index)].get(); }

private:
    // Takes an object from the named pool, places it on the fish and keeps it with the effect.
    void attach(const char* poolName);

    std::vector<engine::Ref<GameBasePool>> m_effects;
    engine::Ref<Player> m_player;
};

class PlayerStatusEffectController : public StatusEffectController {
public:
    // One effect of each kind, made with the fish: a kind's first hit in play makes nothing.
    PlayerStatusEffectController();

protected:
    // Only a PlayerStatusEffectCreateData makes an effect.
    StatusEffect* create(const StatusEffectCreateData& createData) override;

private:
    std::array<std::unique_ptr<PlayerStatusEffect>, kKindCount> m_store;
};

} // namespace tidalo
