/*
 * Draws integers and floats from one generator created on first use, so all draws advance the same
 * sequence and setSeed restarts it for every caller.
 */
#include "core/data/random.h"

#include <random>

namespace varnik {
namespace {
std::mt19937& generator() {
    static std::mt19937 g{std::random_device{}()};
    return g;
}
} // namespace

void Random::setSeed(uint32_t seed) {
    generator().seed(seed);
}

int32_t Random::range(int32_t minInclusive, int32_t maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // The distribution includes both ends, hence the minus one: range(0, 3) gives 0, 1 or 2.
    std::uniform_int_distribution<int64_t> d(minInclusive, int64_t(maxExclusive) - 1);
    return static_cast<int32_t>(d(generator()));
}

float Random::value() {
    // 24 random bits over [0, 2^24] so that both ends can come out.
    std::uniform_int_distribution<uint32_t> d(0, 1u << 24);
    return static_cast<float>(d(generator())) / static_cast<float>(1u << 24);
}

float Random::range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * value();
}

} // namespace varnik
