/*
 * Checks a web address, remembers it as the last request and passes it to the system's opener, or
 * just logs it while the dry run is on.
 */
#include "engine/services/url_opener.h"

#include <atomic>
#include <cctype>
#include <mutex>

#include "engine/log.h"

namespace engine {
namespace {
std::mutex g_mutex;
std::string g_last;
std::atomic<bool> g_dryRun{false};

bool hasPrefixIgnoringCase(const std::string& s, const std::string& prefix) {
    if (s.size() <= prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}
} // namespace

bool UrlOpener::isOpenable(const std::string& url) {
    if (!hasPrefixIgnoringCase(url, "http://") && !hasPrefixIgnoringCase(url, "https://")) return false;
    // Spaces and control characters are refused. The unsigned type matters: as negative chars,
    // UTF-8 bytes from 0x80 up would fall below 0x20.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

bool UrlOpener::open(const std::string& url) {
    if (!isOpenable(url)) {
        Log::warning("UrlOpener: refused to open \"" + url + "\" (only http and https addresses are opened)");
        return false;
    }
    {
        std::lock_guard lock(g_mutex);
        // Stored before the dry-run branch, so lastRequest reports both modes; a refused address
        // leaves the previous one.
        g_last = url;
    }
    if (g_dryRun.load()) {
        Log::info("UrlOpener: would open " + url);
        return true;
    }
    return detail::handToSystemOpener(url);
}

void UrlOpener::setDryRun(bool dryRun) {
    g_dryRun.store(dryRun);
}
bool UrlOpener::dryRun() {
    return g_dryRun.load();
}
std::string UrlOpener::lastRequest() {
    std::lock_guard lock(g_mutex);
    return g_last;
}
void UrlOpener::clearLastRequest() {
    std::lock_guard lock(g_mutex);
    g_last.clear();
}

} // namespace engine
