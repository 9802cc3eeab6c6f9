// The looks' per-frame work (swim cycles, bone parts, waves, sways, blinking, puffing, tints,
// backdrop fades) allocates nothing once the objects are built. This program counts every heap
// allocation for it.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "content/player/player_templates.h"
#include "content/pools.h"
#include "content/world/world.h"
#include "engine/animation/skeleton_animation.h"
#include "engine/backends/headless/headless_backend.h"
#include "engine/camera/camera.h"
#include "engine/engine.h"
#include "engine/resources.h"
#include "game/data/tables/game_table_manager.h"
#include "game/data/tables/world_tables.h"
#include "game/world/objects/obstacle_object.h"
#include "game/world/pool/e_pool.h"

namespace {
// Constant-initialised, so allocations made while other globals are being constructed already find
// a valid counter. It is atomic because allocations may come from more than one thread.
std::atomic<long> g_allocations{0};
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpragmas"
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
// Replaces the global allocation function for the whole program. The default array form forwards
// here, so new[] is counted as well.
void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would be mistaken for running out of memory, so an empty
    // request asks for one byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Blocks come from malloc above and have to go back through free. The sized form below does the
// same and ignores the size.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop

namespace tidalo::test {

TEST(LooksAllocationTest, AnimatedLooksAllocateNothingPerFrame) {
    engine::Engine engine;
    engine::FrameDriver drive{engine};
    engine::Resources::setRoot(TIDALO_RESOURCES_DIR);
    if (!GameTableManager::instance().isLoaded()) GameTableManager::instance().loadAllSync();
    content::registerPools();
    content::registerPlayerTemplates();
    content::registerWorld();

    engine::GameObject& cam = engine::GameObject::create("MainCamera");
    cam.setTag(engine::Camera::kMainCameraTag);
    cam.transform().setPosition({0, -5, -18});
    cam.addComponent<engine::Camera>();

    std::vector<engine::GameObject*> made;
    auto make = [&](const std::string& path) -> engine::GameObject& {
        const engine::Template* t = engine::Resources::loadTemplate(path);
        engine::GameObject* o = t ? engine::Resources::instantiate(*t) : nullptr;
        // Covers both a missing template and a failed instantiation, so later steps never work on
        // a null object.
        if (!o) throw std::runtime_error("cannot build " + path);
        made.push_back(o);
        return *o;
    };
    for (const char* f : {"Field_Kelp_A", "Field_Trench_B"})
        make(PlayableFieldRow::getFieldFullPath(f));
    make("Parallax/ParallaxNear_1");
    engine::GameObject& wings = make("Player/Fish_04");
    make("Player/Fish_03");
    for (const char* o : {"Obstacle_BlowFish", "Obstacle_Mine", "Obstacle_Marlin", "Obstacle_Crow",
                          "Item_Coin", "Item_Gem", "Obstacle_SeaUrchin"})
        make(std::string(content::kFieldObjectFolder) + o);
    for (const char* e : {ePool::ShieldEffect, ePool::PoisonEffect, ePool::PickupMagnetEffect,
                          ePool::InvincibilityEffect, ePool::WaterSplashEffect})
        make(std::string(content::kEffectFolder) + e).transform().setParent(&wings.transform(), false);

    // The blowfish puffs up and down again, the flying fish leaps out of the water and back.
    engine::SkeletonAnimation* puffer = nullptr;
    for (engine::GameObject* o : made)
        if (o->getComponent<ObstacleBlowFish>())
            puffer = o->getComponentInChildren<engine::SkeletonAnimation>();
    ASSERT_NE(puffer, nullptr);
    // Warm-up: one-time allocations of the first frames fall before the counter is read.
    drive.frames(120);

    // Set-up has already allocated plenty, so the difference from this value is checked and not
    // the total.
    const long before = g_allocations.load();
    for (int frame = 0; frame < 600; ++frame) {
        // The launch starts inside the measured stretch, so the change of animation and the
        // puffing are counted too.
        if (frame == 60) puffer->setAnimation(0, ObstacleBlowFish::kLaunch, false);
        // One cycle lasts 200 frames: 0 to 99 at -2, under water, and 100 to 199 at 2, in the air.
        // The 600 frames hold three such leaps, and the effects parented to the fish move along.
        wings.transform().setPosition({0, frame % 200 < 100 ? -2.0f : 2.0f, 0});
        drive.frame();
    }
    EXPECT_EQ(g_allocations.load() - before, 0);
}

} // namespace tidalo::test
