#pragma once

#include <functional>

namespace engine {

// A clock that ignores changes of the device time: wall time taken once at start, advanced by a
// monotonic clock. Tests inject their own source.
class UnbiasedClock {
public:
    // Seconds since the Unix epoch.
    static double now();
    static void sessionEnd();
    static void sessionStart();
    static bool inSession();
    // Replaces the time source (empty: the real one).
    static void setSource(std::function<double()> source);
};

} // namespace engine
