/*
 * Carries stereo frames between two threads without a lock. push() and pull() each advance a
 * counter of their own that only grows; the difference is the number of frames queued, and the
 * remainder by the capacity is the slot. Each side stores its counter with release after copying,
 * paired with the other side's acquire load, so frames are complete before they are read and slots
 * are free before they are reused.
 */
#include "engine/audio/mix_queue.h"

#include <algorithm>

namespace engine {

MixQueue::MixQueue(int capacityFrames, int primeFrames, int maxFrames)
    : m_ring(size_t(std::max(capacityFrames, 1)) * 2, 0.0f),
      m_capacity(uint64_t(std::max(capacityFrames, 1))),
      m_prime(uint64_t(std::clamp(primeFrames, 0, std::max(capacityFrames, 1)))),
      m_max(uint64_t(std::clamp(maxFrames, primeFrames, std::max(capacityFrames, 1)))) {}

int MixQueue::queuedFrames() const {
    return int(m_written.load(std::memory_order_acquire) - m_read.load(std::memory_order_acquire));
}

void MixQueue::push(const float* stereo, int frames) {
    if (frames <= 0) return;
    const uint64_t w = m_written.load(std::memory_order_relaxed);
    const uint64_t r = m_read.load(std::memory_order_acquire);
    const uint64_t room = m_capacity - (w - r);
    const uint64_t n = std::min<uint64_t>(room, uint64_t(frames));
    for (uint64_t i = 0; i < n; ++i) {
        // With a capacity of 24576, frame 24580 goes to slot 4.
        const size_t at = size_t((w + i) % m_capacity) * 2;
        m_ring[at] = stereo[2 * i];
        m_ring[at + 1] = stereo[2 * i + 1];
    }
    // A full ring drops the newest frames, since only the consumer may move the read counter.
    if (n < uint64_t(frames)) m_dropped.fetch_add(frames - (long long)n, std::memory_order_relaxed);
    m_written.store(w + n, std::memory_order_release);
}

void MixQueue::pull(float* out, int frames) {
    if (frames <= 0) return;
    const uint64_t w = m_written.load(std::memory_order_acquire);
    uint64_t r = m_read.load(std::memory_order_relaxed);
    uint64_t queued = w - r;
    // Once primed, the queue may fall below m_prime without a pause; only running dry resets it.
    if (!m_primed && queued >= m_prime) m_primed = true;
    if (!m_primed) {
        std::fill(out, out + 2 * frames, 0.0f);
        m_silent.fetch_add(frames, std::memory_order_relaxed);
        return;
    }
    if (queued > m_max) {
        // The mix ran ahead of the card: the oldest frames are too late to be worth playing.
        m_dropped.fetch_add((long long)(queued - m_max), std::memory_order_relaxed);
        // With 7000 queued and a limit of 6144, the read position skips 856 frames.
        r = w - m_max;
        queued = m_max;
    }
    const uint64_t n = std::min<uint64_t>(queued, uint64_t(frames));
    for (uint64_t i = 0; i < n; ++i) {
        const size_t at = size_t((r + i) % m_capacity) * 2;
        out[2 * i] = m_ring[at];
        out[2 * i + 1] = m_ring[at + 1];
    }
    if (n < uint64_t(frames)) {
        // Ran dry (the frame loop stalled or stands still): silence, and wait for a new lead.
        std::fill(out + 2 * n, out + 2 * frames, 0.0f);
        m_silent.fetch_add(frames - (long long)n, std::memory_order_relaxed);
        m_primed = false;
    }
    // Covers the skipped frames as well as the played ones, so the producer gets both back as
    // room.
    m_read.store(r + n, std::memory_order_release);
}

} // namespace engine
