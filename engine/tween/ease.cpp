/*
 * Maps a progress from 0 to 1 to an eased fraction, without any shared state. evaluateEase()
 * clamps the input, answers both ends exactly and then picks the formula; most in-out curves come
 * from inOut() wrapped around an in-curve. Back and elastic curves go outside 0 to 1 on the way,
 * so callers must accept such values.
 */
#include "engine/tween/ease.h"

#include <algorithm>
#include <cmath>

#include "engine/math.h"

namespace engine {

namespace {

// Sets how far the back curves overshoot: InBack dips to about -0.1.
constexpr float kBack = 1.70158f;
// The larger factor dips to about -0.2, which the halving in inOut() brings back to about -0.1.
constexpr float kBackInOut = kBack * 1.525f;
// Multiplied by 10 * t, this gives one oscillation per 0.3 of progress; kElasticInOut with 20 * t
// gives one per 0.225.
constexpr float kElastic = 2 * kPi / 3;
constexpr float kElasticInOut = 2 * kPi / 4.5f;

// Four parabolas that meet at height 1, with low points at 0.75, 0.9375 and 0.984375 after the
// first. Subtracting an offset centres t on the current low point: 0.5 becomes about -0.045 and
// yields 0.765625.
float outBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// In-out from an in-curve: the first half runs it forwards, the second mirrored.
template <class F> float inOut(float t, F in) {
    // With a cubic, 0.25 gives 0.125 / 2 = 0.0625 and 0.75 gives 0.9375. The halves join at 0.5
    // only if `in` returns 1 for 1.
    return t < 0.5f ? in(2 * t) / 2 : 1 - in(2 - 2 * t) / 2;
}

} // namespace

float evaluateEase(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    // The ends are answered here because some formulas miss them: OutExpo at 1 would give about
    // 0.999.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    auto power = [](float p) { return [p](float x) { return std::pow(x, p); }; };
    auto expo = [](float x) { return x <= 0 ? 0.0f : std::pow(2.0f, 10 * x - 10); };
    auto circ = [](float x) { return 1 - std::sqrt(1 - x * x); };
    auto sine = [](float x) { return 1 - std::cos(x * kPi / 2); };
    // The in-curve is the out-curve turned around in both time and value.
    auto bounce = [](float x) { return 1 - outBounce(1 - x); };
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::InSine:
        return sine(t);
    case Ease::OutSine:
        return std::sin(t * kPi / 2);
    case Ease::InOutSine:
        return -(std::cos(kPi * t) - 1) / 2;
    case Ease::InQuad:
        return t * t;
    case Ease::OutQuad:
        return 1 - (1 - t) * (1 - t);
    case Ease::InOutQuad:
        return inOut(t, power(2));
    case Ease::InCubic:
        return t * t * t;
    case Ease::OutCubic:
        return 1 - std::pow(1 - t, 3.0f);
    case Ease::InOutCubic:
        return inOut(t, power(3));
    case Ease::InQuart:
        return std::pow(t, 4.0f);
    case Ease::OutQuart:
        return 1 - std::pow(1 - t, 4.0f);
    case Ease::InOutQuart:
        return inOut(t, power(4));
    case Ease::InQuint:
        return std::pow(t, 5.0f);
    case Ease::OutQuint:
        return 1 - std::pow(1 - t, 5.0f);
    case Ease::InOutQuint:
        return inOut(t, power(5));
    case Ease::InExpo:
        return expo(t);
    case Ease::OutExpo:
        return 1 - std::pow(2.0f, -10 * t);
    case Ease::InOutExpo:
        return inOut(t, expo);
    case Ease::InCirc:
        return circ(t);
    case Ease::OutCirc:
        return std::sqrt(1 - (t - 1) * (t - 1));
    case Ease::InOutCirc:
        return inOut(t, circ);
    case Ease::InBack:
        return (kBack + 1) * t * t * t - kBack * t * t;
    case Ease::OutBack: {
        const float u = t - 1;
        return 1 + (kBack + 1) * u * u * u + kBack * u * u;
    }
    case Ease::InOutBack:
        return inOut(t, [](float x) { return (kBackInOut + 1) * x * x * x - kBackInOut * x * x; });
    case Ease::InElastic:
        // The 10.75 shift puts the sine at -1 when t is 1, so the curve arrives at 1 on a peak.
        return -std::pow(2.0f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * kElastic);
    case Ease::OutElastic:
        return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * kElastic) + 1;
    case Ease::InOutElastic:
        // Written out because its oscillation differs from InElastic's. Both branches meet at 0.5:
        // there the sine is -1 and the power 1, giving 0.5 from either side.
        return t < 0.5f
                   ? -(std::pow(2.0f, 20 * t - 10) * std::sin((20 * t - 11.125f) * kElasticInOut)) / 2
                   : (std::pow(2.0f, -20 * t + 10) * std::sin((20 * t - 11.125f) * kElasticInOut)) / 2 + 1;
    case Ease::InBounce:
        return bounce(t);
    case Ease::OutBounce:
        return outBounce(t);
    case Ease::InOutBounce:
        return inOut(t, bounce);
    }
    // A value outside the enumerators falls back to linear.
    return t;
}

} // namespace engine
