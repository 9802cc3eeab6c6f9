#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

namespace engine {

// The finished mix on its way from the frame loop to the sound card: a single-producer,
// single-consumer ring of interleaved stereo frames. The frame loop pushes each frame's share of
// the mix; the card's callback pulls on its own thread. Pulling waits (silence) until a few
// blocks are queued, so the jitter of frame times does not starve the card, and skips what lies
// beyond the latency cap, so a clock that runs ahead of the card cannot build up a delay.
class MixQueue {
public:
    // `primeFrames`: queued before the card starts (again, after running dry);
    // `maxFrames`: the most the card may lag behind the mix.
    MixQueue(int capacityFrames, int primeFrames, int maxFrames);
    MixQueue(const MixQueue&) = delete;
    MixQueue& operator=(const MixQueue&) = delete;

    // Producer side. Frames that do not fit are dropped (and counted).
    void push(const float* stereo, int frames);
    // Consumer side: fills `frames` frames of `out`, with silence where nothing is queued.
    void pull(float* out, int frames);

    int queuedFrames() const;
    long long droppedFrames() const { return m_dropped.load(std::memory_order_relaxed); }
    long long silentFrames() const { return m_silent.load(std::memory_order_relaxed); }

private:
    std::vector<float> m_ring;
    const uint64_t m_capacity;
    const uint64_t m_prime;
    const uint64_t m_max;
    std::atomic<uint64_t> m_written{0}; // frames, written by the producer only
    std::atomic<uint64_t> m_read{0};    // frames, written by the consumer only
    bool m_primed = false;              // consumer only
    std::atomic<long long> m_dropped{0};
    std::atomic<long long> m_silent{0};
};

} // namespace engine
