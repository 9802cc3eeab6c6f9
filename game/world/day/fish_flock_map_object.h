#pragma once

#include "engine/animation/skeleton_animation.h"
#include "engine/handle.h"
#include "engine/object.h"

namespace tidalo {

// A school of fish in the backdrop: each time its animation completes it waits `m_delay` seconds
// and plays the skeleton's configured animation once more.
class FishFlockMapObject : public engine::Behaviour {
public:
    float m_delay = 0;
    engine::Ref<engine::SkeletonAnimation> m_skeleton;

    void start() override;
    void update() override;
    void onDestroy() override;
    // Seconds left before the next play, while one is due.
    bool isWaiting() const { return m_waiting; }
    float remaining() const { return m_remaining; }

private:
    void onComplete();

    int m_listener = -1;
    engine::Ref<engine::SkeletonAnimation> m_listening;
    bool m_waiting = false;
    float m_remaining = 0;
    int64_t m_completedFrame = -1;
};

} // namespace tidalo
