/*
 * Moves a play position through a clip and adds the resampled sound to a shared mix. The controls
 * only set state; render(), called by the audio system for each block, does the advancing and ends
 * or wraps the clip. A source registers with the system when an engine exists and leaves it on
 * destruction.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_system.h"
#include "engine/engine.h"

namespace engine {

AudioSource::AudioSource() {
    if (Engine::exists()) AudioSystem::current().add(*this);
}

AudioSource::~AudioSource() {
    // m_system is null when no engine existed, or when the system was destroyed first and cleared
    // it.
    if (m_system) m_system->remove(*this);
}

void AudioSource::setClip(std::shared_ptr<AudioClip> clip) {
    stop();
    m_clip = std::move(clip);
}

void AudioSource::setVolume(float volume) {
    if (!(volume >= 0)) volume = 0; // NaN too
    m_volume = std::min(volume, 1.0f);
}

void AudioSource::play() {
    if (!m_clip || m_clip->samples() == 0) return;
    if (m_position >= m_clip->samples()) m_position = 0;
    m_playing = true;
    m_paused = false;
    // A negative level means there is no previous block: the next one starts at the set volume
    // instead of gliding from an old level.
    m_mixedVolume = -1;
}

void AudioSource::pause() {
    if (!m_playing || m_paused) return;
    m_paused = true;
}

void AudioSource::unPause() {
    if (!m_playing || !m_paused) return;
    m_paused = false;
    m_mixedVolume = -1;
}

void AudioSource::stop() {
    m_playing = false;
    m_paused = false;
    m_position = 0;
}

void AudioSource::setTimeSamples(int position) {
    const int n = m_clip ? m_clip->samples() : 0;
    m_position = std::clamp(position, 0, n);
}

void AudioSource::finish() {
    m_playing = false;
    m_paused = false;
    m_position = m_clip ? m_clip->samples() : 0;
}

void AudioSource::render(float* mix, int outFrames, int outRate) {
    if (!m_playing || m_paused || !m_clip || outFrames <= 0) return;
    const AudioClip& clip = *m_clip;
    const int n = clip.samples();
    // Clip frames per output frame: a 22050 Hz clip at 44100 Hz moves by 0.5.
    const double step = double(clip.frequency()) / outRate;
    if (!mix) {
        m_position += step * outFrames;
        if (m_position >= n) {
            // One jump can pass the end several times: position 2500 in a loop of 1000 frames
            // lands on 500.
            if (m_loop)
                m_position = std::fmod(m_position, double(n));
            else
                finish();
        }
        m_mixedVolume = m_volume;
        return;
    }
    // The level glides from the last block's to this one's, so fades and jumps do not click.
    const float v0 = m_mixedVolume < 0 ? m_volume : m_mixedVolume;
    const float dv = (m_volume - v0) / float(outFrames);
    constexpr float kScale = 1.0f / 32768.0f;
    const int16_t* d = clip.data();
    const bool stereo = clip.channels() == 2;
    double pos = m_position;
    for (int i = 0; i < outFrames; ++i) {
        const int i0 = int(pos);
        const float frac = float(pos - i0);
        int i1 = i0 + 1;
        // The last frame blends towards the first when looping, and otherwise holds its own value.
        if (i1 >= n) i1 = m_loop ? 0 : i0;
        float l, r;
        if (stereo) {
            const float a = d[2 * i0], b = d[2 * i1];
            const float c = d[2 * i0 + 1], e = d[2 * i1 + 1];
            l = a + (b - a) * frac;
            r = c + (e - c) * frac;
        } else {
            const float a = d[i0], b = d[i1];
            l = r = a + (b - a) * frac;
        }
        // From 0.5 to 1 over 4 frames the levels are 0.5, 0.625, 0.75 and 0.875; the next block
        // starts at 1.
        const float v = (v0 + dv * float(i)) * kScale;
        mix[2 * i] += l * v;
        mix[2 * i + 1] += r * v;
        pos += step;
        if (pos >= n) {
            if (m_loop) {
                pos -= n;
            } else {
                finish();
                return;
            }
        }
    }
    m_position = pos;
    m_mixedVolume = m_volume;
}

} // namespace engine
