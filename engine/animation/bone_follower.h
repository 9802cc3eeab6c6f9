#pragma once

#include <string_view>

#include "engine/animation/skeleton_animation.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/object.h"

namespace engine {

// Keeps its object on a named bone of a figure: after the figure has moved in the frame, the object
// takes the bone's position (plus `offset` in the bone's frame) and, with `followRotation`, its
// rotation (plus `rotationOffset`). A drawn part (a tail, a fin) on its bone moves as the bone
// swings. An object that is a child of the figure's object is placed by its local values; any other
// through the figure's world transform. Nothing is allocated per frame.
class BoneFollower : public Behaviour {
public:
    // Looks the bone up once; false (and the object stays where it is) when the figure or the bone
    // is unknown.
    bool setBone(SkeletonAnimation* figure, std::string_view bone);
    bool attached() const;

    Vec2 offset;
    float rotationOffset = 0; // degrees
    bool followRotation = true;
    float depth = 0; // local z of a child part: its place among the figure's other parts

    // Places the object on the bone now.
    void apply();

    // Nothing the game reads moves with it: no interface rectangle and no collider in what it
    // carries. Such a follower is only looks, and sessions that draw nothing leave it be.
    bool movesOnlyLooks() const;
    void start() override;
    void lateUpdate() override { apply(); }

private:
    Ref<SkeletonAnimation> m_figure;
    int m_bone = -1;
};

} // namespace engine
