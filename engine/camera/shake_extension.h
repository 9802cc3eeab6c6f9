#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/camera/camera_rig_extension.h"

namespace engine {

// A named shake: the largest displacement per axis, how long it lasts, how many direction changes
// per second, and how sharply it dies out (the remaining strength is (1 - t / duration) ^ decay).
struct ShakePreset {
    std::string name;
    Vec2 strength;
    float duration = 0;
    float frequency = 0;
    float decay = 1;
};

// Shakes the rendered camera (never the rig's own position) by presets looked up by name. The
// motion is a smooth random walk drawn from the seed, so a run with the same seed and the same time
// steps shakes the same way. Several shakes add up; a new one beyond capacity replaces the oldest.
class ShakeExtension : public CameraRigExtension {
public:
    static constexpr size_t kMaxActiveShakes = 4;

    ShakeExtension();

    // Adds `preset`, replacing one of the same name.
    void addPreset(ShakePreset preset);
    const ShakePreset* findPreset(std::string_view name) const;
    const std::vector<ShakePreset>& presets() const { return m_presets; }

    // Starts the preset named `presetName`; unknown names are logged and ignored.
    void shake(std::string_view presetName);
    void shake(const ShakePreset& preset);
    void stopShaking() { m_activeCount = 0; }
    bool isShaking() const { return m_activeCount > 0; }

    void setSeed(uint64_t seed);
    uint64_t seed() const { return m_seed; }

    Vec2 displacement(float deltaTime) override;

private:
    struct ActiveShake {
        Vec2 strength;
        float duration = 0;
        float frequency = 0;
        float decay = 1;
        float elapsed = 0;
        uint64_t serial = 0;
    };

    float noise(uint64_t serial, int64_t knot, uint64_t axis) const;
    Vec2 sample(const ActiveShake& active) const;

    std::vector<ShakePreset> m_presets;
    std::array<ActiveShake, kMaxActiveShakes> m_active{};
    size_t m_activeCount = 0;
    uint64_t m_seed = 0x5eed;
    uint64_t m_nextSerial = 0;
};

} // namespace engine
