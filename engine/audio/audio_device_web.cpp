#include "engine/audio/audio_device.h"

// The browser build has no SDL_mixer: until the engine mixes into an SDL audio callback itself,
// the page plays without a sound card, as a desktop with none does (the play positions still
// advance on the game's clock).
namespace engine {

std::unique_ptr<AudioDevice> AudioDevice::open(std::string& error) {
    error = "this build of the page has no sound output";
    return nullptr;
}

AudioDevice::~AudioDevice() = default;
void AudioDevice::play(AudioSource&) {}
void AudioDevice::pause(const AudioSource&) {}
void AudioDevice::resume(const AudioSource&) {}
void AudioDevice::stop(const AudioSource&) {}
void AudioDevice::setVolume(const AudioSource&, float) {}
bool AudioDevice::isSounding(const AudioSource&) const {
    return false;
}

} // namespace engine
