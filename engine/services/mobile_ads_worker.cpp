#include <chrono>

#include "engine/log.h"
#include "engine/services/mobile_ads.h"

// The stand-in SDK's worker thread: the desktop runs the ads' events on it, as the real SDK does.
namespace engine::detail {

MobileAdsCore::MobileAdsCore() {
    // Room for every event in flight and every ad alive at once, made before the worker starts.
    jobs.reserve(64);
    ads.reserve(8);
    worker = std::thread([this] { workerLoop(); });
}

MobileAdsCore::~MobileAdsCore() {
    stop();
}

void MobileAdsCore::stop() {
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    if (worker.joinable()) worker.join();
}

void MobileAdsCore::pump(double time) {
    std::unique_lock lock(mutex);
    now = time;
    if (jobs.empty() || jobs.front().due > now) return;
    const uint64_t ticket = ++pumpRequested;
    wake.notify_all();
    // The worker answers within microseconds; the bound only keeps a stuck handler from
    // freezing the game.
    if (!idle.wait_for(lock, std::chrono::seconds(2), [&] { return pumpDone >= ticket || stopping; }))
        Log::warning("Ads SDK: the worker did not finish its events within 2 seconds");
}

void MobileAdsCore::workerLoop() {
    std::unique_lock lock(mutex);
    for (;;) {
        wake.wait(lock, [&] { return stopping || pumpRequested > pumpDone; });
        if (stopping) break;
        const uint64_t ticket = pumpRequested;
        // Handlers may post follow-up events; those due already run in the same round.
        while (!jobs.empty() && jobs.front().due <= now && !stopping) {
            Task run = std::move(jobs.front().run);
            jobs.erase(jobs.begin());
            lock.unlock();
            run();
            run = nullptr; // what the event held goes before the next one runs
            lock.lock();
        }
        pumpDone = ticket;
        idle.notify_all();
    }
    pumpDone = pumpRequested;
    idle.notify_all();
}

} // namespace engine::detail
