#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine {

class AudioClip;
class AudioSource;

// The sound card through SDL_mixer: effects as chunks on mixer channels, music on the music
// stream. Each clip is copied to the device once, on its first play. A channel or the music
// stream remembers which source started it, so a source whose sound has already ended never
// touches a channel that another source took over since.
class AudioDevice {
public:
    static constexpr int kChannels = 32;

    // None (and `error` set) when no sound card can be opened.
    static std::unique_ptr<AudioDevice> open(std::string& error);
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    void play(AudioSource& source);
    void pause(const AudioSource& source);
    void resume(const AudioSource& source);
    void stop(const AudioSource& source);
    void setVolume(const AudioSource& source, float volume);
    // Whether the device is sounding the source right now.
    bool isSounding(const AudioSource& source) const;
    const std::string& driverName() const { return m_driver; }

private:
    AudioDevice() = default;
    struct Copy {
        std::string wav;
        Mix_Chunk* chunk = nullptr;
        Mix_Music* music = nullptr;
    };
    Copy* copyOf(const AudioClip& clip, bool music);
    bool ownsChannel(const AudioSource& source) const;

    std::unordered_map<uint64_t, Copy> m_copies;
    std::vector<const AudioSource*> m_channelOwner;
    const AudioSource* m_musicOwner = nullptr;
    std::string m_driver;
};

} // namespace engine
