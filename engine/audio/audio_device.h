#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/mix_queue.h"

namespace engine {

// The sound card, fed by the engine's own mixer: SDL calls back on its audio thread for the next
// block and gets what the frame loop has mixed (already limited) through a `MixQueue`. The card
// plays exactly the samples a recording of the same frames would hold.
class AudioDevice {
public:
    static constexpr int kDeviceFrames = 1024;
    // About 46 ms of lead before the card starts, at most about 140 ms of lag.
    static constexpr int kPrimeFrames = 2048;
    static constexpr int kMaxLagFrames = 6144;

    // None (and `error` set) when no sound card can be opened.
    static std::unique_ptr<AudioDevice> open(std::string& error);
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // Frame loop: hands over the next `frames` frames of the finished mix (interleaved stereo).
    void submit(const float* mix, int frames) { m_queue.push(mix, frames); }
    const MixQueue& queue() const { return m_queue; }
    const std::string& driverName() const { return m_driver; }

private:
    AudioDevice();
    static void fill(void* device, uint8_t* stream, int bytes);

    MixQueue m_queue;
    uint32_t m_id = 0;
    std::vector<float> m_block; // audio thread only
    std::string m_driver;
};

} // namespace engine
