#pragma once

#include <cstdint>
#include <optional>
#include <random>

namespace tidalo {

// The process-wide generator for game decisions: seeded on first use with the low
// 32 bits of the current local time in 100-nanosecond ticks (since 0001-01-01) plus 1, unless a
// seed was set (the app passes --seed N through setSeed). Main thread only.
class SystemRandom {
public:
    // An integer in [min, max); min when the range is empty.
    static int32_t range(int32_t min, int32_t max);
    // Both bounds times 1000000, truncated to integers, an integer drawn in [min, max) and
    // divided by 1000000.
    static float range(float min, float max);
    // An integer from min to max, both included (range(min, max + 1)).
    static int32_t rangeInclusive(int32_t min, int32_t max);

    // Restarts the generator from `seed` (used as given, without the +1 of the default seed).
    static void setSeed(uint32_t seed);
    // Forgets the generator; the next draw seeds it from the clock again.
    static void reset();
    // The seed that a first use would take now.
    static uint32_t clockSeed();

private:
    static std::mt19937& generator();
    static inline std::optional<std::mt19937> s_generator;
};

// Seeds every random source of game decisions from one number (the app's --seed N): SystemRandom
// and the engine-random stand-in used by getRandId and ProbabilityHelper.
void seedGameRandom(uint32_t seed);

} // namespace tidalo
