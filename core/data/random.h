#pragma once

#include <cstdint>

namespace varnik {

// Stand-in for the engine's random source (its integer and float draws, used by the tables'
// random picks and the economy's draws) until the engine has one: one process-wide generator,
// seeded from the system unless `setSeed` is called (the app does so for --seed N). Main thread only.
class Random {
public:
    static void setSeed(uint32_t seed);
    // An integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int32_t range(int32_t minInclusive, int32_t maxExclusive);
    // A float in [minInclusive, maxInclusive].
    static float range(float minInclusive, float maxInclusive);
    // A float in [0, 1].
    static float value();
};

} // namespace varnik
