/*
 * Exercises pooled pickups and obstacles in a running world, then checks the field layouts on
 * disk. The world tests take an object from the pool, place it relative to the fish or camera, let
 * the driver advance time, and read back its position, activity or effect on the fish. Pool, field
 * and fish are shared within a test, so counts are compared with a value taken beforehand and
 * reused objects are checked for leftovers of their last use. The layout test needs no world and
 * only reads JSON.
 */
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/physics/collider.h"
#include "engine/platform.h"
#include "game/data/database/user_database_manager.h"
#include "game/data/records/user_item_db.h"
#include "game/world/map/playable_field_controller.h"
#include "game/world/objects/item_object.h"
#include "game/world/objects/obstacle_object.h"
#include "tests/game/world/world_fixture.h"
#include "tests/support/temp_folder.h"

using namespace tidalo;
using tidalo::test::WorldTest;

namespace {
// Positions the object after initialize, so the place asked for has the last word. Returns null
// when the pool yields no T.
template <class T> T* popAt(const char* pool, engine::Vec3 at, Player* fish, int fieldId = 0) {
    T* object = GamePoolManager::instance()->pop<T>(pool);
    if (!object) return nullptr;
    object->initialize(fieldId, fish);
    object->cachedTransform().setPosition(at);
    return object;
}
// Inactive projectiles count too, so a spine that has vanished but is still listed in the field
// does not lower the number.
int countProjectiles(const PlayableField& field) {
    int n = 0;
    for (auto& o : field.fieldObjects())
        if (auto* obstacle = dynamic_cast<ObstacleObject*>(o.get()))
            n += obstacle->obstacleType() == eObstacle::PoisonProjectile;
    return n;
}
} // namespace

TEST_F(WorldTest, GemMagnetReachesFiveUnitsAndNoFurther) {
    fish->applyStatusEffect(eStatusEffectCategory::None, eStatusEffect::GemAutoGet, 100);
    const engine::Vec3 f = fish->cachedTransform().position();
    // Exactly 5 units away must still be drawn, while 5.01 must not. The cluster at 3 units is
    // well within reach, so only its kind can keep it still.
    ItemObject* near = popAt<ItemObject>("Item_Gem", f + engine::Vec3{5.0f, 0, 0}, fish);
    ItemObject* far = popAt<ItemObject>("Item_Gem", f + engine::Vec3{0, 5.01f, 0}, fish);
    ItemObject* cluster = popAt<ItemObject>("Item_GemMany", f + engine::Vec3{-3, 0, 0}, fish);
    ASSERT_TRUE(near && far && cluster);
    driver.frame();
    EXPECT_LT(near->cachedTransform().position().x, f.x + 5.0f);
    EXPECT_FLOAT_EQ(far->cachedTransform().position().y, f.y + 5.01f);
    EXPECT_FLOAT_EQ(cluster->cachedTransform().position().x, f.x - 3) << "only single gems are drawn";
}

TEST_F(WorldTest, PickedUpItemShrinksAwayAndComesBackFromThePoolAtFullSize) {
    ItemObject* gem = popAt<ItemObject>("Item_Gem", {50, 50, 0}, fish);
    ASSERT_NE(gem, nullptr);
    auto* fishCollider = fish->gameObject().getComponentInChildren<engine::Collider>();
    ASSERT_NE(fishCollider, nullptr);
    ASSERT_TRUE(fishCollider->gameObject().compareTag("Player"));
    // The contact is delivered by hand, so the test does not depend on the fish swimming into the
    // gem.
    gem->onTriggerEnter(*fishCollider);
    driver.seconds(0.4);
    EXPECT_FALSE(gem->gameObject().activeSelf());
    EXPECT_EQ(gem->cachedTransform().localScale(), engine::Vec3::zero());

    gem->Dispose();
    // Getting the same object back is what gives the next checks their meaning: it was left
    // inactive at scale zero, and both must have been undone.
    ItemObject* again = popAt<ItemObject>("Item_Gem", {50, 50, 0}, fish);
    EXPECT_EQ(again, gem) << "the pool hands out the last one given back";
    EXPECT_EQ(again->cachedTransform().localScale(), engine::Vec3::one());
    EXPECT_TRUE(again->gameObject().activeInHierarchy());
}

