/*
 * Plays obstacle and item hits against one fish and checks what gets through: death, an effect, a
 * spent shield or a camera shake. The fixture builds a fresh fish from the shipped tables, in Move
 * and without an ability; hitObstacle and hitItem look up a row with its linked effect and pass
 * both to the fish's hit. Chance abilities draw from SystemRandom, which is shared by the whole
 * process, so a test that predicts a draw seeds it, draws once itself, and seeds it again with the
 * same number before the hit. Effects run down as the test moves the driver on.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/data/economy/system_random.h"
#include "game/data/tables/game_table_manager.h"
#include "tests/game/player/fish_fixture.h"

using namespace tidalo;

namespace {

// A fish that counts the camera shakes its hits ask for.
class ProbePlayer : public Player {
public:
    // Starts at zero with the new fish of each test; a loop that checks it in every round sets it
    // back first.
    int shakes = 0;

protected:
    // The base version is not called, so a hit needs no camera here.
    void shakeCamera() override { ++shakes; }
};

// The kind is an argument of its own, apart from the table id: the ShieldActive test hits with
// rows 1 to 7, all under kMine.
constexpr int kSeaUrchin = Player::kObstacleSeaUrchin;
constexpr int kMine = 2;

// The shipped tables: obstacle 5 is the sea urchin (Death, 0.5 s), 6 the poison spine (Poison,
// 3 s); item 101 the shield, 102 the rocket, 3 the gem (RemovePoison), 1 the coin (no effect).
struct HitTest : ::testing::Test {
    // Declared before driver, which is built with a reference to it: members are constructed in
    // this order and destroyed in reverse.
    engine::Engine engine;
    engine::FrameDriver driver{engine};
    // Both pointers are borrowed: the fish is a component of the object made in SetUp, and the
    // tables are the shared instance that TearDown resets.
    ProbePlayer* fish = nullptr;
    GameTableManager* tables = nullptr;

    void SetUp() override {
        engine::Resources::setRoot(TIDALO_RESOURCES_DIR);
        // Drops whatever instance an earlier test left, so the pointer taken next belongs to
        // tables loaded for this test.
        GameTableManager::resetInstance();
        tables = &GameTableManager::instance();
        tables->loadAllSync();
        auto& ticks = engine::GameObject::create("Driver").addComponent<test::FishDriver>();
        engine::GameObject& object = engine::GameObject::create("Fish");
        object.addComponent<engine::Rigidbody>().setUseGravity(false);
        object.addComponent<engine::CircleCollider>(0.5f);
        fish = &object.addComponent<ProbePlayer>();
        // The body has to be on the object by now, as the fish is handed the one getComponent
        // finds. State and ability are set after reset(), the order the tests keep when they start
        // a new round.
        fish->setRigidbody(object.getComponent<engine::Rigidbody>());
        fish->initialize(1);
        fish->reset();
        fish->setState(ePlayerState::Move);
        fish->setAbilityType(eAbility::None);
        // Linked last, so the driver gets a fish that is fully set up.
        ticks.fish = fish;
    }
    // Tables and random source outlive the fixture; a seed left behind here would decide the draws
    // of the next test.
    void TearDown() override {
        GameTableManager::resetInstance();
        SystemRandom::reset();
    }
    // Expects an id the table has, since the row pointer is dereferenced as it comes.
    const ObstacleRow& obstacle(int id) { return *tables->obstacleTable()->getRow(id); }
    // Passes on the pointer as getRow gives it; hit accepts null for no effect, as
    // HarmlessObjectsAndItems shows.
    const StatusEffectRow* effectOf(const ObstacleRow& row) {
        return tables->statusEffectTable()->getRow(row.statusEffectLinkId());
    }
    void hitObstacle(int id, int kind) { fish->hit(obstacle(id), effectOf(obstacle(id)), kind); }
    // Items go through the overload of hit that takes no kind.
    void hitItem(int id) {
        const ItemRow& row = *tables->itemTable()->getRow(id);
        fish->hit(row, tables->statusEffectTable()->getRow(row.statusEffectLinkId()));
    }
};

} // namespace

// The urchin links Death, so surviving it takes a guard. The carried shield shows the order of the
// checks: invincibility comes before the shields, or the hit would have spent one. No frame runs,
// so the guard of 2 s cannot have ended.
TEST_F(HitTest, InvincibilityIgnoresHitsEntirely) {
    for (eStatusEffect guard : {eStatusEffect::Invincibility, eStatusEffect::InvincibilityGallop}) {
        fish->reset();
        fish->setState(ePlayerState::Move);
        fish->shakes = 0;
        fish->addItem(static_cast<int>(eItem::Shield));
        fish->applyStatusEffect(eStatusEffectCategory::None, guard, 2);
        hitObstacle(5, kSeaUrchin);
        EXPECT_EQ(fish->getState(), ePlayerState::Move);
        EXPECT_TRUE(fish->containItem(static_cast<int>(eItem::Shield))) << "no shield spent";
        EXPECT_EQ(fish->shakes, 0);
    }
}

// Three hits on two shields: the carried list goes from 2 to 1 to 0, and the third hit kills. What
// protects is the carried item, with the Shield effect only following from its use.
TEST_F(HitTest, CarriedShieldsAreSpentOneHitAtATimeWithoutShake) {
    fish->addItem(static_cast<int>(eItem::Shield));
    fish->addItem(static_cast<int>(eItem::Shield));
    hitObstacle(3, kMine);
    EXPECT_TRUE(fish->containStatusEffect(eStatusEffect::Shield));
    EXPECT_EQ(fish->items().size(), 1u);
    // The second shield is spent although its effect is still live and cannot be applied again.
    hitObstacle(3, kMine);
    EXPECT_TRUE(fish->items().empty());
    EXPECT_EQ(fish->shakes, 0);
    EXPECT_EQ(fish->getState(), ePlayerState::Move) << "the shield status itself does not protect";

    hitObstacle(3, kMine);
    EXPECT_EQ(fish->shakes, 1);
    EXPECT_EQ(fish->getState(), ePlayerState::Die);
}

TEST_F(HitTest, ShieldActiveTurnsHitsIntoZeroLengthShieldsThatStillShake) {
    fish->setAbilityType(eAbility::ShieldActive);
    // Set once, ahead of the loop: the expectations below hold only because reset() leaves ability
    // and value alone.
    fish->setAbilityValue(1.0f);
    int converted = 0;
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        fish->reset();
        fish->setState(ePlayerState::Move);
        SystemRandom::setSeed(seed);
        // Even at 1.0 the top draw of 100 is not below 100 x 1.0.
        const bool expectShield = SystemRandom::rangeInclusive(0, 100) < 100;
        // Winds the source back so that the hit draws the number just looked at; without it the
        // hit would get the second number of the sequence.
        SystemRandom::setSeed(seed);
        fish->shakes = 0;
        // Goes through obstacles 1 to 7: seed 6 gives 7, seed 7 gives 1. The conversion must work
        // whatever effect the row links.
        hitObstacle(1 + static_cast<int>(seed) % 7, kMine);
        EXPECT_EQ(fish->containStatusEffect(eStatusEffect::Shield), expectShield) << seed;
        if (!expectShield) continue;
        ++converted;
        EXPECT_EQ(fish->shakes, 1) << seed << ": a converted hit still shakes";
        EXPECT_EQ(fish->getState(), ePlayerState::Move) << seed;
        EXPECT_FLOAT_EQ(fish->statusEffectController().find(eStatusEffect::Shield)->duration(), 0);
        driver.frame(); // the zero-length shield ends at the next update
        EXPECT_FALSE(fish->containStatusEffect(eStatusEffect::Shield));
    }
    // Only a draw of 100 fails, one in 101, so hardly any of the 20 seeds should miss. The bound
    // keeps the test from passing on rounds that the continue skipped.
    EXPECT_GT(converted, 15);
}

// The comparison is strict: at 0.3 the draws 0 to 29 succeed, which makes 30, where "not above"
// would make 31. At 0 not even a draw of 0 succeeds, and at 1.0 a draw of 100 still fails.
TEST_F(HitTest, ChanceAbilitiesSucceedBelowHundredTimesTheValue) {
    struct Case {
        float value;
        int successes; // of the 101 draws 0..100
    };
    const Case cases[] = {{0.3f, 30}, {0.08f, 8}, {0.75f, 75}, {0.2f, 20}, {1.0f, 100}, {0, 0}};
    for (const Case& c : cases) {
        int n = 0;
        for (int r = 0; r <= 100; ++r)
            n += Player::isChanceHit(c.value, r) ? 1 : 0;
        EXPECT_EQ(n, c.successes) << c.value;
    }
}

TEST_F(HitTest, PoisonIgnoreAndSeaUrchinIgnoreDrawFromTheSharedSource) {
    struct Case {
        eAbility ability;
        int obstacleId, kind;
        eStatusEffect blocked;
    };
    const Case cases[] = {{eAbility::PoisonIgnore, 6, 5, eStatusEffect::Poison},
                          {eAbility::SeaUrchinIgnore, 5, kSeaUrchin, eStatusEffect::Death}};
    for (const Case& c : cases) {
        // Holds at most true and false, so a size of 2 proves that the 40 seeds reached both
        // branches.
        std::set<bool> outcomes;
        for (uint32_t seed = 1; seed <= 40; ++seed) {
            fish->reset();
            fish->setState(ePlayerState::Move);
            fish->setAbilityType(c.ability);
            fish->setAbilityValue(0.3f);
            SystemRandom::setSeed(seed);
            const bool ignored = SystemRandom::rangeInclusive(0, 100) < 30;
            SystemRandom::setSeed(seed);
            hitObstacle(c.obstacleId, c.kind);
            // Poison shows as a live effect, while Death kills within the hit itself, so either
            // sign means the effect got through.
            const bool applied =
                fish->containStatusEffect(c.blocked) || fish->getState() == ePlayerState::Die;
            EXPECT_EQ(applied, !ignored) << "seed " << seed;
            outcomes.insert(ignored);
        }
        EXPECT_EQ(outcomes.size(), 2u) << "both outcomes seen";
    }
    // The urchin guard does not cover other obstacles, and the antidote not other effects.
    fish->reset();
    fish->setState(ePlayerState::Move);
    fish->setAbilityType(eAbility::SeaUrchinIgnore);
    // The highest value used here, so that the death below comes from the guard not applying and
    // hardly from an unlucky draw.
    fish->setAbilityValue(1.0f);
    hitObstacle(3, kMine);
    EXPECT_EQ(fish->getState(), ePlayerState::Die);
}

// Poison lasts 3 s. The gem comes after 1 s and the clock then runs to 4 s, past the moment the
// poison would have killed. The second round runs 3.2 s without a cure.
TEST_F(HitTest, PoisonHitKillsUnlessAGemCuresIt) {
    hitObstacle(6, 5);
    ASSERT_TRUE(fish->containStatusEffect(eStatusEffect::Poison));
    driver.seconds(1);
    hitItem(3); // a gem: RemovePoison
    driver.seconds(3);
    EXPECT_EQ(fish->getState(), ePlayerState::Move);

    hitObstacle(6, 5);
    driver.seconds(3.2);
    EXPECT_EQ(fish->getState(), ePlayerState::Die);
}

TEST_F(HitTest, HarmlessObjectsAndItems) {
    const ObstacleRow& urchin = obstacle(5);
    // The row links Death, but hit goes by the effect it is handed: with null nothing is applied
    // and nothing shakes.
    fish->hit(urchin, nullptr, kSeaUrchin);
    hitItem(1); // the coin links no effect
    EXPECT_EQ(fish->statusEffectController().count(), 0);
    EXPECT_EQ(fish->shakes, 0);

    fish->useItem(eItem::Rocket); // none carried
    EXPECT_FALSE(fish->containStatusEffect(eStatusEffect::InvincibilityGallop));
}

// BuffTimeUp multiplies by 1 plus the value: 7.2 s is 4 s x 1.8. Using the rocket takes it out of
// the carried items and leaves the shield.
TEST_F(HitTest, RocketUsesItsRowAndBuffTimeUpLengthensIt) {
    fish->setAbilityType(eAbility::BuffTimeUp);
    fish->setAbilityValue(0.8f);
    fish->addItem(static_cast<int>(eItem::Rocket));
    fish->addItem(static_cast<int>(eItem::Shield));
    fish->useItem(eItem::Rocket);
    EXPECT_EQ(fish->items(), std::vector<int>{static_cast<int>(eItem::Shield)});
    // Belongs to the controller, so it is read before reset() empties that.
    const StatusEffect* dash = fish->statusEffectController().find(eStatusEffect::InvincibilityGallop);
    ASSERT_NE(dash, nullptr);
    EXPECT_FLOAT_EQ(dash->duration(), 7.2f);

    // A touched gem cluster applies its magnet with category None: not lengthened.
    hitItem(2);
    EXPECT_FLOAT_EQ(fish->statusEffectController().find(eStatusEffect::GemAutoGet)->duration(), 5);
    fish->reset();
    EXPECT_TRUE(fish->items().empty());
    EXPECT_EQ(fish->statusEffectController().count(), 0);
}

// A shield picked up in a field is carried: it spends itself on the next hit as one taken into
// the run does, a few at most; the rocket picked up in a field gives its gallop.
TEST_F(HitTest, FieldShieldsAreCarriedAndSpentByTheNextHits) {
    // The enum value serves both as the table id of the hit and as the entry in the carried list.
    hitItem(static_cast<int>(eItem::Shield));
    EXPECT_TRUE(fish->containItem(static_cast<int>(eItem::Shield)));
    hitObstacle(5, kSeaUrchin);
    EXPECT_EQ(fish->getState(), ePlayerState::Move) << "the field shield took the hit";
    EXPECT_FALSE(fish->containItem(static_cast<int>(eItem::Shield)));
    EXPECT_EQ(fish->shakes, 0);

    // The list is empty at this point; pickups beyond the cap add nothing to it.
    for (int i = 0; i < 5; ++i)
        hitItem(static_cast<int>(eItem::Shield));
    EXPECT_EQ(fish->items().size(), static_cast<size_t>(Player::kMaxFieldShields));
    hitItem(static_cast<int>(eItem::Rocket));
    EXPECT_TRUE(fish->containStatusEffect(eStatusEffect::InvincibilityGallop));
    EXPECT_EQ(fish->items().size(), static_cast<size_t>(Player::kMaxFieldShields)) << "a rocket is not kept";

    // Both resets are needed: the rocket's gallop would make the fish ignore the hit, and a shield
    // left over would absorb it.
    fish->resetStatusEffect();
    fish->resetItem();
    hitObstacle(5, kSeaUrchin);
    EXPECT_EQ(fish->getState(), ePlayerState::Die) << "without a shield the hit gets through";
}
