// The looks' per-frame work once the objects are built: swim cycles and bone parts of two fish,
// waves, sways, blinking, puffing, tints, auras and backdrop fades, stepped headless. Reports the
// time per frame and the heap allocations per frame (the goal is none).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/support/alloc_counter.h"
#include "content/player/player_templates.h"
#include "content/pools.h"
#include "content/world/world.h"
#include "core/console.h"
#include "engine/animation/skeleton_animation.h"
#include "engine/backends/headless/headless_backend.h"
#include "engine/camera/camera.h"
#include "engine/engine.h"
#include "engine/resources.h"
#include "game/data/tables/game_table_manager.h"
#include "game/data/tables/world_tables.h"
#include "game/world/objects/obstacle_object.h"
#include "game/world/pool/e_pool.h"

// Builds a fixed set of objects without loading a scene, then times whole engine frames over them:
// two fields, two parallax layers, two fish, seven field objects and five effects. The set is
// built and run for 120 frames before the clock starts, so the loop sees only per-frame work.
// BM_BuildField below does the reverse: it times the building and keeps the clean-up out. Each
// makes its own engine and registers the content before it loads a template.
static void BM_LooksFrame(benchmark::State& state) {
    using namespace tidalo;
    engine::Engine engine;
    engine::FrameDriver drive{engine};
    engine::Resources::setRoot(TIDALO_RESOURCES_DIR);
    varnik::Console::setLevel(varnik::Console::eLevel::Warn);
    // The tables sit in a singleton that outlives this function's engine, so whichever benchmark
    // runs second finds them loaded.
    if (!GameTableManager::instance().isLoaded()) GameTableManager::instance().loadAllSync();
    content::registerPools();
    content::registerPlayerTemplates();
    content::registerWorld();

    engine::GameObject& cam = engine::GameObject::create("MainCamera");
    cam.setTag(engine::Camera::kMainCameraTag);
    cam.transform().setPosition({0, -5, -18});
    cam.addComponent<engine::Camera>();

    std::vector<engine::GameObject*> made;
    // Throws when a template is missing or cannot be built, since a smaller set of objects would
    // give a better time without a word. The pointers in `made` are kept only for the search for
    // the blowfish below.
    auto make = [&](const std::string& path) -> engine::GameObject& {
        const engine::Template* t = engine::Resources::loadTemplate(path);
        engine::GameObject* o = t ? engine::Resources::instantiate(*t) : nullptr;
        if (!o) throw std::runtime_error("cannot build " + path);
        made.push_back(o);
        return *o;
    };
    for (const char* f : {"Field_Kelp_A", "Field_Trench_B"})
        make(PlayableFieldRow::getFieldFullPath(f));
    make("Parallax/ParallaxNear_1");
    make("Parallax/ParallaxFar_1");
    engine::GameObject& wings = make("Player/Fish_04");
    make("Player/Fish_03");
    for (const char* o : {"Obstacle_BlowFish", "Obstacle_Mine", "Obstacle_Marlin", "Obstacle_Crow",
                          "Item_Coin", "Item_Gem", "Obstacle_SeaUrchin"})
        make(std::string(content::kFieldObjectFolder) + o);
    for (const char* e : {ePool::ShieldEffect, ePool::PoisonEffect, ePool::PickupMagnetEffect,
                          ePool::InvincibilityEffect, ePool::WaterSplashEffect})
        make(std::string(content::kEffectFolder) + e).transform().setParent(&wings.transform(), false);
    // Stays null if the blowfish has no skeleton animation below it; the loop then leaves the
    // puffing out.
    engine::SkeletonAnimation* puffer = nullptr;
    for (engine::GameObject* o : made)
        if (o->getComponent<ObstacleBlowFish>())
            puffer = o->getComponentInChildren<engine::SkeletonAnimation>();
    drive.frames(120); // warm-up

    long frames = 0;
    // Read after the warm-up, so neither building the objects nor the first 120 frames count.
    const long before = bench::allocations();
    for (auto _ : state) {
        // The blowfish puffs up and down again; the camera bobs through the surface.
        if (puffer && frames % 300 == 60) puffer->setAnimation(0, ObstacleBlowFish::kLaunch, false);
        // Frames 0 to 99 have the camera at -5 and frames 100 to 199 at 3, then it starts over.
        // The puffs come at frames 60, 360, 660 and so on, so they fall in the low and the high
        // half by turns.
        cam.transform().setPosition({0, frames % 200 < 100 ? -5.0f : 3.0f, -18});
        drive.frame();
        ++frames;
    }
    // The right side is evaluated before the counter's map entry is made, so that entry's own
    // allocation is not counted. The max keeps the divisor at 1 or more.
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::allocations() - before) / static_cast<double>(std::max(frames, 1L));
}
// The fixed count makes each measurement play the same script: 6000 frames hold 20 puffs and 30
// camera cycles.
BENCHMARK(BM_LooksFrame)->Iterations(6000)->Unit(benchmark::kMicrosecond);

// Building one field template with its terrain meshes, water band and decorations (what a field
// rebuild costs while fields are made from templates rather than pooled).
static void BM_BuildField(benchmark::State& state) {
    using namespace tidalo;
    engine::Engine engine;
    engine::FrameDriver drive{engine};
    engine::Resources::setRoot(TIDALO_RESOURCES_DIR);
    varnik::Console::setLevel(varnik::Console::eLevel::Warn);
    if (!GameTableManager::instance().isLoaded()) GameTableManager::instance().loadAllSync();
    content::registerPools();
    content::registerPlayerTemplates();
    content::registerWorld();
    const char* const fields[] = {"Field_Shallows_A", "Field_Reef_A", "Field_Kelp_A", "Field_Trench_B"};
    long built = 0;
    long allocations = 0;
    for (auto _ : state) {
        // Looking up the template is inside the timing but outside the allocation count, which
        // starts on the next line. The fields take turns: with 5 built, 5 % 4 is 1, Field_Reef_A.
        const engine::Template* t =
            engine::Resources::loadTemplate(PlayableFieldRow::getFieldFullPath(fields[built % 4]));
        const long before = bench::allocations();
        engine::GameObject* field = t ? engine::Resources::instantiate(*t) : nullptr;
        allocations += bench::allocations() - before;
        ++built;
        // Destroying the field and stepping a frame happen off the clock, and after the allocation
        // count was taken, so only the build is measured.
        state.PauseTiming();
        engine::GameObject::destroy(field);
        drive.frame();
        state.ResumeTiming();
    }
    state.counters["allocs_per_build"] =
        static_cast<double>(allocations) / static_cast<double>(std::max(built, 1L));
}
// 200 builds are 50 of each of the four fields, so they weigh the same in the average.
BENCHMARK(BM_BuildField)->Iterations(200)->Unit(benchmark::kMicrosecond);
