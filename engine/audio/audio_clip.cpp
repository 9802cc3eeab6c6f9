/*
 * Turns WAV bytes into an AudioClip and back. Loading runs from a resource path through a path
 * check and a whole-file read into decodeWav, which walks the RIFF chunks, validates the format
 * and copies the samples out, so a clip keeps no reference to the bytes it came from. Multi-byte
 * fields are put together byte by byte in little-endian order, whatever the machine's own order.
 * encodeWav writes the same layout behind a fixed 44-byte header.
 */
#include "engine/audio/audio_clip.h"

#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/log.h"
#include "engine/resources.h"

namespace engine {

namespace {

uint32_t readU32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t readU16(const unsigned char* p) {
    return uint16_t(p[0] | p[1] << 8);
}
void putU32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        s.push_back(char((v >> (8 * i)) & 0xff));
}
void putU16(std::string& s, uint16_t v) {
    s.push_back(char(v & 0xff));
    s.push_back(char(v >> 8));
}

} // namespace

// The sample count is taken from data before the vector is moved into m_data, which works because
// m_samples is declared ahead of m_data. Channels are raised to at least 1 first, so the division
// cannot be by zero.
AudioClip::AudioClip(std::string name, int channels, int frequency, std::vector<int16_t> data)
    : m_name(std::move(name)), m_channels(channels < 1 ? 1 : channels), m_frequency(frequency),
      m_samples(int(data.size() / size_t(m_channels))), m_data(std::move(data)) {}

std::shared_ptr<AudioClip> AudioClip::decodeWav(std::string_view bytes, std::string name,
                                                std::string& error) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    if (n < 12 || std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0) {
        error = "not a RIFF/WAVE file";
        return nullptr;
    }
    int channels = 0, rate = 0, bits = 0, format = 0;
    const unsigned char* samples = nullptr;
    size_t sampleBytes = 0;
    size_t at = 12;
    // A chunk is a 4-byte tag, a 4-byte length and a body. Unknown chunks are skipped by their
    // length.
    while (at + 8 <= n) {
        const unsigned char* chunk = p + at;
        const size_t size = readU32(chunk + 4);
        const size_t body = at + 8;
        if (size > n - body) {
            // A data chunk cut short (a recording that was not finished) keeps what is there.
            if (std::memcmp(chunk, "data", 4) != 0) break;
        }
        const size_t avail = std::min(size, n - body);
        if (std::memcmp(chunk, "fmt ", 4) == 0 && avail >= 16) {
            format = readU16(p + body);
            channels = readU16(p + body + 2);
            rate = int(readU32(p + body + 4));
            bits = readU16(p + body + 14);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            samples = p + body;
            sampleBytes = avail;
        }
        // Bodies are padded to an even length: one of 5 bytes moves on by 6.
        at = body + size + (size & 1);
    }
    if (format != 1 || bits != 16) {
        error = "only 16-bit PCM is supported";
        return nullptr;
    }
    if (channels < 1 || channels > 2 || rate < 8000 || rate > 192000) {
        error = "unsupported channel count or rate";
        return nullptr;
    }
    if (!samples) {
        error = "no data chunk";
        return nullptr;
    }
    // Whole frames only: 11 bytes of stereo give 5 samples, then 2 frames, so 4 samples are kept.
    std::vector<int16_t> data(sampleBytes / 2 / size_t(channels) * size_t(channels));
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = int16_t(readU16(samples + 2 * i));
    return std::make_shared<AudioClip>(std::move(name), channels, rate, std::move(data));
}

std::string AudioClip::encodeWav() const {
    std::string s;
    const uint32_t dataBytes = uint32_t(m_data.size() * 2);
    s.reserve(44 + dataBytes);
    s += "RIFF";
    // The RIFF size leaves out the first 8 bytes of the file: 44 - 8 = 36, plus the samples.
    putU32(s, 36 + dataBytes);
    s += "WAVEfmt ";
    putU32(s, 16);
    putU16(s, 1);
    putU16(s, uint16_t(m_channels));
    putU32(s, uint32_t(m_frequency));
    putU32(s, uint32_t(m_frequency * m_channels * 2));
    putU16(s, uint16_t(m_channels * 2));
    putU16(s, 16);
    s += "data";
    putU32(s, dataBytes);
    for (int16_t v : m_data)
        putU16(s, uint16_t(v));
    return s;
}

std::shared_ptr<AudioClip> loadAudioClip(std::string_view path) {
    const std::string shown(path);
    // Checked before the path is joined to the root, so a refused path is never opened here.
    if (!Resources::isSafePath(path)) {
        Log::error("Audio: refused clip path outside the resources: " + shown);
        return nullptr;
    }
    const auto file = Resources::root() / (shown + ".wav");
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::error("Audio: no clip at " + shown);
        return nullptr;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    std::string error;
    auto clip = AudioClip::decodeWav(bytes.str(), shown, error);
    if (!clip) Log::error("Audio: cannot read clip " + shown + ": " + error);
    return clip;
}

} // namespace engine
