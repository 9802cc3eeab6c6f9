/*
 * Fetches one address over HTTP or HTTPS with libcurl, which is opened at run time. send() checks
 * the address and loads the library on the caller's thread, then starts a worker on which run()
 * performs the blocking transfer. The worker fills the error, text and response code and stores
 * m_done last with release order, so a caller that sees isDone() also sees the finished results.
 * abort() only sets a flag, which the progress callback reads during the transfer.
 */
#include "engine/services/web_request.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>
#include <cctype>

#include "engine/log.h"

namespace engine {
namespace {
// The transfer library is opened at the first request, not with the program: it brings some two
// dozen libraries of its own (TLS, Kerberos, LDAP and more) that every start would load before its
// first frame, and most sessions never make a request.
struct CurlLibrary {
    CURLcode (*globalInit)(long flags) = nullptr;
    CURL* (*easyInit)() = nullptr;
    // Declared variadic like the library's own function, because a call through a pointer of
    // another shape would be undefined.
    CURLcode (*setopt)(CURL* curl, CURLoption option, ...) = nullptr;
    CURLcode (*perform)(CURL* curl) = nullptr;
    CURLcode (*getinfo)(CURL* curl, CURLINFO info, ...) = nullptr;
    void (*cleanup)(CURL* curl) = nullptr;
    const char* (*strerror)(CURLcode code) = nullptr;
    std::string missing; // why there is no library, or empty

    // RTLD_NOW resolves the library's symbols here, so a broken installation fails at load and not
    // in the middle of a transfer.
    CurlLibrary() {
        void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            missing = std::string("the transfer library is not installed (") + dlerror() + ")";
            return;
        }
        // Kept open for the rest of the process: transfers may run on their workers until the end.
        bind(library, globalInit, "curl_global_init");
        bind(library, easyInit, "curl_easy_init");
        bind(library, setopt, "curl_easy_setopt");
        bind(library, perform, "curl_easy_perform");
        bind(library, getinfo, "curl_easy_getinfo");
        bind(library, cleanup, "curl_easy_cleanup");
        bind(library, strerror, "curl_easy_strerror");
        // A name that was not found leaves its pointer null, so globalInit may be called only
        // after this check.
        if (!missing.empty()) return;
        // Once, before any transfer, on the thread of the first request (it is not thread-safe).
        if (globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) missing = "the transfer library did not start";
    }
    // F is deduced from the member, which gives the untyped symbol its signature. Only the first
    // missing name is kept for the message.
    template <class F> void bind(void* library, F& f, const char* name) {
        f = reinterpret_cast<F>(dlsym(library, name));
        if (!f && missing.empty()) missing = std::string("the transfer library has no ") + name;
    }
};

// Made at the first request, under the guard of a function-local static.
const CurlLibrary& curlLibrary() {
    // Built once even when threads race for it. A failed load is remembered too and is not tried
    // again.
    static const CurlLibrary library;
    return library;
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

// libcurl may call this many times per body. The size is checked before appending, so the text
// never exceeds the cap; returning less than n makes perform() fail.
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

// A non-zero result makes libcurl end the transfer. The flag is atomic because another thread sets
// it.
int progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<std::atomic<bool>*>(user)->load() ? 1 : 0;
}
} // namespace

WebRequest::WebRequest(std::string url, double timeoutSeconds)
    : m_url(std::move(url)), m_timeout(timeoutSeconds) {}

WebRequest::~WebRequest() {
    abort();
    // The worker uses this object's members, so it must end before they are destroyed. This blocks
    // until the transfer has stopped.
    if (m_worker.joinable()) m_worker.join();
}

void WebRequest::send() {
    // A request is sent once: a finished worker stays joinable until destruction and m_done is
    // never reset, so later calls do nothing.
    if (m_worker.joinable() || isDone()) return;
    if (!isHttpUrl(m_url)) {
        m_error = "only http and https addresses are fetched";
        Log::warning("WebRequest: refused \"" + m_url + "\": " + m_error);
        m_done.store(true, std::memory_order_release);
        return;
    }
    // Loading here puts the library's global start before any worker exists.
    if (const CurlLibrary& library = curlLibrary(); !library.missing.empty()) {
        m_error = library.missing;
        Log::warning("WebRequest: cannot fetch \"" + m_url + "\": " + m_error);
        m_done.store(true, std::memory_order_release);
        return;
    }
    m_worker = std::thread([this] { run(); });
}

void WebRequest::run() {
    const CurlLibrary& api = curlLibrary();
    CURL* curl = api.easyInit();
    if (!curl) {
        m_error = "cannot start a transfer";
        m_done.store(true, std::memory_order_release);
        return;
    }
    Sink sink{&m_text};
    const double seconds = m_timeout > 0 ? std::min(m_timeout, kMaxSeconds) : kMaxSeconds;
    // A time-out of 2.5 gives 2500 ms, while 0 and 120 both give 60000. The floor of 1 matters
    // because libcurl reads 0 as no time-out.
    const long ms = std::max(1L, static_cast<long>(seconds * 1000));
    api.setopt(curl, CURLOPT_URL, m_url.c_str());
    // Keeps libcurl from using signals for time-outs, which would be unsafe with several threads.
    api.setopt(curl, CURLOPT_NOSIGNAL, 1L);
    api.setopt(curl, CURLOPT_TIMEOUT_MS, ms);
    api.setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, ms);
#if LIBCURL_VERSION_NUM >= 0x075500
    api.setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // isHttpUrl() saw only the first address; this holds redirect targets to the same schemes.
    api.setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
#else
    api.setopt(curl, CURLOPT_PROTOCOLS, CURLPROTO_HTTP | CURLPROTO_HTTPS);
    api.setopt(curl, CURLOPT_REDIR_PROTOCOLS, CURLPROTO_HTTP | CURLPROTO_HTTPS);
#endif
    api.setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    api.setopt(curl, CURLOPT_MAXREDIRS, 5L);
    api.setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    api.setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    api.setopt(curl, CURLOPT_WRITEFUNCTION, writeBody);
    api.setopt(curl, CURLOPT_WRITEDATA, &sink);
    // libcurl skips the progress callback unless this is switched off, and abort() would then have
    // no effect.
    api.setopt(curl, CURLOPT_NOPROGRESS, 0L);
    api.setopt(curl, CURLOPT_XFERINFOFUNCTION, progress);
    api.setopt(curl, CURLOPT_XFERINFODATA, &m_abort);
    const CURLcode code = api.perform(curl);
    // Must come before cleanup, which frees the handle. The code stays 0 when no response arrived.
    api.getinfo(curl, CURLINFO_RESPONSE_CODE, &m_responseCode);
    api.cleanup(curl);
    // Overflow is tested first because the refused write also sets an error code, whose message
    // would hide the cause. A status such as 404 counts as success for libcurl, so it gets its own
    // test.
    if (sink.overflow)
        m_error = "the response is larger than the limit";
    else if (code != CURLE_OK)
        m_error = api.strerror(code);
    else if (m_responseCode >= 400)
        m_error = "HTTP " + std::to_string(m_responseCode);
    if (!m_error.empty()) m_text.clear();
    m_done.store(true, std::memory_order_release);
}

} // namespace engine
