#pragma once

#include <vector>

#include "engine/animation/skeleton_animation.h"
#include "engine/handle.h"
#include "engine/object.h"
#include "engine/render/renderers.h"

namespace tidalo {

// Moves a school of backdrop fish along its path while the flock's animation plays on track 0:
// the school crosses from `from` to `to` over the animation's length, rising and sinking on a
// gentle wave, each fish wagging a little on its own; between plays the school is hidden.
class FlockSwim : public engine::Behaviour {
public:
    FlockSwim() { setLookOnly(true); }
    struct Member {
        engine::Ref<engine::Transform> transform;
        engine::Ref<engine::Renderer> renderer;
        engine::Vec3 offset;
        float phase = 0;
    };

    engine::Ref<engine::SkeletonAnimation> skeleton;
    engine::Ref<engine::Transform> school;
    engine::Vec3 from, to;
    float waveHeight = 0.6f;
    float wagHeight = 0.12f;
    std::vector<Member> members;

    // Where along its path the school is, in [0, 1], or a negative number between plays.
    float progress() const;
    void lateUpdate() override;

private:
    float m_time = 0;
};

} // namespace tidalo
