/*
 * Gives the current time in seconds from an injected source or, without one, from the real clocks,
 * and holds a session flag that does not affect the time.
 */
#include "engine/clock.h"

#include <chrono>

namespace engine {
namespace {
std::function<double()> g_source;
bool g_inSession = true;

double realNow() {
    using namespace std::chrono;
    // Both statics are set on the first call, so later changes of the wall clock cannot move the
    // result.
    static const double wallAtStart = duration<double>(system_clock::now().time_since_epoch()).count();
    static const steady_clock::time_point steadyAtStart = steady_clock::now();
    return wallAtStart + duration<double>(steady_clock::now() - steadyAtStart).count();
}
} // namespace

double UnbiasedClock::now() {
    return g_source ? g_source() : realNow();
}
void UnbiasedClock::sessionEnd() {
    g_inSession = false;
}
void UnbiasedClock::sessionStart() {
    g_inSession = true;
}
bool UnbiasedClock::inSession() {
    return g_inSession;
}
void UnbiasedClock::setSource(std::function<double()> source) {
    g_source = std::move(source);
}

} // namespace engine
