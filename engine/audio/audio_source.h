#pragma once

#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/object.h"

namespace engine {

class AudioSystem;

// Plays one clip at a time. The play position counts sample frames of the clip and advances with
// the frames of the engine (see AudioSystem); a clip that is not looped stops at its end with the
// position left at its sample count, a looped one wraps round.
class AudioSource : public Component {
public:
    AudioSource();
    ~AudioSource() override;

    const std::shared_ptr<AudioClip>& clip() const { return m_clip; }
    // A new clip stops the source and rewinds it.
    void setClip(std::shared_ptr<AudioClip> clip);
    float volume() const { return m_volume; }
    void setVolume(float volume);
    bool loop() const { return m_loop; }
    void setLoop(bool loop) { m_loop = loop; }

    // Starts from the play position (from the start once the clip has ended); unpauses.
    void play();
    // Keeps the position; unPause goes on from it.
    void pause();
    void unPause();
    // Stops and rewinds.
    void stop();
    // Playing and not paused.
    bool isPlaying() const { return m_playing && !m_paused; }
    bool isPaused() const { return m_playing && m_paused; }
    int timeSamples() const { return int(m_position); }
    void setTimeSamples(int position);

    // Internal (AudioSystem): advances `outFrames` output frames at `outRate`, adding the sound
    // into `mix` (interleaved stereo) when given.
    void render(float* mix, int outFrames, int outRate);

private:
    friend class AudioSystem;
    void finish();

    AudioSystem* m_system = nullptr;
    std::shared_ptr<AudioClip> m_clip;
    float m_volume = 1;
    float m_mixedVolume = -1;
    bool m_loop = false;
    bool m_playing = false;
    bool m_paused = false;
    double m_position = 0;
};

} // namespace engine
