/*
 * Turns the running shakes into one camera offset per rig move. shake copies a preset's values
 * into one of a few fixed slots; displacement ages the slots, drops the expired ones and sums what
 * sample gives for the rest. sample blends hashed values from noise, which keeps no generator
 * state, so besides the preset's values the motion depends only on seed, serial and elapsed time.
 */
#include "engine/camera/shake_extension.h"

#include <cmath>
#include <string>

#include "engine/log.h"

namespace engine {

namespace {

uint64_t mix(uint64_t x) {
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

// The slope is 0 at t = 0 and at t = 1, so the motion passes from one knot to the next without a
// kink.
float smoothStep(float t) {
    return t * t * (3 - 2 * t);
}

} // namespace

ShakeExtension::ShakeExtension() {
    addPreset({"SmallExplosion", {0.25f, 0.25f}, 0.35f, 25, 1.5f});
    addPreset({"BigExplosion", {0.7f, 0.7f}, 0.8f, 20, 1.5f});
    addPreset({"Hit", {0.15f, 0.05f}, 0.15f, 30, 1});
    addPreset({"Rumble", {0.05f, 0.15f}, 1.5f, 12, 0.5f});
}

void ShakeExtension::addPreset(ShakePreset preset) {
    for (ShakePreset& existing : m_presets) {
        if (existing.name == preset.name) {
            existing = std::move(preset);
            return;
        }
    }
    m_presets.push_back(std::move(preset));
}

const ShakePreset* ShakeExtension::findPreset(std::string_view name) const {
    for (const ShakePreset& preset : m_presets)
        if (preset.name == name) return &preset;
    return nullptr;
}

void ShakeExtension::shake(std::string_view presetName) {
    if (const ShakePreset* preset = findPreset(presetName)) {
        shake(*preset);
        return;
    }
    Log::warning("ShakeExtension: no shake preset named '" + std::string(presetName) + "'");
}

void ShakeExtension::shake(const ShakePreset& preset) {
    // Written as a negation so that NaN is refused too; sample divides by the duration.
    if (!(preset.duration > 0)) return;
    ActiveShake active;
    active.strength = preset.strength;
    active.duration = preset.duration;
    active.frequency = std::max(0.0f, preset.frequency);
    // A negative decay would make the shake grow towards its end.
    active.decay = std::max(0.0f, preset.decay);
    active.serial = m_nextSerial++;
    if (m_activeCount < kMaxActiveShakes) {
        m_active[m_activeCount++] = active;
        return;
    }
    // Full: the oldest shake has the least left to give.
    size_t oldest = 0;
    for (size_t i = 1; i < m_activeCount; ++i)
        if (m_active[i].serial < m_active[oldest].serial) oldest = i;
    m_active[oldest] = active;
}

void ShakeExtension::setSeed(uint64_t seed) {
    m_seed = seed;
    m_nextSerial = 0;
}

float ShakeExtension::noise(uint64_t serial, int64_t knot, uint64_t axis) const {
    // Every shake starts from rest.
    if (knot <= 0) return 0;
    // serial * 2 + axis keeps the axes apart: shake 3 hashes 6 for x and 7 for y.
    const uint64_t h = mix(m_seed ^ mix(serial * 2 + axis) ^ mix(static_cast<uint64_t>(knot) << 1));
    // The top 24 bits fit a float exactly; 0 maps to -1 and 2^23 to 0, so results lie in [-1, 1).
    return static_cast<float>(h >> 40) / static_cast<float>(1ull << 23) - 1.0f;
}

Vec2 ShakeExtension::sample(const ShakeExtension::ActiveShake& active) const {
    // At 0.5 s and frequency 25 the phase is 12.5, halfway between knots 12 and 13.
    const float phase = active.elapsed * active.frequency;
    const float knotFloor = std::floor(phase);
    const auto knot = static_cast<int64_t>(knotFloor);
    const float blend = smoothStep(phase - knotFloor);
    auto axis = [&](uint64_t a) {
        const float from = noise(active.serial, knot, a), to = noise(active.serial, knot + 1, a);
        return from + (to - from) * blend;
    };
    const float strength = std::pow(1 - active.elapsed / active.duration, active.decay);
    return {axis(0) * active.strength.x * strength, axis(1) * active.strength.y * strength};
}

Vec2 ShakeExtension::displacement(float deltaTime) {
    Vec2 total;
    for (size_t i = 0; i < m_activeCount;) {
        ActiveShake& active = m_active[i];
        active.elapsed += deltaTime;
        if (active.elapsed >= active.duration) {
            // The last shake moves into this slot and i stays put, because the moved one has not
            // been aged yet.
            active = m_active[--m_activeCount];
            continue;
        }
        total = total + sample(active);
        ++i;
    }
    return total;
}

} // namespace engine
