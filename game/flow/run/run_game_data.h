#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "game/data/economy/economy_enums.h"

namespace tidalo {

// The design and user data the run controller reads: the achievement-track rows and the ability
// of the equipped fish. By default they come from the game tables and the player record; tests
// install fixture lookups and restore the defaults with `get() = {}`.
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
    std::function<void(std::vector<AchieveTrack>&)> achieveTracks = tableAchieveTracks;
    // The ability row of the fish currently equipped in the player record, or none.
    std::function<std::optional<Ability>()> equippedAbility = recordEquippedAbility;

    static void tableAchieveTracks(std::vector<AchieveTrack>& rows);
    static std::optional<Ability> recordEquippedAbility();

    static RunGameData& get() {
        static RunGameData data;
        return data;
    }
};

} // namespace tidalo
