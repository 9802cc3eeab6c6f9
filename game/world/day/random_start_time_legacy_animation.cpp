/*
 * Gives each enabled clip of a playing animation its own random phase, all drawn from one
 * generator with a fixed starting seed.
 */
#include "game/world/day/random_start_time_legacy_animation.h"

#include <random>

namespace tidalo {

namespace {
std::minstd_rand& generator() {
    static std::minstd_rand g(0x5eed1u);
    return g;
}
} // namespace

void RandomStartTimeLegacyAnimation::seed(uint32_t value) {
    // Seeds 0 and 1 therefore give the same sequence.
    generator().seed(value == 0 ? 1u : value);
}

float RandomStartTimeLegacyAnimation::random01() {
    std::minstd_rand& g = generator();
    // Inclusive of both ends: the draw is a whole number from [min, max] scaled onto [0, 1].
    const auto span = static_cast<double>(std::minstd_rand::max() - std::minstd_rand::min());
    // Subtracting the minimum first makes the smallest draw exactly 0 and the largest exactly 1.
    return static_cast<float>(static_cast<double>(g() - std::minstd_rand::min()) / span);
}

void RandomStartTimeLegacyAnimation::awake() {
    m_animation = gameObject().getComponent<engine::KeyframeAnimation>();
}

void RandomStartTimeLegacyAnimation::onEnable() {
    engine::KeyframeAnimation* animation = m_animation.get();
    // An animation that is missing or not playing keeps its times.
    if (!animation || !animation->isPlaying()) return;
    for (engine::AnimationState& state : animation->states())
        if (state.enabled()) state.setNormalizedTime(random01());
    animation->sample();
}

} // namespace tidalo
