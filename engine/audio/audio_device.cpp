/*
 * Plays the engine's mix on the default output device through SDL. open() starts SDL's audio, asks
 * for 16-bit stereo at the mixer's rate and unpauses the device; from then on SDL calls fill() on
 * its own thread, which pulls float frames from the queue and converts them to 16 bits. The queue
 * is where the two threads meet, while m_block serves the callback as scratch space.
 */
#include "engine/audio/audio_device.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_system.h"

namespace engine {

AudioDevice::AudioDevice() : m_queue(4 * kMaxLagFrames, kPrimeFrames, kMaxLagFrames) {
    m_block.assign(size_t(kDeviceFrames) * 2, 0.0f);
}

std::unique_ptr<AudioDevice> AudioDevice::open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<AudioDevice> device(new AudioDevice());
    SDL_AudioSpec want{};
    want.freq = AudioSystem::kOutputRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = kDeviceFrames;
    want.callback = &AudioDevice::fill;
    want.userdata = device.get();
    SDL_AudioSpec got{};
    // SDL converts to whatever the card takes; the callback always sees this format.
    device->m_id = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
    if (device->m_id == 0) {
        error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    device->m_driver = driver ? driver : "";
    // A device opens paused, so fill() first runs after this, with m_id and m_driver already set.
    SDL_PauseAudioDevice(device->m_id, 0);
    return device;
}

AudioDevice::~AudioDevice() {
    // Closing waits for a callback under way, so nothing reads the queue after this.
    if (m_id) SDL_CloseAudioDevice(m_id);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioDevice::fill(void* self, uint8_t* stream, int bytes) {
    AudioDevice& device = *static_cast<AudioDevice*>(self);
    auto* out = reinterpret_cast<int16_t*>(stream);
    // Four bytes a frame: two channels of 16 bits.
    int frames = bytes / 4;
    // m_block holds kDeviceFrames frames, so a larger request is served in parts.
    while (frames > 0) {
        const int n = std::min(frames, kDeviceFrames);
        device.m_queue.pull(device.m_block.data(), n);
        // The same conversion as a recording's.
        for (int i = 0; i < 2 * n; ++i)
            out[i] = static_cast<int16_t>(
                std::lrint(std::clamp(device.m_block[size_t(i)], -1.0f, 1.0f) * 32767.0f));
        out += 2 * n;
        frames -= n;
    }
}

} // namespace engine
