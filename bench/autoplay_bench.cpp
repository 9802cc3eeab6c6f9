// Whole runs played headless by the built-in player: simulated game seconds per wall second,
// heap allocations per frame from the first run on (counted from the first frame after the one
// that starts the play scene, as the report's "allocations" section does), and the peak resident
// memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdlib>

#include "bench/support/alloc_counter.h"
#include "bench/support/data_dir.h"
#include "bench/support/game_boot.h"
#include "content/scenes.h"
#include "core/console.h"
#include "engine/backends/headless/headless_backend.h"
#include "engine/engine.h"
#include "engine/platform.h"
#include "engine/resources.h"
#include "game/autoplay/auto_play.h"
#include "game/data/economy/system_random.h"
#include "game/flow/scene_names.h"

static void BM_AutoplayFrames(benchmark::State& state) {
    engine::Engine engine;
    // As `--headless` runs: nothing is drawn, so the purely visual behaviours are not stepped.
    engine.setLooksStepped(false);
    bench::bootGame(engine, "autoplay");
    tidalo::AutoPlay& autoplay = bench::addEndlessAutoPlay();

    const double dt = 1.0 / 60.0;
    // No warm-up: allocations are counted from the first run on (pools and buffers are sized
    // when the scenes are built).
    bench::untilPlayScene(engine);
    // The frame that starts the play scene builds it (fields, pools, windows' roots): start-up,
    // not a frame of a run.
    engine.step(dt);
    const int warmupRuns = autoplay.finishedRuns();

    // TIDALO_ALLOC_TRACE=1 lists where the counted allocations come from (on stderr, at the end).
    const bool trace = std::getenv("TIDALO_ALLOC_TRACE") != nullptr;
    if (trace) bench::startAllocationTrace();
    const long allocationsBefore = bench::allocations();
    const double simulatedBefore = engine.time().time();
    long frames = 0;
    for (auto _ : state) {
        engine.step(dt);
        ++frames;
    }
    // Read before the counters below are filled in: they allocate.
    const long allocationsAfter = bench::allocations();
    if (trace) bench::printAllocationSites(stderr);
    const double simulated = engine.time().time() - simulatedBefore;
    state.counters["sim_seconds_per_wall_second"] =
        benchmark::Counter(simulated, benchmark::Counter::kIsRate);
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocationsAfter - allocationsBefore) / static_cast<double>(frames);
    state.counters["runs_finished"] = autoplay.finishedRuns();
    state.counters["warmup_runs"] = warmupRuns;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_mib"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_AutoplayFrames)->Unit(benchmark::kMicrosecond)->Iterations(60 * 60 * 20);
