#include <string>
#include <vector>

#include "content/art/art.h"
#include "content/art/look_behaviours.h"
#include "engine/animation/bone_follower.h"
#include "engine/animation/skeleton_animation.h"
#include "engine/animation/skeleton_data.h"
#include "engine/animation/swim_cycle.h"
#include "engine/object.h"
#include "engine/render/renderers.h"

namespace tidalo::content::art {

namespace {

using engine::Vec2;

// A drawn part on a bone: `pivot` (0..1 of the size) sits on the bone, turned by `rotation`.
struct FishPart {
    const char* sprite;
    const char* bone;
    Vec2 size;
    Vec2 pivot;
    int order;
    float rotation = 0;
    float openAngle = 0; // a fin that opens in the air: its turn when open (degrees; 0: none)
};

// A bone the art adds, or moves when it exists (the tail joint): offset in the parent's frame.
struct Bone {
    const char* name;
    const char* parent;
    Vec2 offset;
    float rotation = 0;
};

struct Swing {
    const char* bone;
    float amplitude; // degrees
    float phase;     // fraction of a beat
};

struct FishArt {
    const char* fish;
    std::vector<Bone> bones;
    std::vector<FishPart> parts;
    std::vector<Swing> swings;
};

// Art sizes are the SVGs' pixel sizes at 100 pixels a unit, times a fish's scale.
constexpr Vec2 px(float w, float h, float k) {
    return {w * k / 100, h * k / 100};
}

// A fish whose body sprite spans [left, left + width] along x, centred so that the body plus the
// tail's reach behind the joint sit around the fish's origin (the collider's centre).
struct BodyFrame {
    float left, width, height;
    // A point given as a share of the body sprite (x from its left, y from its bottom).
    Vec2 at(float fx, float fy) const { return {left + fx * width, (fy - 0.5f) * height}; }
    static BodyFrame centred(Vec2 body, float rearInset, float tailReach) {
        return {-(body.x * (1 + rearInset) - tailReach) / 2, body.x, body.y};
    }
};

FishArt sprat() {
    const float k = 0.95f;
    const Vec2 body = px(120, 44, k), tail = px(40, 44, k), fin = px(26, 14, k);
    const BodyFrame f = BodyFrame::centred(body, 4.0f / 120, tail.x * 0.92f);
    return {"Fish_01",
            {{"tail", "body", f.at(4.0f / 120, 0.5f)}, {"fin", "body", f.at(0.72f, 0.36f)}},
            {{"Fish/Sprat/Tail", "tail", tail, {0.92f, 0.5f}, 1},
             {"Fish/Sprat/Body", "body", body, {-f.left / body.x, 0.5f}, 2},
             {"Fish/Sprat/Fin", "fin", fin, {0.95f, 0.7f}, 3}},
            {{"body", 3, 0.5f}, {"tail", 20, 0}, {"fin", 14, 0.25f}}};
}

FishArt wrasse() {
    const float k = 1.05f;
    const Vec2 body = px(110, 70, k), tail = px(40, 52, k), fin = px(30, 22, k);
    const BodyFrame f = BodyFrame::centred(body, 5.0f / 110, tail.x * 0.92f);
    return {"Fish_02",
            {{"tail", "body", f.at(5.0f / 110, 0.5f)}, {"fin", "body", f.at(0.66f, 0.4f)}},
            {{"Fish/Wrasse/Tail", "tail", tail, {0.92f, 0.5f}, 1},
             {"Fish/Wrasse/Body", "body", body, {-f.left / body.x, 0.5f}, 2},
             {"Fish/Wrasse/Fin", "fin", fin, {0.95f, 0.6f}, 3}},
            {{"body", 2, 0.5f}, {"tail", 16, 0}, {"fin", 22, 0.2f}}};
}

// The moray is a chain: head, two body segments and a tail, each turning around the joint in front
// of it, so that phased swings send a wave down the eel.
FishArt moray() {
    const float k = 1.0f;
    const Vec2 head = px(100, 48, k), seg1 = px(70, 44, k), seg2 = px(66, 40, k), tail = px(66, 36, k);
    // Joint 0 (neck) sits at x 20 of the head; the segments are 36, 35 and 48 pixels long.
    const float front = (97 - 20) * k / 100, back = (36 + 35 + 48) * k / 100;
    const float neck = (back - front) / 2;
    return {"Fish_03",
            {{"seg1", "body", {neck, 0}},
             {"seg2", "seg1", {-0.36f * k, 0}},
             {"seg3", "seg2", {-0.35f * k, 0}},
             {"tail", "seg3", {-0.3f * k, 0}}},
            {{"Fish/Moray/Tail", "seg3", tail, {50.0f / 66, 0.5f}, 1},
             {"Fish/Moray/Segment2", "seg2", seg2, {48.0f / 66, 0.475f}, 2},
             {"Fish/Moray/Segment1", "seg1", seg1, {50.0f / 70, 0.5f}, 3},
             {"Fish/Moray/Head", "seg1", head, {0.2f, 0.5f}, 4}},
            {{"seg1", 5, 0}, {"seg2", 12, 0.15f}, {"seg3", 16, 0.3f}}};
}

FishArt flyingFish() {
    const float k = 1.05f;
    const Vec2 body = px(120, 42, k), tail = px(44, 56, k), wing = px(96, 44, k);
    const BodyFrame f = BodyFrame::centred(body, 3.0f / 120, tail.x * 0.94f);
    return {"Fish_04",
            {{"tail", "body", f.at(3.0f / 120, 0.5f)}, {"wing", "body", f.at(0.74f, 0.42f)}},
            // Both pectoral fins: in the air the far one, behind the body, spreads up and back and
            // the near one down and back, like a pair of wings seen from the side.
            {{"Fish/FlyingFish/Wing", "wing", wing, {0.96f, 0.4f}, 0, -4, -40},
             {"Fish/FlyingFish/Tail", "tail", tail, {0.94f, 0.5f}, 1},
             {"Fish/FlyingFish/Body", "body", body, {-f.left / body.x, 0.5f}, 2},
             {"Fish/FlyingFish/Wing", "wing", wing, {0.96f, 0.4f}, 3, -8, 26}},
            {{"body", 2, 0.5f}, {"tail", 22, 0}, {"wing", 5, 0.3f}}};
}

FishArt goldfin() {
    const float k = 0.92f;
    const Vec2 body = px(96, 66, k), tail = px(52, 70, k), veil = px(60, 86, k), fin = px(30, 20, k);
    // The veil hangs 0.38 of the tail's width behind the joint and reaches its own width beyond.
    const float reach = tail.x * 0.38f + veil.x * 0.95f;
    const BodyFrame f = BodyFrame::centred(body, 4.0f / 96, reach);
    return {"Fish_05",
            {{"tail", "body", f.at(4.0f / 96, 0.5f)},
             {"veil", "tail", {-tail.x * 0.38f, 0}},
             {"fin", "body", f.at(0.62f, 0.4f)}},
            {{"Fish/Goldfin/Veil", "veil", veil, {0.95f, 0.5f}, 0},
             {"Fish/Goldfin/Tail", "tail", tail, {0.96f, 0.5f}, 1},
             {"Fish/Goldfin/Body", "body", body, {-f.left / body.x, 0.5f}, 2},
             {"Fish/Goldfin/Fin", "fin", fin, {0.95f, 0.6f}, 3}},
            {{"body", 2, 0.5f}, {"tail", 14, 0}, {"veil", 18, 0.2f}, {"fin", 18, 0.25f}}};
}

FishArt sailfish() {
    const float k = 1.05f;
    const Vec2 body = px(170, 44, k), tail = px(44, 62, k), sail = px(96, 60, k), fin = px(34, 14, k);
    const BodyFrame f = BodyFrame::centred(body, 3.0f / 170, tail.x * 0.94f);
    return {"Fish_06",
            {{"tail", "body", f.at(3.0f / 170, 0.5f)},
             {"sail", "body", f.at(0.3f, 0.74f)},
             {"fin", "body", f.at(0.56f, 0.36f)}},
            {{"Fish/Sailfish/Sail", "sail", sail, {0.5f, 0.02f}, 0},
             {"Fish/Sailfish/Tail", "tail", tail, {0.94f, 0.5f}, 1},
             {"Fish/Sailfish/Body", "body", body, {-f.left / body.x, 0.5f}, 2},
             {"Fish/Sailfish/Fin", "fin", fin, {0.95f, 0.7f}, 3}},
            {{"body", 2, 0.5f}, {"tail", 18, 0}, {"sail", 4, 0.35f}, {"fin", 12, 0.25f}}};
}

const std::vector<FishArt>& fishArt() {
    static const std::vector<FishArt> list = {sprat(),      wrasse(),  moray(),
                                              flyingFish(), goldfin(), sailfish()};
    return list;
}

const FishArt* findArt(std::string_view fish) {
    for (const FishArt& a : fishArt())
        if (fish == a.fish) return &a;
    return nullptr;
}

} // namespace

void addFishBones(std::string_view fish, engine::SkeletonData& data) {
    const FishArt* art = findArt(fish);
    if (!art) return;
    for (const Bone& b : art->bones) {
        const int existing = data.findBone(b.name);
        if (existing >= 0) {
            engine::BoneData& bone = data.bones[static_cast<size_t>(existing)];
            bone.parent = data.findBone(b.parent);
            bone.offset = b.offset;
            bone.rotation = b.rotation;
        } else {
            data.addBone(b.name, b.parent, b.offset, b.rotation);
        }
    }
}

void buildFishLook(std::string_view fish, engine::GameObject& model, engine::SkeletonAnimation& figure) {
    const FishArt* art = findArt(fish);
    if (!art) return;
    FishWings* wings = nullptr;
    for (const FishPart& p : art->parts) {
        engine::GameObject& part = engine::GameObject::create(p.sprite, &model.transform());
        auto& sprite = part.addComponent<engine::SpriteRenderer>();
        sprite.sprite = std::string(kArt) + p.sprite;
        sprite.size = p.size;
        sprite.pivot = p.pivot;
        sprite.sortingOrder = Order::kFish + p.order;
        auto& follower = part.addComponent<engine::BoneFollower>();
        follower.setBone(&figure, p.bone);
        follower.rotationOffset = p.rotation;
        follower.apply();
        if (p.openAngle != 0) {
            if (!wings) wings = &model.addComponent<FishWings>();
            // The far fin is shaded, as if in its own shadow.
            if (p.order < 2) sprite.color = {0.72f, 0.8f, 0.92f, 1};
            wings->addWing(&part, p.rotation, p.openAngle);
        }
    }
    auto& swim = model.addComponent<engine::SwimCycle>();
    swim.setFigure(&figure);
    for (const Swing& s : art->swings)
        swim.addSwing(s.bone, s.amplitude, s.phase);
}

} // namespace tidalo::content::art
