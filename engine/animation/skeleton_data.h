#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"

namespace engine {

// A named moment of an animation, reported to listeners when playback passes it.
struct AnimationEvent {
    std::string name;
    float time = 0;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

struct AnimationData {
    std::string name;
    float duration = 1;
    bool loop = false;                  // how the animation plays when started without being told
    std::vector<AnimationEvent> events; // by time

    AnimationData& addEvent(std::string event, float time, int intValue = 0, float floatValue = 0) {
        events.push_back({std::move(event), time, intValue, floatValue, {}});
        return *this;
    }
};

struct BoneData {
    std::string name;
    int parent = -1;    // index into the skeleton's bones; -1 for the root
    Vec2 offset;        // position in the parent bone's frame
    float rotation = 0; // degrees, turns the frame of the bone's children
};

// Everything a figure plays: its animations, bones and drawing bounds (in skeleton space).
struct SkeletonData {
    std::string name;
    std::vector<AnimationData> animations;
    std::vector<BoneData> bones;
    Rect bounds;

    const AnimationData* findAnimation(std::string_view animation) const;
    int findBone(std::string_view bone) const;
    // Adds a bone under `parent` (by name, empty for the root) and returns its index.
    int addBone(std::string bone, std::string_view parent, Vec2 offset, float rotation = 0);
    AnimationData& addAnimation(std::string animation, float duration, bool loop = false);
};

// Skeletons by name, defined by content code at start-up and shared by every figure using them.
class SkeletonDataRegistry {
public:
    static void add(SkeletonData data);
    static std::shared_ptr<const SkeletonData> find(std::string_view name);
    static bool contains(std::string_view name) { return find(name) != nullptr; }
    static void remove(std::string_view name);

private:
    static std::map<std::string, std::shared_ptr<const SkeletonData>, std::less<>>& entries();
};

} // namespace engine
