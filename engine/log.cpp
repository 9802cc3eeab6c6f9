/*
 * Filters log lines by the switch and the lowest kind, then passes them to the sink or to stderr.
 * One mutex guards these settings and stays held during output, so lines from several threads do
 * not interleave.
 */
#include "engine/log.h"

#include <cstdio>
#include <mutex>

namespace engine {
namespace {
std::mutex g_mutex;
Log::Sink g_sink;
bool g_enabled = true;
LogKind g_minimum = LogKind::Info;
} // namespace

void Log::write(LogKind kind, std::string_view text) {
    std::lock_guard lock(g_mutex);
    if (!g_enabled || kind < g_minimum) return;
    if (g_sink) {
        // The sink runs under the lock, which is not recursive, so it must not call back into Log.
        g_sink(kind, text);
        return;
    }
    const char* tag = kind == LogKind::Info ? "info" : kind == LogKind::Warning ? "warning" : "error";
    std::fprintf(stderr, "[%s] %.*s\n", tag, static_cast<int>(text.size()), text.data());
}

void Log::setEnabled(bool enabled) {
    std::lock_guard lock(g_mutex);
    g_enabled = enabled;
}

void Log::setMinimumKind(LogKind kind) {
    std::lock_guard lock(g_mutex);
    g_minimum = kind;
}

bool Log::enabled() {
    std::lock_guard lock(g_mutex);
    return g_enabled;
}

Log::Sink Log::setSink(Sink sink) {
    std::lock_guard lock(g_mutex);
    std::swap(g_sink, sink);
    return sink;
}

} // namespace engine
