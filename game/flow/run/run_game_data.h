#pragma once

#include <functional>
#include <optional>
#include <vector>

namespace tidalo {

// Kinds of achievement track.
enum class eAchieve : int { DistanceAchieved = 0, GemAchieved = 1, ScoreAchieved = 2 };

// The design and user data the run controller reads: the achievement-track rows and the ability
// of the equipped fish. The lookups are installed by the side that owns the tables and records,
// so the run stays free of their formats; none installed reads as no rows and no ability.
struct RunGameData {
    struct AchieveTrack {
        int id = 0;
        eAchieve achieveType = eAchieve::DistanceAchieved;
    };
    struct Ability {
        int abilityType = 0;
        float abilityValue = 0;
    };
    // Ability type whose value raises the result score.
    static constexpr int kResultCoinUp = 2;

    // Every achievement-track row, in table order.
    std::function<void(std::vector<AchieveTrack>&)> achieveTracks;
    // The ability row of the fish currently equipped in the player record, or none.
    std::function<std::optional<Ability>()> equippedAbility;

    static RunGameData& get() {
        static RunGameData data;
        return data;
    }
};

} // namespace tidalo
