#pragma once

// Counts every heap allocation of the program. Include in exactly one file of a benchmark program.
// With `startAllocationTrace()` every counted allocation also records where it came from (the
// return addresses of its caller chain); `printAllocationSites` lists the places by count, so an
// allocation in a frame path can be found without a separate tool.
#include <execinfo.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/counted_new.h"

namespace bench {
inline std::atomic<long> g_allocations{0};
inline long allocations() {
    return g_allocations.load(std::memory_order_relaxed);
}

struct AllocationSite {
    static constexpr int kDepth = 24;
    void* frames[kDepth] = {};
    int depth = 0;
    long count = 0;
};
inline constexpr int kMaxAllocationSites = 2048;
inline AllocationSite g_sites[kMaxAllocationSites];
inline int g_siteCount = 0;
inline long g_untracedAllocations = 0; // beyond the table's room
inline std::atomic<bool> g_tracing{false};
inline thread_local bool t_recording = false;

inline void recordAllocationSite() {
    void* frames[AllocationSite::kDepth + 2];
    const int n = backtrace(frames, AllocationSite::kDepth + 2);
    // The first two are this function and operator new.
    const int skip = std::min(n, 2), depth = n - skip;
    for (int i = 0; i < g_siteCount; ++i) {
        AllocationSite& s = g_sites[i];
        if (s.depth == depth && std::memcmp(s.frames, frames + skip, sizeof(void*) * depth) == 0) {
            ++s.count;
            return;
        }
    }
    if (g_siteCount == kMaxAllocationSites) {
        ++g_untracedAllocations;
        return;
    }
    AllocationSite& s = g_sites[g_siteCount++];
    std::memcpy(s.frames, frames + skip, sizeof(void*) * depth);
    s.depth = depth;
    s.count = 1;
}

inline void startAllocationTrace() {
    void* warm[2];
    backtrace(warm, 2); // loads the unwinder now, not inside the first traced allocation
    g_tracing.store(true, std::memory_order_relaxed);
}

inline void stopAllocationTrace() {
    g_tracing.store(false, std::memory_order_relaxed);
}

// Writes the recorded places, most frequent first, as `binary(+offset)` lines for addr2line.
inline void printAllocationSites(FILE* out) {
    stopAllocationTrace();
    std::sort(g_sites, g_sites + g_siteCount,
              [](const AllocationSite& a, const AllocationSite& b) { return a.count > b.count; });
    for (int i = 0; i < g_siteCount; ++i) {
        std::fprintf(out, "%ld allocations from:\n", g_sites[i].count);
        std::fflush(out);
        backtrace_symbols_fd(g_sites[i].frames, g_sites[i].depth, fileno(out));
    }
    if (g_untracedAllocations)
        std::fprintf(out, "%ld allocations from further places\n", g_untracedAllocations);
}
} // namespace bench

// The benchmark program's allocations, traced to their callers while a trace runs.
void* countedAllocation(std::size_t size) noexcept {
    bench::g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (bench::g_tracing.load(std::memory_order_relaxed) && !bench::t_recording) {
        bench::t_recording = true;
        bench::recordAllocationSite();
        bench::t_recording = false;
    }
    return std::malloc(size ? size : 1);
}
