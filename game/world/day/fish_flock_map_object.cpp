#include "game/world/day/fish_flock_map_object.h"

#include "engine/engine.h"

namespace tidalo {

void FishFlockMapObject::start() {
    engine::SkeletonAnimation* skeleton = m_skeleton.get();
    if (!skeleton) return;
    const engine::Ref<FishFlockMapObject> self(this);
    m_listener = skeleton->addCompleteListener([self](engine::TrackEntry&) {
        if (FishFlockMapObject* flock = self.get()) flock->onComplete();
    });
    m_listening = skeleton;
}

void FishFlockMapObject::onComplete() {
    // A completion while a play is due restarts the wait, as a fresh wait would.
    m_waiting = true;
    m_remaining = m_delay;
    // The wait counts from the next frame on, whether this frame's hooks have run yet or not.
    m_completedFrame = engine::Engine::current().time().frameCount();
}

void FishFlockMapObject::update() {
    if (!m_waiting || engine::Engine::current().time().frameCount() == m_completedFrame) return;
    m_remaining -= static_cast<float>(engine::Engine::current().time().deltaTime());
    if (m_remaining > 0) return;
    m_waiting = false;
    engine::SkeletonAnimation* skeleton = m_skeleton.get();
    if (skeleton && !skeleton->animationName.empty())
        skeleton->setAnimation(0, skeleton->animationName, false);
}

void FishFlockMapObject::onDestroy() {
    if (engine::SkeletonAnimation* skeleton = m_listening.get(); skeleton && m_listener >= 0)
        skeleton->removeListener(m_listener);
    m_listener = -1;
}

} // namespace tidalo
