/*
 * Registers a template for each pickup and hazard of the fields, together with a pool entry that
 * names the same template by its path. The builders follow one shape: a root object carries the
 * collider and the behaviour component, and a child called "Model" carries the visuals. Each
 * registered lambda fixes a builder's arguments, so that a parent transform is all it still needs.
 * The pool entries gather in one list, which goes to the game pools in a single call at the end.
 */
#include <string>
#include <vector>

#include "content/art/art.h"
#include "content/pools.h"
#include "content/world/world.h"
#include "engine/animation/skeleton_animation.h"
#include "engine/animation/skeleton_data.h"
#include "engine/object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/resources.h"
#include "game/data/tables/enums.h"
#include "game/world/objects/item_object.h"
#include "game/world/objects/obstacle_object.h"

namespace tidalo::content {

namespace {

// Shared by the skeleton's registration and by the component that asks for it by name, so the two
// can't drift apart.
constexpr const char* kBlowFishSkeleton = "Obstacle_BlowFish";
// Obstacle rows (Obstacle table).
constexpr int kProjectileRow = 6;

// One pickup: `name` ends the template path and names the root object, `radius` sizes the trigger
// circle and `initCount` goes into the pool entry.
struct ItemLook {
    const char* name;
    eItem item;
    float radius;
    int initCount;
};

const ItemLook kItems[] = {
    {"Item_Gem", eItem::Gem, 0.45f, 48},     {"Item_GemMany", eItem::GemMany, 0.7f, 6},
    {"Item_Coin", eItem::Coin, 0.5f, 12},    {"Item_Shield", eItem::Shield, 0.6f, 2},
    {"Item_Rocket", eItem::Rocket, 0.6f, 2},
};

// The visual part of an object; its look (content/art) is added by the recipe.
engine::GameObject& makeModel(engine::GameObject& root) {
    return engine::GameObject::create("Model", &root.transform());
}

// The enum's numeric value doubles as the item id, so renumbering eItem changes the id that each
// pickup carries.
engine::GameObject& buildItem(const ItemLook& look, engine::Transform* parent) {
    engine::GameObject& root = engine::GameObject::create(look.name, parent);
    root.addComponent<engine::CircleCollider>(look.radius).setTrigger(true);
    art::buildItemLook(look.item, makeModel(root));
    root.addComponent<ItemObject>().setItemId(static_cast<int>(look.item));
    return root;
}

// The model has to exist before configure, which receives its transform. The concrete type is
// returned so that callers can go on to type-specific setup, such as setDrift or setShooting, and
// reach the model for its look. `row` and `type` are passed separately, so the caller must keep
// them in agreement.
template <class T> T& buildObstacleRoot(engine::GameObject& root, int row, eObstacle type) {
    engine::GameObject& model = makeModel(root);
    T& obstacle = root.addComponent<T>();
    obstacle.configure(row, type, &model.transform());
    return obstacle;
}

// Handles just the two types in the switch. With another type the result is a bare root with its
// trigger circle, without a model or an obstacle component, so a new round hazard needs its own
// case.
engine::GameObject& buildCircleHazard(engine::Transform* parent, const char* name, int row, eObstacle type,
                                      float radius) {
    engine::GameObject& root = engine::GameObject::create(name, parent);
    root.addComponent<engine::CircleCollider>(radius).setTrigger(true);
    switch (type) {
    case eObstacle::Mine:
        art::buildMineLook(buildObstacleRoot<ObstacleMine>(root, row, type).model()->gameObject());
        break;
    case eObstacle::SeaUrchin:
        art::buildSeaUrchinLook(buildObstacleRoot<ObstacleObject>(root, row, type).model()->gameObject());
        break;
    default:
        break;
    }
    return root;
}

engine::GameObject& buildGuard(engine::Transform* parent) {
    engine::GameObject& root = engine::GameObject::create("Obstacle_Guard", parent);
    // A solid rock: the fish bumps into it.
    root.addComponent<engine::BoxCollider>(engine::Vec2{1.6f, 3.2f});
    art::buildGuardLook(buildObstacleRoot<ObstacleGuard>(root, 4, eObstacle::Guard).model()->gameObject());
    return root;
}

// `crow` selects everything that differs between the two: name, capsule, table row, type, drift
// speed and look. A crow gets row 7, a 1.2 by 0.6 capsule and drift 3; a marlin gets row 2, 2.6 by
// 0.7 and drift 5.
engine::GameObject& buildDrifter(engine::Transform* parent, bool crow) {
    engine::GameObject& root = engine::GameObject::create(crow ? "Obstacle_Crow" : "Obstacle_Marlin", parent);
    root.addComponent<engine::CapsuleCollider>(engine::Vec2{crow ? 1.2f : 2.6f, crow ? 0.6f : 0.7f})
        .setTrigger(true);
    // The two branches create different component types, so a pointer to their common base lets
    // the drift setup below be written once. The component belongs to `root`; this pointer owns
    // nothing.
    ObstacleDrifter* drifter = nullptr;
    if (crow)
        drifter = &buildObstacleRoot<ObstacleCrow>(root, 7, eObstacle::Crow);
    else
        drifter = &buildObstacleRoot<ObstacleMarlin>(root, 2, eObstacle::Marlin);
    // Fast enough to meet the fish head-on; gone before it leaves the next field.
    drifter->setDrift(crow ? 3.0f : 5.0f, 5.0f);
    if (crow)
        art::buildCrowLook(drifter->model()->gameObject());
    else
        art::buildMarlinLook(drifter->model()->gameObject());
    return root;
}

engine::GameObject& buildProjectile(engine::Transform* parent) {
    engine::GameObject& root = engine::GameObject::create("Obstacle_PoisonProjectile", parent);
    // Kinematic, so that it meets every trigger on its way, not only the fish.
    auto& body = root.addComponent<engine::Rigidbody>();
    body.setKinematic(true);
    body.setUseGravity(false);
    root.addComponent<engine::CircleCollider>(0.2f).setTrigger(true);
    // The row constant is the same one that buildBlowFish passes to setShooting, which keeps the
    // shooter and its spine on one table row.
    auto& spine = buildObstacleRoot<ObstacleProjectile>(root, kProjectileRow, eObstacle::PoisonProjectile);
    spine.setFlight(7.0f, 1.2f);
    art::buildSpineLook(spine.model()->gameObject());
    return root;
}

// Order matters: the obstacle comes first because its model hosts the skeleton component, and the
// skeleton must exist before setShooting and the look builder can take it.
engine::GameObject& buildBlowFish(engine::Transform* parent) {
    engine::GameObject& root = engine::GameObject::create("Obstacle_BlowFish", parent);
    root.addComponent<engine::CircleCollider>(0.8f).setTrigger(true);
    auto& fish = buildObstacleRoot<ObstacleBlowFish>(root, 1, eObstacle::BlowFish);
    auto& skeleton = fish.model()->gameObject().addComponent<engine::SkeletonAnimation>(kBlowFishSkeleton);
    fish.setShooting(6.0f, kProjectileRow, &skeleton);
    art::buildBlowFishLook(fish.model()->gameObject(), skeleton);
    return root;
}

// The event at 0.3 sits halfway through the 0.6 of "Launch"; if that length changes, the event
// time has to be moved by hand.
void registerBlowFishSkeleton() {
    engine::SkeletonData data;
    data.name = kBlowFishSkeleton;
    // A 1.6 square centred on the origin, which just encloses the 0.8 trigger circle of the
    // blowfish.
    data.bounds = {-0.8f, -0.8f, 1.6f, 1.6f};
    data.addBone("root", "", {});
    data.addAnimation("Idle", 1.2f, true);
    // The spines leave at the puffed-up peak of the launch.
    data.addAnimation("Launch", 0.6f, false).addEvent("Launch", 0.3f);
    engine::SkeletonDataRegistry::add(std::move(data));
}

// Puts one object into both registries. `pools` is only appended to here; nothing reaches the game
// pools until the caller hands the list over.
void registerObject(const std::string& name, std::function<engine::GameObject&(engine::Transform*)> build,
                    int initCount, std::vector<GamePoolManager::Pool>& pools) {
    // For "Item_Gem" this gives "FieldObject/Item_Gem". Template and pool entry use this one
    // string, so they can't disagree.
    const std::string path = std::string(kFieldObjectFolder) + name;
    engine::Resources::registerTemplate(path, std::move(build));
    pools.push_back({path, initCount, -1, false});
}

} // namespace

// Obstacle names appear twice, here and as the root's name inside the builder, so a rename has to
// touch both.
void registerFieldObjects() {
    registerBlowFishSkeleton();
    std::vector<GamePoolManager::Pool> pools;
    for (const ItemLook& look : kItems)
        registerObject(
            look.name, [look](engine::Transform* p) -> engine::GameObject& { return buildItem(look, p); },
            look.initCount, pools);
    registerObject(
        "Obstacle_BlowFish", [](engine::Transform* p) -> engine::GameObject& { return buildBlowFish(p); }, 4,
        pools);
    registerObject(
        "Obstacle_Marlin", [](engine::Transform* p) -> engine::GameObject& { return buildDrifter(p, false); },
        6, pools);
    registerObject(
        "Obstacle_Crow", [](engine::Transform* p) -> engine::GameObject& { return buildDrifter(p, true); }, 4,
        pools);
    registerObject(
        "Obstacle_Mine",
        [](engine::Transform* p) -> engine::GameObject& {
            return buildCircleHazard(p, "Obstacle_Mine", 3, eObstacle::Mine, 0.7f);
        },
        8, pools);
    registerObject(
        "Obstacle_SeaUrchin",
        [](engine::Transform* p) -> engine::GameObject& {
            return buildCircleHazard(p, "Obstacle_SeaUrchin", 5, eObstacle::SeaUrchin, 0.6f);
        },
        10, pools);
    registerObject(
        "Obstacle_Guard", [](engine::Transform* p) -> engine::GameObject& { return buildGuard(p); }, 8,
        pools);
    // 16 spines to the 4 blowfish above makes four per fish at the initial sizes; weigh one count
    // against the other when changing either.
    registerObject(
        "Obstacle_PoisonProjectile",
        [](engine::Transform* p) -> engine::GameObject& { return buildProjectile(p); }, 16, pools);
    // Has to stay last, since an object registered after this call would have a template but no
    // pool entry.
    addGamePools(pools);
}

} // namespace tidalo::content
