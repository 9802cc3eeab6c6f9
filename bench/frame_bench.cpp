// One headless frame of an idle Play scene, and the heap allocations it makes in steady state.
#include <benchmark/benchmark.h>

#include "bench/support/alloc_counter.h"
#include "bench/support/data_dir.h"
#include "bench/support/game_boot.h"
#include "content/scenes.h"
#include "core/console.h"
#include "engine/backends/headless/headless_backend.h"
#include "engine/engine.h"
#include "engine/platform.h"
#include "engine/resources.h"
#include "game/flow/scene_names.h"

static void BM_IdlePlayFrame(benchmark::State& state) {
    engine::Engine engine;
    bench::bootGame(engine, "frame");
    bench::untilPlayScene(engine);
    engine::FrameDriver driver(engine);
    driver.frames(600); // warm-up: caches and buffers reach their steady size

    const long before = bench::allocations();
    long frames = 0;
    for (auto _ : state) {
        engine.step(1.0 / 60.0);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(bench::allocations() - before) / static_cast<double>(frames));
    state.counters["scene_is_play"] = engine.activeSceneName() == tidalo::eScene::Play ? 1 : 0;
}
BENCHMARK(BM_IdlePlayFrame)->Unit(benchmark::kMicrosecond);
