#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Decoded sound: interleaved 16-bit samples, one or two channels. `samples()` counts sample
// frames (one per channel set), the unit of a source's play position.
class AudioClip {
public:
    AudioClip(std::string name, int channels, int frequency, std::vector<int16_t> data);

    const std::string& name() const { return m_name; }
    int channels() const { return m_channels; }
    int frequency() const { return m_frequency; }
    int samples() const { return m_samples; }
    double length() const { return m_frequency > 0 ? double(m_samples) / m_frequency : 0.0; }
    const int16_t* data() const { return m_data.data(); }

    // Reads a RIFF/WAVE file of 16-bit PCM, mono or stereo. None (and `error` set) otherwise.
    static std::shared_ptr<AudioClip> decodeWav(std::string_view bytes, std::string name, std::string& error);
    // The clip as a RIFF/WAVE file.
    std::string encodeWav() const;

private:
    std::string m_name;
    int m_channels;
    int m_frequency;
    int m_samples;
    std::vector<int16_t> m_data;
};

// Loads "<resources root>/<path>.wav". A path outside the resources, a missing file or a file that
// does not decode logs one line with the path and gives none.
std::shared_ptr<AudioClip> loadAudioClip(std::string_view path);

} // namespace engine