TEST_F(WorldTest, MarlinWaitsForTheWidenedViewThenDriftsForItsLifeTime) {
    // Camera at z -20, 40 degrees, portrait: half the view is 4.1 wide, widened by half 6.1.
    rig->moveCameraInstantlyToPosition({0, 0});
    auto* marlin = popAt<ObstacleMarlin>("Obstacle_Marlin", {10, -3, 0}, fish);
    ASSERT_NE(marlin, nullptr);
    marlin->setDrift(1, 5);
    driver.seconds(1);
    EXPECT_FALSE(marlin->isVisible());
    // The wait must not use up any of the drift: a marlin already moving would have left x = 10
    // during this second.
    EXPECT_FLOAT_EQ(marlin->cachedTransform().position().x, 10);

    // The marlin is now 10 - 4 = 6 units from the camera's centre: inside the widened 6.1 but
    // still outside the plain half view of 4.1.
    rig->moveCameraInstantlyToPosition({4, 0});
    driver.frame();
    EXPECT_TRUE(marlin->isVisible());
    // Slightly longer than the 5 given to setDrift, so the drift is over: 1 × 5 = 5 units to the
    // left, from x = 10 to 5.
    driver.seconds(5.2);
    EXPECT_FALSE(marlin->gameObject().activeSelf());
    EXPECT_NEAR(marlin->cachedTransform().position().x, 5, 0.05);

    // A reused marlin waits to be seen again.
    marlin->Dispose();
    // At x = 100 it is far outside the view around x = 4, so being visible could only be left over
    // from the first use.
    auto* again = popAt<ObstacleMarlin>("Obstacle_Marlin", {100, -3, 0}, fish);
    EXPECT_EQ(again, marlin);
    EXPECT_FALSE(again->isVisible());
}

TEST_F(WorldTest, BlowFishLaunchesFourSpinesOncePerUse) {
    resetWith(5);
    fish->setState(ePlayerState::None); // waits where it is
    PlayableField* field = dynamic_cast<PlayableField*>(playable->getLastField());
    ASSERT_NE(field, nullptr);
    const engine::Vec3 f = fish->cachedTransform().position();
    // The second pass shows that a blowfish given back to the pool can shoot again.
    for (int use = 0; use < 2; ++use) {
        auto* blowfish = GamePoolManager::instance()->pop<ObstacleBlowFish>("Obstacle_BlowFish");
        ASSERT_NE(blowfish, nullptr);
        blowfish->cachedTransform().setPosition(f + engine::Vec3{30, 0, 0});
        blowfish->cachedTransform().setParent(&field->cachedTransform(), true);
        blowfish->initialize(5, fish);
        // Spines from the first pass may still be listed in the field, so each pass counts from
        // here.
        const int before = countProjectiles(*field);
        driver.seconds(1);
        EXPECT_FALSE(blowfish->isShootted()) << "the fish is out of reach";

        // Standing exactly at the radius must be enough to trigger the volley.
        blowfish->cachedTransform().setPosition(f + engine::Vec3{blowfish->shootRadius(), 0, 0});
        // Allows 120 steps of 1/60 s, which is 2 seconds. The wait accepts four or more, and the
        // exact check below catches a fifth.
        ASSERT_TRUE(driver.until([&] { return countProjectiles(*field) - before >= 4; }, 120, 1.0 / 60));
        EXPECT_TRUE(blowfish->isShootted());
        EXPECT_EQ(countProjectiles(*field) - before, 4);
        // All four are in flight and have left the blowfish behind, one along each diagonal.
        driver.seconds(0.2);
        const engine::Vec3 b = blowfish->cachedTransform().position();
        int quadrants = 0;
        for (auto& o : field->fieldObjects()) {
            auto* spine = dynamic_cast<ObstacleProjectile*>(o.get());
            // Both passes may use the same blowfish, so the launcher alone does not tell the
            // volleys apart; spines that have vanished are skipped as well.
            if (!spine || spine->launcher() != blowfish || !spine->gameObject().activeSelf()) continue;
            const engine::Vec3 d = spine->cachedTransform().position() - b;
            EXPECT_GT(d.length(), 1.0f);
            EXPECT_NEAR(std::fabs(d.x), std::fabs(d.y), 1e-3f);
            // Sets one bit per quadrant: down-left is bit 0, down-right 1, up-left 2 and up-right
            // 3. Together they give 1 + 2 + 4 + 8 = 0xF; two spines sharing a quadrant would leave
            // a gap.
            quadrants |= 1 << ((d.x > 0 ? 1 : 0) + (d.y > 0 ? 2 : 0));
        }
        EXPECT_EQ(quadrants, 0xF) << "four spines flying, one per diagonal";
        // A second approach in the same use does nothing.
        blowfish->cachedTransform().setPosition(f + engine::Vec3{30, 0, 0});
        driver.seconds(0.5);
        blowfish->cachedTransform().setPosition(f);
        driver.seconds(1);
        EXPECT_EQ(countProjectiles(*field) - before, 4);
        blowfish->Dispose();
    }
}

