/*
 * Wraps a web request in a time-out measured by summing the frame times passed in.
 */
#include "game/data/version/time_out_www.h"

namespace tidalo {

TimeOutWWW::TimeOutWWW(std::string url, float timeout)
    : m_request(std::make_unique<engine::WebRequest>(std::move(url), timeout)), m_timeout(timeout) {}

bool TimeOutWWW::keepWaiting(float frameSeconds) {
    // Tested before this frame's time is added: with a 1 s timeout and 0.5 s frames, the fourth
    // call gives up.
    if (m_timeout > 0 && m_elapsedTime > m_timeout) {
        m_timedOut = true;
        return false;
    }
    m_elapsedTime += frameSeconds;
    return !m_request->isDone();
}

void TimeOutWWW::dispose() {
    m_request->abort();
}

} // namespace tidalo
