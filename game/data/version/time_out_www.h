#pragma once

#include <memory>
#include <string>

#include "engine/services/web_request.h"

namespace tidalo {

// A web request that gives up after a time-out. Ask keepWaiting() once per frame while waiting.
class TimeOutWWW {
public:
    // `timeout` in seconds; 0 or less means no time-out of its own.
    TimeOutWWW(std::string url, float timeout);

    void send() { m_request->send(); }
    // False once the request finished or the time-out passed (then timedOut is set).
    bool keepWaiting(float frameSeconds);
    bool timedOut() const { return m_timedOut; }
    const engine::WebRequest& request() const { return *m_request; }
    // Stops the transfer; its thread ends soon after.
    void dispose();

private:
    std::unique_ptr<engine::WebRequest> m_request;
    float m_timeout;
    float m_elapsedTime = 0;
    bool m_timedOut = false;
};

} // namespace tidalo