TEST_F(WorldTest, SpinesFlyDiagonallyAndVanishInAnyTrigger) {
    auto* spine = popAt<ObstacleProjectile>("Obstacle_PoisonProjectile", {100, 100, 0}, fish);
    ASSERT_NE(spine, nullptr);
    // With no rotation of its own, the spine flies at a plain 135 degrees, up and to the left.
    spine->cachedTransform().setRotation(engine::Quat::identity());
    spine->shoot(135);
    driver.seconds(0.1);
    const engine::Vec3 p = spine->cachedTransform().position();
    EXPECT_LT(p.x, 100);
    EXPECT_GT(p.y, 100);

    // A plain trigger in its way, nothing to do with the fish.
    engine::GameObject& wall = engine::GameObject::create("Wall");
    // One unit left and one up lies on the spine's own line. The box has side 1, so its near edge
    // is 0.5 away in x.
    wall.transform().setPosition(p + engine::Vec3{-1, 1, 0});
    wall.addComponent<engine::BoxCollider>(engine::Vec2{1, 1}).setTrigger(true);
    driver.seconds(0.5);
    EXPECT_FALSE(spine->gameObject().activeSelf());
    // Having covered more than 0.3 shows that the spine flew on to the wall and did not vanish
    // where it was.
    EXPECT_LT(spine->cachedTransform().position().x, p.x - 0.3f);
}

// The volley leaves the blowfish's own trigger and its siblings behind and poisons a fish on its
// path; the blowfish itself sits between the fish and the spine's start.
TEST_F(WorldTest, SpineLeavesItsLauncherAndPoisonsTheFishOnItsPath) {
    resetWith(5);
    PlayableField* field = dynamic_cast<PlayableField*>(playable->getLastField());
    ASSERT_NE(field, nullptr);
    // The fish waits where it is (no swimming), down-left of the blowfish on the 225° diagonal.
    fish->setState(ePlayerState::None);
    const engine::Vec3 f = fish->cachedTransform().position();
    auto* blowfish = GamePoolManager::instance()->pop<ObstacleBlowFish>("Obstacle_BlowFish");
    ASSERT_NE(blowfish, nullptr);
    blowfish->cachedTransform().setParent(&field->cachedTransform(), true);
    // Starts out of reach, so the volley is fired only after the move to (3, 3), from where the
    // fish lies exactly down-left.
    blowfish->cachedTransform().setPosition(f + engine::Vec3{30, 3, 0});
    blowfish->initialize(5, fish);
    driver.seconds(0.5);
    blowfish->cachedTransform().setPosition(f + engine::Vec3{3, 3, 0});
    // Without this, poison from elsewhere could pass for the spine's hit.
    ASSERT_FALSE(fish->containStatusEffect(eStatusEffect::Poison));
    std::vector<ObstacleProjectile*> spines;
    ASSERT_TRUE(driver.until(
        [&] {
            // The predicate runs repeatedly; without clearing, the same spines would be collected
            // again and the size would no longer be the number in flight.
            spines.clear();
            for (auto& o : field->fieldObjects())
                if (auto* s = dynamic_cast<ObstacleProjectile*>(o.get()); s && s->gameObject().activeSelf())
                    spines.push_back(s);
            return spines.size() == 4;
        },
        120, 1.0 / 60))
        << "the volley is out and no spine vanished in its own launcher";
    driver.seconds(0.2);
    int flying = 0;
    for (ObstacleProjectile* s : spines)
        flying += s->gameObject().activeSelf();
    // Three rather than four, since the spine aimed at the fish may already have hit it.
    EXPECT_GE(flying, 3) << "past the blowfish's trigger, all but the one on the fish fly on";
    ASSERT_TRUE(driver.until([&] { return fish->containStatusEffect(eStatusEffect::Poison); }, 120, 1.0 / 60))
        << "the down-left spine reached the fish";
    blowfish->Dispose();
}

