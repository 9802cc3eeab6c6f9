/*
 * Mixes the engine's audio sources and passes the result to the sound card and a WAV recording. A
 * frame hook calls advance(), which turns elapsed time into output frames; with a listener these
 * go through mixBlock() in blocks, then to the device queue and writeRecord(), and without one the
 * sources just move their positions. Sources are held as plain pointers, so each must remove
 * itself before it dies. Limiter gain and the leftover fraction of a frame carry over between
 * calls.
 */
#include "engine/audio/audio_system.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/audio/audio_device.h"
#include "engine/audio/audio_source.h"
#include "engine/engine.h"
#include "engine/log.h"

namespace engine {

namespace {

void putU32(unsigned char* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>((v >> (8 * i)) & 0xff);
}

// A 16-bit stereo WAV header for `frames` frames at the output rate.
void wavHeader(unsigned char* h, long long frames) {
    const uint32_t dataBytes = uint32_t(std::min<long long>(frames * 4, 0xFFFFFFF0LL));
    const unsigned char fixed[44] = {'R', 'I', 'F', 'F', 0,  0, 0,   0,   'W', 'A', 'V', 'E', 'f', 'm', 't',
                                     ' ', 16,  0,   0,   0,  1, 0,   2,   0,   0,   0,   0,   0,   0,   0,
                                     0,   0,   4,   0,   16, 0, 'd', 'a', 't', 'a', 0,   0,   0,   0};
    std::copy(fixed, fixed + 44, h);
    putU32(h + 4, 36 + dataBytes);
    putU32(h + 24, AudioSystem::kOutputRate);
    // Bytes per second, at 4 bytes a stereo frame: 44100 × 4 = 176400.
    putU32(h + 28, AudioSystem::kOutputRate * 4);
    putU32(h + 40, dataBytes);
}

} // namespace

AudioSystem::AudioSystem() {
    m_sources.reserve(64);
    m_mix.assign(size_t(kBlockFrames) * 2, 0.0f);
    m_pcm.assign(size_t(kBlockFrames) * 2, 0);
    Engine& engine = Engine::current();
    engine.addFrameHook([this, &engine] { advance(engine.time().unscaledDeltaTime()); });
}

AudioSystem::~AudioSystem() {
    stopRecording();
    // Sources may outlive the system; with a null pointer their destructors skip remove().
    for (AudioSource* s : m_sources)
        s->m_system = nullptr;
    m_device.reset();
}

AudioSystem& AudioSystem::current() {
    return Engine::current().service<AudioSystem>();
}

AudioSystem* AudioSystem::find() {
    return Engine::exists() ? Engine::current().findService<AudioSystem>() : nullptr;
}

bool AudioSystem::openDevice() {
    if (m_device) return true;
    std::string error;
    m_device = AudioDevice::open(error);
    if (!m_device) {
        Log::info("Audio: no audio device (" + error + "); running silent");
        return false;
    }
    Log::info("Audio: playing through the " + m_device->driverName() + " audio driver");
    return true;
}

// An earlier recording is completed first. m_recordFailed stays set once a recording fails, even
// if a later one succeeds.
bool AudioSystem::startRecording(const std::string& file) {
    stopRecording();
    std::string error;
    if (!m_record.open(file, &error)) {
        Log::error("Audio: cannot write the recording: " + error);
        m_recordFailed = true;
        return false;
    }
    // A pipe cannot be rewound to fill in the length at the end: it gets the longest length.
    unsigned char header[44];
    // An eighth of the maximum leaves room for wavHeader to multiply by 4 before it caps the size.
    wavHeader(header, m_record.rewindable() ? 0 : std::numeric_limits<long long>::max() / 8);
    m_record.write({reinterpret_cast<const char*>(header), sizeof header});
    m_recordFile = file;
    m_recordedFrames = 0;
    return true;
}

bool AudioSystem::stopRecording() {
    if (!m_record.isOpen()) return true;
    if (m_record.rewindable()) {
        unsigned char header[44];
        wavHeader(header, m_recordedFrames);
        m_record.writeAt(0, {reinterpret_cast<const char*>(header), sizeof header});
    }
    std::string error;
    if (m_record.finish(&error)) return true;
    m_recordFailed = true;
    Log::error("Audio: the recording " + m_recordFile + " could not be written (" + error +
               "); none was kept");
    return false;
}

void AudioSystem::add(AudioSource& source) {
    source.m_system = this;
    m_sources.push_back(&source);
}

void AudioSystem::remove(AudioSource& source) {
    auto it = std::find(m_sources.begin(), m_sources.end(), &source);
    if (it != m_sources.end()) m_sources.erase(it);
    source.m_system = nullptr;
}

void AudioSystem::advance(double seconds) {
    // Written this way round so that NaN is turned away along with zero and negative times.
    if (!(seconds > 0)) return;
    const double exact = seconds * kOutputRate + m_frameCarry;
    long long frames = static_cast<long long>(std::floor(exact));
    // The fraction waits for the next call, so rounding does not build up: steps of 1/144 s are
    // 306.25 output frames each and give 306, 306, 306, then 307.
    m_frameCarry = exact - double(frames);
    if (!m_record.isOpen() && !m_device) {
        if (held()) return;
        // Nothing listens to the samples: positions jump ahead in one go.
        const int n = int(std::min<long long>(frames, 1 << 30));
        for (size_t i = 0; i < m_sources.size(); ++i)
            m_sources[i]->render(nullptr, n, kOutputRate);
        return;
    }
    // m_mix and m_pcm hold one block, so 2500 frames go as 1024, 1024 and 452.
    while (frames > 0) {
        const int n = int(std::min<long long>(frames, kBlockFrames));
        mixBlock(m_mix.data(), n);
        if (m_device) m_device->submit(m_mix.data(), n);
        if (m_record.isOpen()) writeRecord(m_mix.data(), n);
        frames -= n;
    }
}

void AudioSystem::mixBlock(float* out, int frames) {
    frames = std::clamp(frames, 0, kBlockFrames);
    std::fill(out, out + 2 * frames, 0.0f);
    // The buffer is already zeroed, so a hold yields silent blocks and a recording keeps its
    // length in real time.
    if (held()) return;
    for (size_t i = 0; i < m_sources.size(); ++i)
        m_sources[i]->render(out, frames, kOutputRate);
    // A peak limiter on the sum: many sounds at once are turned down (at once) to stay under
    // -1 dBFS, and let back up over a fifth of a second, instead of clipping.
    constexpr float kCeiling = 0.88f;
    const float release = 1.0f - std::exp(-1.0f / (0.2f * kOutputRate));
    float g = m_limiterGain;
    for (int i = 0; i < frames; ++i) {
        const float peak = std::max(std::fabs(out[2 * i]), std::fabs(out[2 * i + 1]));
        const float target = peak > kCeiling ? kCeiling / peak : 1.0f;
        // A drop in gain takes effect on this very frame: a peak of 1.76 gives at most 0.5 and
        // comes out no higher than 0.88. On the way up, the gap to the target closes by about 63%
        // in 0.2 s. One gain serves both channels, which keeps the stereo balance.
        g = target < g ? target : g + (target - g) * release;
        out[2 * i] *= g;
        out[2 * i + 1] *= g;
    }
    m_limiterGain = g;
}

void AudioSystem::writeRecord(const float* mix, int frames) {
    for (int i = 0; i < 2 * frames; ++i) {
        const float v = std::clamp(mix[i], -1.0f, 1.0f);
        m_pcm[size_t(i)] = static_cast<int16_t>(std::lrint(v * 32767.0f));
    }
    // After a failed write the recording is wound up at once, and this block is not counted.
    if (!m_record.write({reinterpret_cast<const char*>(m_pcm.data()), size_t(frames) * 4})) {
        stopRecording();
        return;
    }
    m_recordedFrames += frames;
}

} // namespace engine
