/*
 * Draws integers and floats from one shared Mersenne Twister, which is created on the first draw
 * or by setSeed. The range functions turn their bounds into 64-bit integers and go through
 * drawInt64, so they share one rule for empty ranges. Equal seeds followed by the same order of
 * calls therefore repeat the same results.
 */
#include "game/data/economy/system_random.h"

#include <chrono>
#include <cmath>
#include <ctime>

#include "core/data/random.h"

namespace tidalo {
namespace {
// Ticks of 100 ns from 0001-01-01 to 1970-01-01.
constexpr int64_t kUnixEpochTicks = 621355968000000000LL;

int64_t localOffsetSeconds(std::time_t now) {
    std::tm local{};
    if (!localtime_r(&now, &local)) return 0;
    return local.tm_gmtoff;
}

int64_t scaled(float v) {
    // Six decimals survive: 0.5 becomes 500000. NaN and huge values are caught below because
    // converting them to int64_t would be undefined.
    const double d = std::trunc(static_cast<double>(v) * 1000000.0);
    if (!(d == d)) return 0; // NaN
    if (d > 9.0e18) return INT64_C(9000000000000000000);
    if (d < -9.0e18) return -INT64_C(9000000000000000000);
    return static_cast<int64_t>(d);
}

int64_t drawInt64(std::mt19937& g, int64_t min, int64_t max) {
    // The distribution requires its lower bound not to exceed its upper one. Returning here also
    // leaves the generator's state untouched.
    if (max <= min) return min;
    std::uniform_int_distribution<int64_t> d(min, max - 1);
    return d(g);
}
} // namespace

uint32_t SystemRandom::clockSeed() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const int64_t unixTicks = duration_cast<nanoseconds>(now.time_since_epoch()).count() / 100;
    const int64_t ticks =
        unixTicks + kUnixEpochTicks + localOffsetSeconds(system_clock::to_time_t(now)) * 10000000LL;
    // Unsigned arithmetic wraps, so low bits of 0xffffffff give seed 0.
    return static_cast<uint32_t>(static_cast<uint64_t>(ticks) & 0xffffffffu) + 1u;
}

std::mt19937& SystemRandom::generator() {
    if (!s_generator) s_generator.emplace(clockSeed());
    return *s_generator;
}

void SystemRandom::setSeed(uint32_t seed) {
    s_generator.emplace(seed);
}

void SystemRandom::reset() {
    s_generator.reset();
}

int32_t SystemRandom::range(int32_t min, int32_t max) {
    return static_cast<int32_t>(drawInt64(generator(), min, max));
}

int32_t SystemRandom::rangeInclusive(int32_t min, int32_t max) {
    // Widened before adding 1, so a max of INT32_MAX doesn't overflow. Bounds 1 and 6 draw from 1
    // up to but excluding 7.
    return static_cast<int32_t>(drawInt64(generator(), min, int64_t(max) + 1));
}

float SystemRandom::range(float min, float max) {
    const int64_t v = drawInt64(generator(), scaled(min), scaled(max));
    return static_cast<float>(static_cast<double>(v) / 1000000.0);
}

void seedGameRandom(uint32_t seed) {
    SystemRandom::setSeed(seed);
    varnik::Random::setSeed(seed);
}

} // namespace tidalo
