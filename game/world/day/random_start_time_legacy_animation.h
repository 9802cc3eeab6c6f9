#pragma once

#include "engine/animation/keyframe_animation.h"
#include "engine/handle.h"
#include "engine/object.h"

namespace tidalo {

// Starts the playing clips of its object's key-frame animation at a random phase each time the
// object is enabled, so that a row of copies does not move in step.
class RandomStartTimeLegacyAnimation : public engine::Behaviour {
public:
    void awake() override;
    void onEnable() override;

    // The visual-jitter random source (not the game's): reseeded for reproducible runs.
    static void seed(uint32_t value);
    // A number drawn uniformly from [0, 1], both ends included.
    static float random01();

private:
    engine::Ref<engine::KeyframeAnimation> m_animation;
};

} // namespace tidalo
