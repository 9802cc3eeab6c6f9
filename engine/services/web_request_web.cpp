/*
 * Fetches one address through the browser's fetch interface instead of a thread. send() validates
 * the address, starts the transfer and lists it in a map keyed by the request. Success and failure
 * both end in one callback, which takes the request off the map, copies the result into it and
 * marks it done last.
 */
#include <emscripten/fetch.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <unordered_map>

#include "engine/log.h"
#include "engine/services/web_request.h"

// The browser's own fetch: the transfer runs outside the page's thread and its end arrives as a
// callback on it, so no worker thread is needed.
namespace engine {
namespace {

bool isHttpUrl(const std::string& url) {
    auto startsWith = [&](const std::string& prefix) {
        if (url.size() <= prefix.size()) return false;
        return std::equal(prefix.begin(), prefix.end(), url.begin(), [](char a, char b) {
            return a == static_cast<char>(std::tolower(static_cast<unsigned char>(b)));
        });
    };
    return startsWith("http://") || startsWith("https://");
}

// The transfers in flight, so a request destroyed early closes its own and no callback reaches it.
std::unordered_map<const WebRequest*, emscripten_fetch_t*>& inFlight() {
    static std::unordered_map<const WebRequest*, emscripten_fetch_t*> map;
    return map;
}

} // namespace

struct WebRequestFetch {
    static void finished(emscripten_fetch_t* fetch) {
        auto* request = static_cast<WebRequest*>(fetch->userData);
        // Removed before the close below, so the destructor cannot find and close the same fetch
        // again.
        inFlight().erase(request);
        request->m_responseCode = fetch->status;
        // Status 0 means no HTTP response arrived, so the abort flag is what tells a cancelled
        // request from a failed one.
        if (fetch->status == 0) {
            request->m_error = request->m_abort.load() ? "aborted" : "the request failed or timed out";
        } else if (fetch->numBytes > static_cast<uint64_t>(WebRequest::kMaxBodyBytes)) {
            request->m_error =
                "the response is larger than " + std::to_string(WebRequest::kMaxBodyBytes) + " bytes";
        } else {
            // The text is copied because closing the fetch frees its data. With a status of 400 or
            // more the body stays available beside the error.
            request->m_text.assign(fetch->data, static_cast<size_t>(fetch->numBytes));
            if (fetch->status >= 400) request->m_error = "HTTP " + std::to_string(fetch->status);
        }
        emscripten_fetch_close(fetch);
        request->m_done.store(true, std::memory_order_release);
    }
};

WebRequest::WebRequest(std::string url, double timeoutSeconds)
    : m_url(std::move(url)), m_timeout(timeoutSeconds) {}

WebRequest::~WebRequest() {
    auto it = inFlight().find(this);
    // A request that was never sent or has already finished has no entry, so nothing is closed.
    if (it != inFlight().end()) {
        emscripten_fetch_close(it->second); // cancels it; no callback follows
        inFlight().erase(it);
    }
}

void WebRequest::send() {
    // Does nothing while a transfer is listed or once a result is in, so one object makes one
    // request.
    if (isDone() || inFlight().count(this)) return;
    if (!isHttpUrl(m_url)) {
        m_error = "only http and https addresses are fetched";
        m_done.store(true, std::memory_order_release);
        return;
    }
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    // Collects the whole body in memory for the callback, so the size limit is tested only after
    // the download.
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    // A time-out of 5 gives 5000 ms; zero, negative and anything above kMaxSeconds give 60000.
    const double seconds = m_timeout > 0 ? std::min(m_timeout, kMaxSeconds) : kMaxSeconds;
    attr.timeoutMSecs = static_cast<unsigned long>(seconds * 1000);
    // The callbacks are plain functions, and this pointer is how they find their request.
    attr.userData = this;
    attr.onsuccess = WebRequestFetch::finished;
    attr.onerror = WebRequestFetch::finished;
    emscripten_fetch_t* fetch = emscripten_fetch(&attr, m_url.c_str());
    if (fetch) inFlight()[this] = fetch;
}

// The shared class declares it for the threaded transfer; nothing calls it here.
void WebRequest::run() {}

} // namespace engine
