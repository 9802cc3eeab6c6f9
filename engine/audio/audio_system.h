#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform.h"

namespace engine {

class AudioClip;
class AudioDevice;
class AudioSource;

// Every audio source of an engine, on the engine's frames. Play positions always advance on the
// frame's real time, so fades, clip ends and loops behave the same with or without a sound card.
// There is one mix: when anything listens (the sound card, a WAV recording, or both) each frame's
// share is rendered here, sample by sample, through one limiter, and handed to each listener.
class AudioSystem {
public:
    static constexpr int kOutputRate = 44100;
    static constexpr int kBlockFrames = 1024;

    AudioSystem();
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    static AudioSystem& current();
    static AudioSystem* find();

    // Opens the sound card. Without one the game runs silent; one line says so. True when open.
    bool openDevice();
    bool hasDevice() const { return m_device != nullptr; }
    AudioDevice* device() const { return m_device.get(); }

    // Writes the mix of every later frame to a 16-bit stereo WAV file (an output file: standard
    // output and pipes are written in place): the samples the card plays, when one is open. False
    // (logged) when the file cannot be opened.
    bool startRecording(const std::string& file);
    // Completes the file's header and puts the file in place; also done when the system goes. False
    // (logged) when the recording could not be written whole: then no partial file is left.
    bool stopRecording();
    bool recording() const { return m_record.isOpen(); }
    // A recording of this system failed to be written (the disk filled up, …).
    bool recordingFailed() const { return m_recordFailed; }
    long long recordedFrames() const { return m_recordedFrames; }

    // While held (an advertisement covers the game) the mix is silence and no source advances,
    // whatever starts in the meantime; each hold needs its release.
    void hold() { ++m_holds; }
    void release() {
        if (m_holds > 0) --m_holds;
    }
    bool held() const { return m_holds > 0; }

    // Advances every source by `seconds` (the frame hook passes the frame's real time).
    void advance(double seconds);
    // Mixes the next `frames` output frames (at most kBlockFrames) of every source into `out`
    // (interleaved stereo, overwritten, limited to -1 dBFS) and advances them.
    void mixBlock(float* out, int frames);

    const std::vector<AudioSource*>& sources() const { return m_sources; }

    // Internal (AudioSource).
    void add(AudioSource& source);
    void remove(AudioSource& source);

private:
    void writeRecord(const float* mix, int frames);

    std::vector<AudioSource*> m_sources;
    std::unique_ptr<AudioDevice> m_device;
    double m_frameCarry = 0;
    float m_limiterGain = 1;
    int m_holds = 0;
    std::vector<float> m_mix;
    std::vector<int16_t> m_pcm;
    OutputFile m_record;
    bool m_recordFailed = false;
    std::string m_recordFile;
    long long m_recordedFrames = 0;
};

} // namespace engine
