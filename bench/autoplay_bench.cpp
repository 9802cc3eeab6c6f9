// Whole runs played headless by the built-in player: simulated game seconds per wall second,
// heap allocations per frame once warmed up, and the peak resident memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <filesystem>

#include "bench/support/alloc_counter.h"
#include "content/scenes.h"
#include "core/console.h"
#include "engine/backends/headless/headless_backend.h"
#include "engine/engine.h"
#include "engine/platform.h"
#include "engine/resources.h"
#include "game/data/economy/system_random.h"
#include "game/flow/autoplay/auto_play.h"
#include "game/flow/scene_names.h"

static void BM_AutoplayFrames(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / "tidalo-bench-autoplay";
    std::filesystem::remove_all(dir);
    engine::Platform::setPersistentDataPath(dir);
    engine::Platform::setInternetReachable(false);
    engine::Resources::setRoot(TIDALO_RESOURCES_DIR);
    varnik::Console::setLevel(varnik::Console::eLevel::Warn);
    tidalo::seedGameRandom(1);

    engine::Engine engine;
    tidalo::content::registerAll(engine);
    tidalo::AutoPlay::Settings bot;
    bot.runs = 1000000; // never done within the benchmark
    engine::GameObject& player = engine::GameObject::create("AutoPlay");
    auto& autoplay = player.addComponent<tidalo::AutoPlay>(bot);
    engine::GameObject::dontDestroyOnLoad(player);
    engine.loadScene(tidalo::eScene::Start);

    const double dt = 1.0 / 60.0;
    engine::FrameDriver driver(engine);
    // Warm-up: two whole runs, so pools, caches and buffers reach their steady size.
    driver.until([&] { return autoplay.finishedRuns() >= 2; }, 60 * 60 * 30);

    const long allocationsBefore = bench::allocations();
    const double simulatedBefore = engine.time().time();
    long frames = 0;
    for (auto _ : state) {
        engine.step(dt);
        ++frames;
    }
    const double simulated = engine.time().time() - simulatedBefore;
    state.counters["sim_seconds_per_wall_second"] =
        benchmark::Counter(simulated, benchmark::Counter::kIsRate);
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::allocations() - allocationsBefore) / static_cast<double>(frames);
    state.counters["runs_finished"] = autoplay.finishedRuns();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_mib"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_AutoplayFrames)->Unit(benchmark::kMicrosecond)->Iterations(60 * 60 * 20);

BENCHMARK_MAIN();