// A coin found in a field goes to the user's balance at once.
TEST_F(WorldTest, AFieldCoinAddsToTheBalance) {
    const testsupport::TempFolder dir{"coin"};
    // Set before initialize, so that the user's records are kept in the temporary folder.
    engine::Platform::setPersistentDataPath(dir);
    UserDatabaseManager::instance()->initialize();
    auto* items = DBHelper::getDB<UserItemDB>(eDB::Item);
    ASSERT_NE(items, nullptr);
    const int32_t before = items->getCount(1);
    ItemObject* coin = popAt<ItemObject>("Item_Coin", {50, 50, 0}, fish);
    ASSERT_NE(coin, nullptr);
    auto* fishCollider = fish->gameObject().getComponentInChildren<engine::Collider>();
    coin->onTriggerEnter(*fishCollider);
    coin->onTriggerEnter(*fishCollider); // a second contact while it shrinks counts nothing
    EXPECT_EQ(DBHelper::getDB<UserItemDB>(eDB::Item)->getCount(1), before + 1);
    // The records belong to a folder that is removed when `dir` goes out of scope, so the manager
    // is not left for later tests.
    engine::GameObject::destroy(&UserDatabaseManager::instance()->gameObject());
}

// Every layout carries a row of coins and some carry a rocket, each clear of the hazards.
TEST(FieldLayouts, CoinsAndRocketsLieInOpenWater) {
    int layouts = 0, rockets = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(TIDALO_RESOURCES_DIR) /
                                                                 "PlayableFieldData")) {
        SCOPED_TRACE(entry.path().filename().string());
        std::ifstream in(entry.path());
        // With exceptions off, malformed JSON gives a discarded value, which fails the array check
        // under the file's name from the trace.
        const nlohmann::json layout = nlohmann::json::parse(in, nullptr, false);
        ASSERT_TRUE(layout.is_array());
        ++layouts;
        std::vector<engine::Vec3> hazards, pickups;
        int coins = 0;
        for (const auto& o : layout) {
            const std::string name = o["prefabName"];
            const engine::Vec3 p{o["pos"]["x"].get<float>(), o["pos"]["y"].get<float>(), 0};
            if (name.starts_with("Obstacle_")) hazards.push_back(p);
            if (name == "Item_Coin" || name == "Item_Rocket") pickups.push_back(p);
            coins += name == "Item_Coin";
            rockets += name == "Item_Rocket";
        }
        EXPECT_GE(coins, 5);
        // Runs after the whole layout is read, because a hazard may be listed after the pickup it
        // lies near.
        for (const engine::Vec3& p : pickups) {
            EXPECT_LT(p.y, 0) << "under water";
            EXPECT_GT(p.y, -11) << "above the floor";
            for (const engine::Vec3& h : hazards)
                EXPECT_GT(engine::Vec3::distance(p, h), 4.0f) << p.x << "," << p.y;
        }
    }
    // Keeps the test from passing on an empty or nearly empty folder, where the loop would check
    // little or nothing.
    EXPECT_GT(layouts, 30);
    // Integer division rounds down: 34 layouts need at least 6 rockets in total, however they are
    // spread.
    EXPECT_GE(rockets, layouts / 5);
}
