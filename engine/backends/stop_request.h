#pragma once

#include <atomic>

namespace engine {

// A request to end the session that comes from outside the frame loop: a signal handler or
// another thread. A backend's waits that can outlast a frame (a window in the background) look at
// it once a frame, since a signal handler cannot post them an event.
class StopRequest {
public:
    // Safe in a signal handler. `reason` is not 0 (the signal number, for a signal).
    static void raise(int reason) noexcept { s_reason.store(reason, std::memory_order_relaxed); }
    static bool raised() noexcept { return reason() != 0; }
    // The reason given to raise, or 0.
    static int reason() noexcept { return s_reason.load(std::memory_order_relaxed); }
    // Tests that raise one put it back.
    static void clear() noexcept { s_reason.store(0, std::memory_order_relaxed); }

    // The longest a backend waits between two looks at the request: one frame at 60 Hz.
    static constexpr int kLookMilliseconds = 16;

private:
    static_assert(std::atomic<int>::is_always_lock_free, "a signal handler must be able to set it");
    static inline std::atomic<int> s_reason{0};
};

} // namespace engine
