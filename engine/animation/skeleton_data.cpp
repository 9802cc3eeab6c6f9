/*
 * Builds skeleton descriptions and keeps them in a process-wide registry by name. A skeleton is
 * filled through addBone and addAnimation, then handed to add, which tidies it and makes it
 * constant. Figures share ownership of what find returns.
 */
#include "engine/animation/skeleton_data.h"

#include <algorithm>

#include "engine/log.h"

namespace engine {

// The first match wins when names repeat, and null means there is none.
const AnimationData* SkeletonData::findAnimation(std::string_view animation) const {
    for (const AnimationData& a : animations)
        if (a.name == animation) return &a;
    return nullptr;
}

int SkeletonData::findBone(std::string_view bone) const {
    for (size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == bone) return static_cast<int>(i);
    return -1;
}

// Parents must be added before their children. An unknown parent is logged and the bone becomes a
// root.
int SkeletonData::addBone(std::string bone, std::string_view parent, Vec2 offset, float rotation) {
    int parentIndex = -1;
    if (!parent.empty()) {
        parentIndex = findBone(parent);
        if (parentIndex < 0)
            Log::error("Skeleton '" + name + "': no parent bone '" + std::string(parent) + "'");
    }
    bones.push_back({std::move(bone), parentIndex, offset, rotation});
    return static_cast<int>(bones.size()) - 1;
}

AnimationData& SkeletonData::addAnimation(std::string animation, float duration, bool loop) {
    // The returned reference holds only until the next animation is added, as the vector may move
    // its elements.
    animations.push_back({std::move(animation), duration, loop, {}});
    return animations.back();
}

std::map<std::string, std::shared_ptr<const SkeletonData>, std::less<>>& SkeletonDataRegistry::entries() {
    static std::map<std::string, std::shared_ptr<const SkeletonData>, std::less<>> map;
    return map;
}

void SkeletonDataRegistry::add(SkeletonData data) {
    for (AnimationData& a : data.animations) {
        a.duration = std::max(0.0f, a.duration);
        // Stable, so events at the same time fire in the order they were added.
        std::stable_sort(a.events.begin(), a.events.end(),
                         [](const AnimationEvent& x, const AnimationEvent& y) { return x.time < y.time; });
    }
    // Copied out first because `data` is moved from in the next statement. A skeleton already
    // under this name is replaced, while figures holding the old one keep it.
    std::string key = data.name;
    entries()[std::move(key)] = std::make_shared<const SkeletonData>(std::move(data));
}

std::shared_ptr<const SkeletonData> SkeletonDataRegistry::find(std::string_view name) {
    auto& map = entries();
    auto it = map.find(name);
    return it == map.end() ? nullptr : it->second;
}

void SkeletonDataRegistry::remove(std::string_view name) {
    auto& map = entries();
    if (auto it = map.find(name); it != map.end()) map.erase(it);
}

} // namespace engine
