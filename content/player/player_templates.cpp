#include "content/player/player_templates.h"

#include <cstdlib>
#include <string>
#include <string_view>

#include "content/art/art.h"
#include "engine/animation/skeleton_animation.h"
#include "engine/animation/skeleton_data.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/resources.h"
#include "game/flow/scene_names.h"
#include "game/player/player.h"
#include "game/player/player_enums.h"

namespace tidalo::content {

namespace {

// How each fish looks; every fish swims with the same tuning.
struct FishLook {
    const char* name; // template file name, also the skeleton's name
    float length;     // body length in world units
    float height;
    engine::Color color;
    float tailBeat; // seconds per loop of the swim animation
};

const FishLook kFish[] = {
    {"Fish_01", 1.4f, 0.55f, {0.75f, 0.8f, 0.85f, 1}, 0.6f},  // sprat
    {"Fish_02", 1.5f, 0.7f, {0.3f, 0.75f, 0.55f, 1}, 0.7f},   // wrasse
    {"Fish_03", 2.0f, 0.45f, {0.55f, 0.45f, 0.25f, 1}, 0.9f}, // moray
    {"Fish_04", 1.6f, 0.5f, {0.35f, 0.55f, 0.95f, 1}, 0.5f},  // flying fish
    {"Fish_05", 1.5f, 0.65f, {1.0f, 0.78f, 0.2f, 1}, 0.65f},  // goldfin
    {"Fish_06", 2.2f, 0.6f, {0.2f, 0.3f, 0.7f, 1}, 0.55f},    // sailfish
};

constexpr const char* kFolder = "Player/";

// When TIDALO_SAMPLE_FISH names a fish ("Fish_04"), every fish wears that fish's drawn parts on its
// own skeleton, collider and tuning (screenshots of one fish's look in a seeded run, which plays
// as it always does).
const char* sampleLook(const FishLook& look) {
    const char* wanted = std::getenv("TIDALO_SAMPLE_FISH");
    if (!wanted || !*wanted) return look.name;
    for (const FishLook& f : kFish)
        if (std::string_view(f.name) == wanted) return f.name;
    return look.name;
}

void registerSkeleton(const FishLook& look) {
    engine::SkeletonData data;
    data.name = look.name;
    const float half = look.length * 0.5f;
    data.addBone("root", "", {0, 0});
    data.addBone("body", "root", {0, 0});
    data.addBone(kPlayerHeadBone, "body", {half * 0.8f, 0});
    data.addBone("tail", "body", {-half * 0.85f, 0});
    data.addAnimation(ePlayerAni::Move, look.tailBeat, true).addEvent("tail", look.tailBeat * 0.5f);
    // The jaw opens at the start of the search and snaps shut in the bite.
    data.addAnimation(ePlayerAni::EatBegin, 0.25f).addEvent("mouthOpen", 0.1f);
    data.addAnimation(ePlayerAni::Eat, 0.35f).addEvent("bite", 0.15f);
    data.bounds = {-half, -look.height * 0.5f, look.length, look.height};
    art::addFishBones(look.name, data);
    if (const char* shown = sampleLook(look); shown != look.name) art::addFishBones(shown, data);
    engine::SkeletonDataRegistry::add(std::move(data));
}

engine::GameObject& buildFish(const FishLook& look, engine::Transform* parent) {
    engine::GameObject& root = engine::GameObject::create(look.name, parent);
    root.setTag(eTag::Player);

    auto& rb = root.addComponent<engine::Rigidbody>();
    // The fish adds gravity itself above the water and sets its own turn rate.
    rb.setUseGravity(false);
    rb.setKinematic(true);
    rb.setAngularDrag(0);
    root.addComponent<engine::CapsuleCollider>(engine::Vec2{look.length * 0.8f, look.height});

    engine::GameObject& model = engine::GameObject::create("Model", &root.transform());
    auto& skeleton = model.addComponent<engine::SkeletonAnimation>(look.name);
    skeleton.animationName = ePlayerAni::Move;
    art::buildFishLook(sampleLook(look), model, skeleton);

    auto& player = root.addComponent<Player>();
    player.setRigidbody(&rb);
    player.setModelTransform(&model.transform());
    player.setSkeleton(&skeleton);
    player.setWaterline(0);
    player.setDisappearEffectScale(engine::Vec3{look.length, look.height * 2, 1});
    return root;
}

} // namespace

void registerPlayerTemplates() {
    for (const FishLook& look : kFish) {
        registerSkeleton(look);
        engine::Resources::registerTemplate(
            std::string(kFolder) + look.name,
            [&look](engine::Transform* parent) -> engine::GameObject& { return buildFish(look, parent); });
    }
}

} // namespace tidalo::content
