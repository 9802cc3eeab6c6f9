#include "engine/services/mobile_ads.h"

// A page that is not cross-origin isolated has no threads: the stand-in SDK's events run as a task
// of the main thread, at the same point of the frame where the desktop's worker runs them, in the
// same order.
namespace engine::detail {

MobileAdsCore::MobileAdsCore() {
    jobs.reserve(64);
    ads.reserve(8);
}

MobileAdsCore::~MobileAdsCore() {
    stop();
}

void MobileAdsCore::stop() {
    stopping = true;
}

void MobileAdsCore::pump(double time) {
    now = time;
    // Handlers may post follow-up events; those due already run in the same round.
    while (!jobs.empty() && jobs.front().due <= now && !stopping) {
        Task run = std::move(jobs.front().run);
        jobs.erase(jobs.begin());
        run();
    }
    pumpDone = ++pumpRequested;
}

void MobileAdsCore::workerLoop() {}

} // namespace engine::detail
