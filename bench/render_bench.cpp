// Whole frames of a run played by the built-in player and drawn offscreen with the GL ES renderer
// (Mesa's software rasteriser when there is no GPU): wall time per frame including the simulation
// and waiting for the drawing to finish, draw calls, texture uploads and heap allocations per
// frame once warmed up; the GPU's own time per frame from timer queries where the context has them,
// and the pixels shaded per frame as a multiple of the screen (1 is one full-screen layer).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench/support/alloc_counter.h"
#include "bench/support/game_boot.h"
#include "content/scenes.h"
#include "core/console.h"
#include "engine/backends/sdl/sdl_backend.h"
#include "engine/engine.h"
#include "engine/platform.h"
#include "engine/render/gl_render_server.h"
#include "engine/resources.h"
#include "game/autoplay/auto_play.h"
#include "game/data/economy/system_random.h"
#include "game/flow/scene_names.h"

static void BM_RenderPlayFrames(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    engine::Engine engine;
    engine::SdlBackend::Options options;
    options.offscreen = true;
    options.width = width;
    options.height = height;
    std::string error;
    auto made = engine::SdlBackend::create(options, error);
    if (!made) {
        state.SkipWithError(("no GL ES context: " + error).c_str());
        return;
    }
    engine::SdlBackend& backend = *made;
    engine.setBackend(std::move(made));
    bench::bootGame(engine, "render");
    tidalo::AutoPlay& autoplay = bench::addEndlessAutoPlay();

    const double dt = 1.0 / 60.0;
    auto frame = [&] {
        backend.pollEvents(engine);
        engine.step(dt);
        backend.glServer().finish();
    };
    // Warm-up: a whole run and into the next, so pools, atlases and buffers reach their size.
    for (int i = 0; i < 60 * 60 * 30 && autoplay.finishedRuns() < 1; ++i)
        frame();
    for (int i = 0; i < 60 * 20; ++i)
        frame();

    const long uploadsBefore = backend.server().stats().totalUploads;
    const long atlasUploadsBefore = backend.server().stats().totalAtlasUploads;
    long frames = 0, drawCalls = 0, maxDrawCalls = 0, renderAllocations = 0;
    double coverage = 0, gpuMs = 0;
    long gpuFrames = 0;
    const long allocationsBefore = bench::allocations();
    for (auto _ : state) {
        frame();
        ++frames;
        const int calls = backend.server().stats().drawCalls;
        drawCalls += calls;
        maxDrawCalls = std::max<long>(maxDrawCalls, calls);
        // The renderer's own share: the same frame drawn once more, outside the timing.
        state.PauseTiming();
        coverage += backend.drawList().coverage();
        for (float ms = 0; backend.glServer().takeGpuFrameMilliseconds(ms); ++gpuFrames)
            gpuMs += ms;
        const long before = bench::allocations();
        backend.redraw(engine);
        renderAllocations += bench::allocations() - before;
        // Finished here, or the GPU would draw it inside the next timed frame.
        backend.glServer().finish();
        state.ResumeTiming();
    }
    const auto perFrame = [&](double v) { return v / static_cast<double>(std::max(frames, 1L)); };
    state.counters["allocs_per_frame"] =
        perFrame(static_cast<double>(bench::allocations() - allocationsBefore - renderAllocations));
    state.counters["render_allocs_per_frame"] = perFrame(static_cast<double>(renderAllocations));
    state.counters["uploads_per_frame"] =
        perFrame(static_cast<double>(backend.server().stats().totalUploads - uploadsBefore));
    state.counters["atlas_uploads_per_frame"] =
        perFrame(static_cast<double>(backend.server().stats().totalAtlasUploads - atlasUploadsBefore));
    state.counters["draw_calls"] = perFrame(static_cast<double>(drawCalls));
    state.counters["max_draw_calls"] = static_cast<double>(maxDrawCalls);
    state.counters["coverage"] = perFrame(coverage);
    if (gpuFrames > 0) state.counters["gpu_ms"] = gpuMs / static_cast<double>(gpuFrames);
    state.counters["vertices"] = backend.server().stats().vertices;
    state.SetLabel(backend.glServer().deviceName());
}
BENCHMARK(BM_RenderPlayFrames)
    ->Args({540, 960})
    ->Args({1080, 1920})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(60 * 30)
    ->UseRealTime();
