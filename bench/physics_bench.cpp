// One physics step of a play-like scene: a fish body, a few dozen trigger items and obstacles,
// solid terrain blocks, and a circle cast per frame like the fish's eat search.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "bench/support/alloc_counter.h"
#include "engine/engine.h"
#include "engine/physics/physics_world.h"

namespace {

using namespace engine;

// Sits on the fish so that the physics step has trigger and collision callbacks to deliver. A
// trigger callback adds one, a lasting collision adds its number of contact points.
class Probe : public Behaviour {
public:
    int contacts = 0;
    void onTriggerEnter(Collider&) override { ++contacts; }
    void onTriggerStay(Collider&) override { ++contacts; }
    void onCollisionStay(const Collision& c) override { contacts += c.contactCount; }
};

void BM_PhysicsStep(benchmark::State& state) {
    Engine engine;
    const int count = static_cast<int>(state.range(0));
    GameObject& fish = GameObject::create("fish");
    fish.setTag("Player");
    fish.addComponent<CapsuleCollider>(Vec2{1.5f, 0.6f});
    auto& rb = fish.addComponent<Rigidbody>();
    rb.setUseGravity(false);
    fish.addComponent<Probe>();
    for (int i = 0; i < count; ++i) {
        GameObject& o = GameObject::create("item");
        // Items stand 2 units apart along x while y cycles from -2 to 2: item 7 lands at (14, 0).
        o.transform().setPosition({2.0f * static_cast<float>(i), static_cast<float>(i % 5) - 2, 0});
        // Every third item is a solid box and the rest are trigger circles; with 12 items that
        // makes 4 boxes and 8 circles.
        if (i % 3 == 0)
            o.addComponent<BoxCollider>(Vec2{1, 1});
        else
            o.addComponent<CircleCollider>(0.4f).setTrigger(true);
        // Every fourth item also gets a body, whatever its shape: with 12 items these are 0, 4 and
        // 8.
        if (i % 4 == 0) o.addComponent<Rigidbody>().setUseGravity(false);
    }
    GameObject& ground = GameObject::create("terrain");
    ground.transform().setPosition({0, -6, 0});
    ground.addComponent<BoxCollider>(Vec2{1000, 2});

    PhysicsWorld& world = PhysicsWorld::current();
    std::vector<RaycastHit> hits;
    hits.reserve(64);
    RaycastHit hit;
    // Horizontal speed flips every 200 steps and vertical speed every 25. At i = 230, 230 / 200 is
    // 1 and 230 / 25 is 9, both odd, so the fish heads back and down at (-13, -3).
    auto oneStep = [&](int i) {
        // The fish swims back and forth through the field.
        rb.setVelocity({(i / 200) % 2 == 0 ? 13.0f : -13.0f, ((i / 25) % 2 == 0 ? 3.0f : -3.0f), 0});
        world.step(0.02);
        world.circleCast(fish.transform().position(), 3, {1, 0, 0}, 2, hit);
    };
    // 400 steps are one full back-and-forth, so the measured steps, which count from 0 again,
    // carry on in the same phase.
    for (int i = 0; i < 400; ++i)
        oneStep(i); // reach the steady state
    const long before = bench::allocations();
    long steps = 0;
    for (auto _ : state) {
        oneStep(static_cast<int>(steps++));
    }
    state.counters["allocs/step"] =
        benchmark::Counter(static_cast<double>(bench::allocations() - before) / static_cast<double>(steps));
    state.counters["bodies"] = world.bodyCount();
}
BENCHMARK(BM_PhysicsStep)->Arg(12)->Arg(48);

} // namespace
