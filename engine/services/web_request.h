#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>

namespace engine {

struct WebRequestFetch;

// One HTTP(S) GET run on a worker thread. Poll isDone() from the main thread (once per frame);
// the result members are valid once it reports true. Only http and https addresses are fetched,
// redirects included; the body is capped at kMaxBodyBytes.
class WebRequest {
public:
    static constexpr size_t kMaxBodyBytes = 4u << 20;

    // `timeoutSeconds` <= 0: only the transfer's own bound (kMaxSeconds) applies.
    WebRequest(std::string url, double timeoutSeconds);
    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    void send();
    // Asks the transfer to stop; it ends with an error soon after.
    void abort() { m_abort.store(true); }
    bool isDone() const { return m_done.load(std::memory_order_acquire); }

    // Valid once done.
    bool hasError() const { return !m_error.empty(); }
    const std::string& error() const { return m_error; }
    long responseCode() const { return m_responseCode; }
    const std::string& text() const { return m_text; }
    const std::string& url() const { return m_url; }

    // A transfer never runs longer than this, whatever time-out the caller asked for.
    static constexpr double kMaxSeconds = 60;

private:
    friend struct WebRequestFetch; // the browser build's fetch callbacks
    void run();

    std::string m_url;
    double m_timeout;
    std::thread m_worker;
    std::atomic<bool> m_done{false};
    std::atomic<bool> m_abort{false};
    std::string m_error;
    std::string m_text;
    long m_responseCode = 0;
};

} // namespace engine
