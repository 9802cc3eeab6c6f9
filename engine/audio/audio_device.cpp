/*
 * Plays sources through SDL_mixer. play() gets the clip's device copy from copyOf, starts it and
 * records the source as owner of the music stream or of one mixer channel; pause, resume, stop and
 * setVolume then act only where that ownership still holds. Owners are plain pointers, so a source
 * has to be stopped here before it is destroyed.
 */
#include "engine/audio/audio_device.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/log.h"

namespace engine {

namespace {
// Rounds to the nearest step: 0.3 is 38.4 of 128 and gives 38. Values outside 0 to 1 end at the
// limits.
int mixVolume(float volume) {
    return std::clamp(int(volume * MIX_MAX_VOLUME + 0.5f), 0, MIX_MAX_VOLUME);
}
} // namespace

std::unique_ptr<AudioDevice> AudioDevice::open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    if (Mix_OpenAudio(AudioSystem::kOutputRate, AUDIO_S16SYS, 2, 1024) != 0) {
        error = Mix_GetError();
        // No device object exists yet whose destructor could undo the init.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<AudioDevice> device(new AudioDevice());
    Mix_AllocateChannels(kChannels);
    device->m_channelOwner.assign(kChannels, nullptr);
    const char* driver = SDL_GetCurrentAudioDriver();
    device->m_driver = driver ? driver : "";
    return device;
}

AudioDevice::~AudioDevice() {
    // Sound is halted before its memory is freed, and the mixer is closed before the SDL audio
    // beneath it.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [serial, copy] : m_copies) {
        if (copy.chunk) Mix_FreeChunk(copy.chunk);
        if (copy.music) Mix_FreeMusic(copy.music);
    }
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

AudioDevice::Copy* AudioDevice::copyOf(const AudioClip& clip, bool music) {
    Copy& copy = m_copies[clip.serial()];
    // SDL reads this string in place, and music streams from it while playing, so it must stay
    // unchanged as long as the copy lives. Map entries do not move on a rehash, which keeps the
    // address valid.
    if (copy.wav.empty()) copy.wav = clip.encodeWav();
    if (music && !copy.music) {
        copy.music = Mix_LoadMUS_RW(SDL_RWFromConstMem(copy.wav.data(), int(copy.wav.size())), 1);
        if (!copy.music) Log::error("Audio: the device refused music " + clip.name() + ": " + Mix_GetError());
    }
    if (!music && !copy.chunk) {
        copy.chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(copy.wav.data(), int(copy.wav.size())), 1);
        if (!copy.chunk) Log::error("Audio: the device refused clip " + clip.name() + ": " + Mix_GetError());
    }
    // Not null even after a refused load: callers test chunk or music instead, and the next play
    // tries the load again.
    return &copy;
}

bool AudioDevice::ownsChannel(const AudioSource& source) const {
    const int c = source.deviceChannel();
    return c >= 0 && c < int(m_channelOwner.size()) && m_channelOwner[size_t(c)] == &source;
}

void AudioDevice::play(AudioSource& source) {
    if (!source.clip()) return;
    // Without this a restart would leave the old channel sounding beside the new one.
    stop(source);
    const int loops = source.loop() ? -1 : 0;
    if (source.output() == AudioOutput::Music) {
        Copy* copy = copyOf(*source.clip(), true);
        if (!copy->music) return;
        Mix_VolumeMusic(mixVolume(source.volume()));
        if (Mix_PlayMusic(copy->music, loops) != 0) return;
        // Frames become seconds: frame 22050 at 44100 Hz is 0.5.
        if (source.timeSamples() > 0)
            Mix_SetMusicPosition(double(source.timeSamples()) / source.clip()->frequency());
        m_musicOwner = &source;
        return;
    }
    Copy* copy = copyOf(*source.clip(), false);
    if (!copy->chunk) return;
    const int channel = Mix_PlayChannel(-1, copy->chunk, loops);
    // This is -1 when every channel is busy. The source then goes on silently, as ownsChannel
    // turns the number down.
    source.m_deviceChannel = channel;
    if (channel < 0 || channel >= int(m_channelOwner.size())) return;
    m_channelOwner[size_t(channel)] = &source;
    Mix_Volume(channel, mixVolume(source.volume()));
}

void AudioDevice::pause(const AudioSource& source) {
    if (m_musicOwner == &source) Mix_PauseMusic();
    if (ownsChannel(source)) Mix_Pause(source.deviceChannel());
}

void AudioDevice::resume(const AudioSource& source) {
    if (m_musicOwner == &source) Mix_ResumeMusic();
    if (ownsChannel(source)) Mix_Resume(source.deviceChannel());
}

void AudioDevice::stop(const AudioSource& source) {
    if (m_musicOwner == &source) {
        Mix_HaltMusic();
        m_musicOwner = nullptr;
    }
    if (ownsChannel(source)) {
        Mix_HaltChannel(source.deviceChannel());
        m_channelOwner[size_t(source.deviceChannel())] = nullptr;
    }
}

void AudioDevice::setVolume(const AudioSource& source, float volume) {
    if (m_musicOwner == &source) Mix_VolumeMusic(mixVolume(volume));
    if (ownsChannel(source)) Mix_Volume(source.deviceChannel(), mixVolume(volume));
}

bool AudioDevice::isSounding(const AudioSource& source) const {
    if (m_musicOwner == &source) return Mix_PlayingMusic() && !Mix_PausedMusic();
    return ownsChannel(source) && Mix_Playing(source.deviceChannel()) && !Mix_Paused(source.deviceChannel());
}

} // namespace engine
