// The day step of the play scene: the clock, the colours of one Day into lights, render settings
// and materials, the sun-and-moon holder, the star field and the scenery that follows the day;
// its cost per frame and the heap allocations it makes.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "bench/support/alloc_counter.h"
#include "bench/support/game_boot.h"
#include "content/scenes.h"
#include "core/console.h"
#include "engine/animation/keyframe_animation.h"
#include "engine/backends/headless/headless_backend.h"
#include "engine/engine.h"
#include "engine/platform.h"
#include "engine/resources.h"
#include "game/flow/game_scenes.h"
#include "game/flow/scene_names.h"
#include "game/world/day/cloud_map_object.h"
#include "game/world/day/day_color.h"
#include "game/world/day/day_controller.h"
#include "game/world/day/day_zones.h"
#include "game/world/day/flock_swim.h"
#include "game/world/day/material_slot_binding.h"
#include "game/world/day/planet.h"
#include "game/world/day/star.h"
#include "game/world/day/star_twinkle.h"

namespace {

struct PlayWorld {
    engine::Engine engine;
    PlayWorld() {
        bench::bootGame(engine, "day");
        bench::untilPlayScene(engine);
        engine::FrameDriver driver(engine);
        driver.frames(120);
    }
};

template <class T> std::vector<T*> all(engine::Engine& engine) {
    std::vector<T*> out;
    engine.findObjectsOfType<T>(out);
    return out;
}

} // namespace

// The clock and the colours alone: one Day into a light, the render settings and six materials.
static void BM_DayClockAndColours(benchmark::State& state) {
    PlayWorld world;
    tidalo::PlayScene* play = tidalo::GameSceneManager::instance()->getCurrentScene<tidalo::PlayScene>();
    tidalo::DayController* day = play ? play->dayController() : nullptr;
    if (!day) {
        state.SkipWithError("no day controller in the play scene");
        return;
    }
    day->update();
    const long before = bench::allocations();
    long frames = 0;
    for (auto _ : state) {
        day->update();
        benchmark::DoNotOptimize(day->dayEvaluate());
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(bench::allocations() - before) / static_cast<double>(frames));
}
BENCHMARK(BM_DayClockAndColours)->Unit(benchmark::kMicrosecond);

// Everything the day drives per frame: the clock, the holder, the stars and their twinkle, the
// drifting clouds and gulls, the flocks, the key-frame animations and the slot bindings.
static void BM_DayStepWithScenery(benchmark::State& state) {
    PlayWorld world;
    engine::Engine& engine = world.engine;
    auto days = all<tidalo::DayController>(engine);
    auto planets = all<tidalo::Planet>(engine);
    auto stars = all<tidalo::Star>(engine);
    auto twinkles = all<tidalo::StarTwinkle>(engine);
    auto clouds = all<tidalo::CloudMapObject>(engine);
    auto flocks = all<tidalo::FlockSwim>(engine);
    auto clips = all<engine::KeyframeAnimation>(engine);
    auto bindings = all<tidalo::MaterialSlotBinding>(engine);
    auto zones = all<tidalo::DayZones>(engine);
    auto tints = all<tidalo::DayColor>(engine);
    if (days.empty() || planets.empty() || stars.empty()) {
        state.SkipWithError("the play scene has no day scenery");
        return;
    }
    auto step = [&] {
        for (auto* d : days)
            d->update();
        for (auto* p : planets)
            p->update();
        for (auto* s : stars)
            s->update();
        for (auto* c : clouds)
            c->update();
        for (auto* k : clips)
            k->update();
        for (auto* t : twinkles)
            t->lateUpdate();
        for (auto* f : flocks)
            f->lateUpdate();
        for (auto* b : bindings)
            b->lateUpdate();
    };
    step();
    const long before = bench::allocations();
    long frames = 0;
    for (auto _ : state) {
        step();
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(bench::allocations() - before) / static_cast<double>(frames));
    state.counters["components"] =
        static_cast<double>(days.size() + planets.size() + stars.size() + twinkles.size() + clouds.size() +
                            flocks.size() + clips.size() + bindings.size());
}
BENCHMARK(BM_DayStepWithScenery)->Unit(benchmark::kMicrosecond);
