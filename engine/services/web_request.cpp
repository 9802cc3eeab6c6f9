/*
 * Runs one GET through libcurl on a worker thread that the object owns. send() either refuses the
 * address at once or starts run(), which fills the text, error and response code and then sets
 * m_done. That release store pairs with the acquire load in isDone(), making the results visible
 * to the polling thread. abort() sets a flag that the progress callback reads during the transfer.
 */
#include "engine/services/web_request.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>

#include "engine/log.h"

namespace engine {
namespace {
// libcurl wants its global set-up done before transfers start; call_once holds back concurrent
// senders until it is finished.
void globalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool isHttpUrl(const std::string& url) {
    auto startsWith = [&](const char* p) {
        const std::string prefix(p);
        if (url.size() <= prefix.size()) return false;
        return std::equal(prefix.begin(), prefix.end(), url.begin(), [](char a, char b) {
            return a == static_cast<char>(std::tolower(static_cast<unsigned char>(b)));
        });
    };
    return startsWith("http://") || startsWith("https://");
}

struct Sink {
    std::string* text;
    bool overflow = false;
};

// Called once per received chunk, with the limit checked before appending: a body of exactly
// 4194304 bytes fits, one more byte stops it. Returning less than n makes libcurl fail the
// transfer.
size_t writeBody(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    const size_t n = size * count;
    if (sink->text->size() + n > WebRequest::kMaxBodyBytes) {
        sink->overflow = true;
        return 0; // stops the transfer
    }
    sink->text->append(data, n);
    return n;
}

int progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // A nonzero result makes libcurl end the transfer with an error.
    return static_cast<std::atomic<bool>*>(user)->load() ? 1 : 0;
}
} // namespace

WebRequest::WebRequest(std::string url, double timeoutSeconds)
    : m_url(std::move(url)), m_timeout(timeoutSeconds) {}

WebRequest::~WebRequest() {
    // The flag is set before the join so the wait ends at the next progress call. The join is
    // required because run() uses this object's members.
    abort();
    if (m_worker.joinable()) m_worker.join();
}

void WebRequest::send() {
    // An object sends once: a finished worker stays joinable until destruction, and isDone()
    // covers a refused address, which has no thread.
    if (m_worker.joinable() || isDone()) return;
    if (!isHttpUrl(m_url)) {
        m_error = "only http and https addresses are fetched";
        Log::warning("WebRequest: refused \"" + m_url + "\": " + m_error);
        m_done.store(true, std::memory_order_release);
        return;
    }
    globalInit();
    m_worker = std::thread([this] { run(); });
}

void WebRequest::run() {
    CURL* curl = curl_easy_init();
    if (!curl) {
        m_error = "cannot start a transfer";
        m_done.store(true, std::memory_order_release);
        return;
    }
    Sink sink{&m_text};
    // A time-out of 10 stays 10, while 90 or 0 becomes 60.
    const double seconds = m_timeout > 0 ? std::min(m_timeout, kMaxSeconds) : kMaxSeconds;
    // libcurl takes 0 as no time-out, so 0.0004 seconds is raised from 0 to 1 ms.
    const long ms = std::max(1L, static_cast<long>(seconds * 1000));
    curl_easy_setopt(curl, CURLOPT_URL, m_url.c_str());
    // Keeps libcurl from using signals for time-outs, which do not suit a program with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, ms);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, ms);
#if LIBCURL_VERSION_NUM >= 0x075500
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects need their own limit, since a server chooses where they lead.
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
#else
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS, CURLPROTO_HTTP | CURLPROTO_HTTPS);
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS, CURLPROTO_HTTP | CURLPROTO_HTTPS);
#endif
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    // The progress callback is off by default; without this line abort() would go unnoticed.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &m_abort);
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &m_responseCode);
    curl_easy_cleanup(curl);
    // Overflow is tested first because libcurl would report it merely as a write error.
    if (sink.overflow)
        m_error = "the response is larger than the limit";
    else if (code != CURLE_OK)
        m_error = curl_easy_strerror(code);
    else if (m_responseCode >= 400)
        m_error = "HTTP " + std::to_string(m_responseCode);
    // An error drops the body too, so a 404 page leaves text() empty while responseCode() keeps
    // 404.
    if (!m_error.empty()) m_text.clear();
    m_done.store(true, std::memory_order_release);
}

} // namespace engine
