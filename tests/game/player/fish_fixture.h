/*
 * Gives tests a live fish, built from its real template in a headless engine, that advances as
 * they step frames. A driver object in the scene passes the engine's fixed and frame updates on to
 * it. Setup registers the pools and templates before making the fish, because the template is
 * loaded by name. A test then sets the pointer, steps frames and reads the fish, or watches it
 * through the driver's hook.
 */
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "content/player/player_templates.h"
#include "content/pools.h"
#include "engine/backends/headless/headless_backend.h"
#include "engine/engine.h"
#include "engine/physics/physics_world.h"
#include "engine/resources.h"
#include "game/player/player.h"
#include "game/world/pool/game_pool_manager.h"

namespace tidalo::test {

// Stands in for the run controller: forwards the ticks to the fish and lets a test look at it
// right after each of its physics steps.
class FishDriver : public engine::Behaviour {
public:
    // Looked up on each tick; when it yields null, the tick is skipped.
    engine::Ref<Player> fish;
    // Optional: while empty, the fish is stepped without a call.
    std::function<void(Player&)> afterFixed;
    void fixedUpdate() override {
        if (Player* p = fish.get()) {
            p->driveFixedUpdate();
            if (afterFixed) afterFixed(*p);
        }
    }
    void update() override {
        if (Player* p = fish.get()) p->driveUpdate();
    }
};

// One fish from its real template, one physics step per frame.
struct FishTest : ::testing::Test {
    static constexpr double kStep = 0.02;
    // Declared before the driver, which is built from it.
    engine::Engine engine;
    engine::FrameDriver driver{engine};
    FishDriver* fishDriver = nullptr;
    Player* fish = nullptr;

    void SetUp() override {
        engine::Resources::setRoot(TIDALO_RESOURCES_DIR);
        content::registerPools();
        content::registerPlayerTemplates();
        GamePoolManager::instance()->initialize();
        fishDriver = &engine::GameObject::create("Driver").addComponent<FishDriver>();
        fish = makeFish({0, -100, 0});
        fishDriver->fish = fish;
    }

    // Returns null when the template is missing, can't be instantiated or carries no player. A
    // second fish made with this gets no ticks from the driver, which follows one fish only.
    static Player* makeFish(engine::Vec3 at) {
        const engine::Template* t = engine::Resources::loadTemplate("Player/Fish_01");
        if (!t) return nullptr;
        engine::GameObject* object = engine::Resources::instantiate(*t);
        Player* p = object ? object->getComponent<Player>() : nullptr;
        if (!p) return nullptr;
        // Placed first, so that initialize and reset already find the fish at its starting point.
        p->cachedTransform().setPosition(at);
        p->initialize(1);
        p->reset();
        return p;
    }
    void steps(int n) { driver.frames(n, kStep); }
    void hold(bool down) { engine.input().injectPointer(down); }
    // Goes through the player's own angle conversion, so tests compare angles in the form that
    // function gives.
    float nose() const { return Player::convertAngle(fish->cachedTransform().eulerAngles().z); }
};

} // namespace tidalo::test
