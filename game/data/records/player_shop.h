#pragma once

#include <cstdint>

namespace tidalo {

// Buying and upgrading a fish with coins, on the current user records.
struct PlayerShop {
    // A fish row not yet owned whose price the coin balance covers.
    static bool canBuy(int32_t playerId);
    // Spends the price and marks the fish owned; false when buying is not allowed.
    static bool buy(int32_t playerId);
    // An owned fish whose ability has a next level whose cost the coin balance covers.
    static bool canUpgrade(int32_t playerId);
    // Spends the next level's cost and moves the ability up; false when not allowed.
    static bool upgrade(int32_t playerId);
};

} // namespace tidalo
