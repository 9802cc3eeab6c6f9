#pragma once

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/object.h"

namespace varnik {

// One pooled audio object of the sound manager: the path whose clip it holds (empty until first
// used), its audio source and the level the sound was given at play time.
class Speaker : public engine::Behaviour {
public:
    void awake() override { sound(); }

    // The object's audio source, added when missing.
    engine::AudioSource& sound();
    const engine::AudioSource* soundIfAny() const { return m_sound.get(); }

    std::string filepath;
    float defaultVolume = 1;
    // A fade towards a stop is under way (asking again leaves it to finish).
    bool stopping = false;

private:
    engine::Ref<engine::AudioSource> m_sound;
};

} // namespace varnik
