// Building one frame's draw list from a live Play scene, with no GPU: the time the renderer's own
// bookkeeping takes per frame (collecting renderers, culling, sorting, batching), apart from the
// rasterising that render_bench measures.
#include <benchmark/benchmark.h>

#include "bench/support/alloc_counter.h"
#include "bench/support/game_boot.h"
#include "engine/backends/headless/headless_backend.h"
#include "engine/engine.h"
#include "engine/render/draw_list_builder.h"
#include "engine/render/render_server.h"

static void BM_BuildPlayDrawList(benchmark::State& state) {
    engine::Engine engine;
    bench::bootGame(engine, "drawlist");
    bench::untilPlayScene(engine);
    engine::FrameDriver driver(engine);
    driver.frames(600);
    engine::NullRenderServer server;
    engine::DrawListBuilder builder;
    engine::DrawList list;
    // Warm-up: the atlas rasterises what the scene shows and the lists reach their size.
    for (int i = 0; i < 10; ++i)
        builder.build(engine, server.atlas(), 540, 960, list);

    const long before = bench::allocations();
    long builds = 0;
    for (auto _ : state) {
        builder.build(engine, server.atlas(), 540, 960, list);
        benchmark::DoNotOptimize(list.items.data());
        ++builds;
    }
    state.counters["items"] = static_cast<double>(list.items.size());
    state.counters["allocs_per_build"] =
        benchmark::Counter(static_cast<double>(bench::allocations() - before) / static_cast<double>(builds));
}
BENCHMARK(BM_BuildPlayDrawList)->Unit(benchmark::kMicrosecond);
