/*
 * Stores keys sorted by time and looks values up by finding the pair of keys around a position.
 * Colours are mixed linearly between that pair; curve values go through a cubic whose slopes also
 * depend on the keys beyond it. Sorting happens on insertion, and the binary searches rely on it.
 */
#include "game/world/day/gradient.h"

#include <algorithm>
#include <cmath>

namespace tidalo {

engine::Color mixColor(engine::Color a, engine::Color b, float t) {
    t = engine::clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

ColorGradient::ColorGradient(std::initializer_list<Key> keys) {
    for (const Key& k : keys)
        addKey(k.time, k.color);
}

void ColorGradient::addKey(float time, engine::Color color) {
    auto at = std::upper_bound(m_keys.begin(), m_keys.end(), time,
                               [](float t, const Key& k) { return t < k.time; });
    m_keys.insert(at, Key{time, color});
}

engine::Color ColorGradient::evaluate(float time) const {
    if (m_keys.empty()) return engine::Color::white();
    if (!(time > m_keys.front().time)) return m_keys.front().color; // also NaN
    if (time >= m_keys.back().time) return m_keys.back().color;
    // The two checks above guarantee a key on each side. With two keys at 0.5, a position of
    // exactly 0.5 takes the later one as `a`, so equal times make a hard step.
    auto next = std::upper_bound(m_keys.begin(), m_keys.end(), time,
                                 [](float t, const Key& k) { return t < k.time; });
    const Key& b = *next;
    const Key& a = *(next - 1);
    const float span = b.time - a.time;
    return span > 0 ? mixColor(a.color, b.color, (time - a.time) / span) : b.color;
}

Curve::Curve(std::initializer_list<Key> keys) {
    for (const Key& k : keys)
        addKey(k.time, k.value);
}

void Curve::addKey(float time, float value) {
    auto at = std::upper_bound(m_keys.begin(), m_keys.end(), time,
                               [](float t, const Key& k) { return t < k.time; });
    m_keys.insert(at, Key{time, value});
}

// Neighbours at an equal time count as slope 0 on that side, which makes the key flat. With left 1
// and right 9 the mean is 5, but the cap of 3 applies.
float Curve::slope(size_t i) const {
    if (i == 0 || i + 1 >= m_keys.size()) return 0;
    const Key& a = m_keys[i - 1];
    const Key& b = m_keys[i + 1];
    const Key& k = m_keys[i];
    const float left = k.time > a.time ? (k.value - a.value) / (k.time - a.time) : 0;
    const float right = b.time > k.time ? (b.value - k.value) / (b.time - k.time) : 0;
    // A key that is a peak or a valley stays flat, so the curve never overshoots its keys.
    if (left * right <= 0) return 0;
    // Capped as in monotone cubic interpolation, so a rising run of keys never dips between them.
    const float cap = 3.0f * std::min(std::abs(left), std::abs(right));
    return std::clamp(0.5f * (left + right), -cap, cap);
}

float Curve::evaluate(float time) const {
    if (m_keys.empty()) return 0;
    if (!(time > m_keys.front().time)) return m_keys.front().value;
    if (time >= m_keys.back().time) return m_keys.back().value;
    auto next = std::upper_bound(m_keys.begin(), m_keys.end(), time,
                                 [](float t, const Key& k) { return t < k.time; });
    const size_t ib = static_cast<size_t>(next - m_keys.begin());
    const size_t ia = ib - 1;
    const Key& a = m_keys[ia];
    const Key& b = m_keys[ib];
    const float span = b.time - a.time;
    if (span <= 0) return b.value;
    const float s = (time - a.time) / span;
    const float s2 = s * s, s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    // Slopes are per unit of time while s runs from 0 to 1, hence the factor span. Keys (0, 0) and
    // (1, 10) alone have flat ends: at 0.25, h01 is 0.15625 and the result 1.5625.
    return h00 * a.value + h10 * span * slope(ia) + h01 * b.value + h11 * span * slope(ib);
}

} // namespace tidalo
