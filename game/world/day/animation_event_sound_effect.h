#pragma once

#include "engine/object.h"

namespace tidalo {

// Plays the sound an animation event names: the events named `kEventName` of the key-frame and
// skeletal animations on its object call `onPlaySound` with the event's whole-number value as the
// sound resource id. The sound goes out through the world's sound hooks (WorldSound), which the
// sound manager fills; without them nothing plays.
class AnimationEventSoundEffect : public engine::Behaviour {
public:
    static constexpr const char* kEventName = "onPlaySound";
    static constexpr int kSameCount = 3;

    void start() override;
    // An effect sound: no fades, not looped, volume 1, at most three of the same at once.
    void onPlaySound(int resId);
};

} // namespace tidalo
