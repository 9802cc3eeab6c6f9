/*
 * Keeps a process-wide list of the files whose last noted save failed, with one mutex around each
 * access so that savers on several threads can report.
 */
#include "engine/save_failures.h"

#include <algorithm>
#include <mutex>

namespace engine {
namespace {
std::mutex g_mutex;
std::vector<std::filesystem::path> g_failed;
} // namespace

void SaveFailures::noteFailed(const std::filesystem::path& file) {
    std::lock_guard lock(g_mutex);
    // A file that fails again keeps its first place and is not listed twice.
    if (std::find(g_failed.begin(), g_failed.end(), file) == g_failed.end()) g_failed.push_back(file);
}

void SaveFailures::noteSaved(const std::filesystem::path& file) {
    std::lock_guard lock(g_mutex);
    if (g_failed.empty()) return;
    g_failed.erase(std::remove(g_failed.begin(), g_failed.end(), file), g_failed.end());
}

// Returns a copy made under the lock, so the caller can walk it while savers go on.
std::vector<std::filesystem::path> SaveFailures::files() {
    std::lock_guard lock(g_mutex);
    return g_failed;
}

bool SaveFailures::any() {
    std::lock_guard lock(g_mutex);
    return !g_failed.empty();
}

void SaveFailures::clear() {
    std::lock_guard lock(g_mutex);
    g_failed.clear();
}

} // namespace engine
