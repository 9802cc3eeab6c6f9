/*
 * Connects animation events to world sounds. At start it adds a listener to the key-frame and to
 * the skeletal animation on the same object, whichever are present, and both pass matching events
 * to onPlaySound.
 */
#include "game/world/day/animation_event_sound_effect.h"

#include "engine/animation/keyframe_animation.h"
#include "engine/animation/skeleton_animation.h"
#include "game/world/objects/world_sound.h"

namespace tidalo {

void AnimationEventSoundEffect::start() {
    // The listeners capture a Ref instead of this, so an event that arrives after the component is
    // gone finds null and plays nothing.
    const engine::Ref<AnimationEventSoundEffect> self(this);
    if (auto* clips = gameObject().getComponent<engine::KeyframeAnimation>())
        clips->addEventListener([self](const engine::KeyframeClip::Event& e) {
            if (AnimationEventSoundEffect* sound = self.get(); sound && e.name == kEventName)
                sound->onPlaySound(e.intValue);
        });
    if (auto* skeleton = gameObject().getComponent<engine::SkeletonAnimation>())
        skeleton->addEventListener([self](engine::TrackEntry&, const engine::AnimationEvent& e) {
            if (AnimationEventSoundEffect* sound = self.get(); sound && e.name == kEventName)
                sound->onPlaySound(e.intValue);
        });
}

void AnimationEventSoundEffect::onPlaySound(int resId) {
    WorldSound::play(resId, 0, 0, false, 1, kSameCount);
}

} // namespace tidalo
