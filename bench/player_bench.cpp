// The fish for 10,000 physics steps: steering, leaps, terrain contact, hits and status effects.
#include <benchmark/benchmark.h>

#include "bench/support/alloc_counter.h"
#include "content/player/player_templates.h"
#include "content/pools.h"
#include "engine/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/resources.h"
#include "game/data/tables/game_table_manager.h"
#include "game/player/player.h"
#include "game/world/pool/game_pool_manager.h"

namespace {

using namespace tidalo;

// Passes the engine's fixed and frame updates on to the fish through its drive methods, so a plain
// engine step is enough to run it here. The fish is looked up through the reference on each call,
// and nothing happens while there is none.
class Driver : public engine::Behaviour {
public:
    engine::Ref<Player> fish;
    void fixedUpdate() override {
        if (Player* p = fish.get()) p->driveFixedUpdate();
    }
    void update() override {
        if (Player* p = fish.get()) p->driveUpdate();
    }
};

// range(0): 1 with hits and status effects, 0 steering and leaping only.
void BM_PlayerStep(benchmark::State& state) {
    const bool withHits = state.range(0) != 0;
    engine::Engine engine;
    engine::Resources::setRoot(TIDALO_RESOURCES_DIR);
    GameTableManager::instance().loadAllSync();
    content::registerPools();
    content::registerPlayerTemplates();
    GamePoolManager::instance()->initialize();
    auto& driver = engine::GameObject::create("Driver").addComponent<Driver>();
    engine::GameObject* object =
        engine::Resources::instantiate(*engine::Resources::loadTemplate("Player/Fish_01"));
    Player* fish = object->getComponent<Player>();
    // Set before the first engine step, so the fish is driven from the warm-up onwards.
    driver.fish = fish;
    fish->cachedTransform().setPosition({0, -3, 0});
    fish->initialize(1);
    fish->reset();
    fish->setAbilityType(eAbility::ShieldActive);
    fish->setAbilityValue(0.5f);
    fish->setState(ePlayerState::Move);
    engine::GameObject& floor = engine::GameObject::create("Floor");
    floor.setTag("Terrain");
    floor.transform().setPosition({0, -14, 0});
    // A million units wide, so the fish has terrain beneath it however far it swims during the
    // run.
    floor.addComponent<engine::BoxCollider>(engine::Vec2{1e6f, 2});

    const GameTableManager& tables = GameTableManager::instance();
    const ObstacleRow& mine = *tables.obstacleTable()->getRow(3);
    const ObstacleRow& spine = *tables.obstacleTable()->getRow(6);
    const ItemRow& gem = *tables.itemTable()->getRow(3);
    // Each effect row is found through the link id of the obstacle or item that causes it. These
    // rows belong to the table manager and are used until the last step, so the tables must stay
    // loaded until then.
    const StatusEffectRow* mineEffect = tables.statusEffectTable()->getRow(mine.statusEffectLinkId());
    const StatusEffectRow* spineEffect = tables.statusEffectTable()->getRow(spine.statusEffectLinkId());
    const StatusEffectRow* gemEffect = tables.statusEffectTable()->getRow(gem.statusEffectLinkId());

    constexpr double kStep = 0.02;
    // The pointer changes every 45 steps, or 0.9 s: pressed at 0, released at 45, pressed again at
    // 90. With hits on, each 200 steps bring the spine at 50, the gem at 120 and the mine at 150,
    // all injected before the engine steps.
    auto oneStep = [&](long i) {
        // Dives and climbs of a second or so each, a hit now and then.
        // Only changes are injected: each event is queued for the next frame.
        if (i % 45 == 0) engine.input().injectPointer((i / 45) % 2 == 0);
        if (!withHits) {
            engine.step(kStep);
            return;
        }
        if (i % 200 == 50) fish->hit(spine, spineEffect, 5);
        if (i % 200 == 120) fish->hit(gem, gemEffect);
        if (i % 200 == 150) {
            // The shield is handed over just before the mine hit of the same step, so the hit
            // meets a fish that has just been given one.
            fish->addItem(static_cast<int>(eItem::Shield));
            fish->hit(mine, mineEffect, 2);
        }
        if (i % 500 == 0) fish->applyStatusEffect(eStatusEffectCategory::Buff, eStatusEffect::GemAutoGet, 1);
        // A hit can take the fish out of the Move state; putting it back before the step keeps a
        // long run from measuring a fish that no longer swims.
        if (fish->getState() != ePlayerState::Move) {
            fish->reset();
            fish->setState(ePlayerState::Move);
        }
        engine.step(kStep);
    };
    // The index runs on from the warm-up into the measured steps, so the press and release pattern
    // continues unbroken.
    long i = 0;
    for (; i < 2000; ++i)
        oneStep(i); // warm-up: pools, effect objects, contact pairs
    long steps = 0;
    long allocations = 0;
    for (auto _ : state) {
        const long before = bench::allocations();
        // One benchmark iteration is 10,000 steps, or 200 s of game time, so the three iterations
        // measure 30,000 steps.
        for (int k = 0; k < 10000; ++k)
            oneStep(i++);
        allocations += bench::allocations() - before;
        steps += 10000;
    }
    state.counters["allocs/step"] = static_cast<double>(allocations) / static_cast<double>(steps);
    // As an inverted rate this is time divided by steps, held in seconds: 30,000 steps in 0.3 s
    // give 0.00001, that is 10,000 ns.
    state.counters["ns/step"] = benchmark::Counter(static_cast<double>(steps),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // The function runs once per argument and loads the tables without checking for loaded ones,
    // so the manager is dropped here. The row references above must not be used after this.
    GameTableManager::resetInstance();
}
BENCHMARK(BM_PlayerStep)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
