/*
 * Pins an object to a bone of an animated figure. setBone turns a bone name into an index, and
 * from then on apply reads that bone's pose in skeleton space and writes the object's position and
 * rotation. Without a valid figure and bone it writes nothing.
 */
#include "engine/animation/bone_follower.h"

#include <cmath>
#include <string>

#include "engine/log.h"
#include "engine/physics/collider.h"

namespace engine {

bool BoneFollower::setBone(SkeletonAnimation* figure, std::string_view bone) {
    m_figure = figure;
    m_bone = figure && figure->skeletonData() ? figure->skeletonData()->findBone(bone) : -1;
    if (m_bone < 0) {
        Log::error("BoneFollower: no bone '" + std::string(bone) + "' on " +
                   (figure ? figure->gameObject().name() : std::string("(no figure)")));
        // With no figure kept, attached is false and apply leaves the object alone.
        m_figure = nullptr;
        return false;
    }
    return true;
}

bool BoneFollower::movesOnlyLooks() const {
    return !gameObject().rectTransform() && !gameObject().getComponentInChildren<Collider>(true);
}

void BoneFollower::start() {
    apply();
    setLookOnly(movesOnlyLooks());
}

bool BoneFollower::attached() const {
    const SkeletonAnimation* figure = m_figure.get();
    return figure && figure->skeletonData() && m_bone >= 0 &&
           static_cast<size_t>(m_bone) < figure->skeletonData()->bones.size();
}

void BoneFollower::apply() {
    if (!attached()) return;
    const SkeletonAnimation& figure = *m_figure.get();
    const float boneAngle = figure.boneSkeletonRotation(m_bone);
    const float a = boneAngle * kDeg2Rad;
    const float c = std::cos(a), s = std::sin(a);
    // The offset turns with the bone: at 90 degrees, an offset of {2, 0} adds {0, 2}.
    const Vec2 p =
        figure.boneSkeletonPosition(m_bone) + Vec2{offset.x * c - offset.y * s, offset.x * s + offset.y * c};
    // Without followRotation the angle is still relative to the figure, so the object turns with
    // the figure but not with the bone.
    const float angle = followRotation ? boneAngle + rotationOffset : rotationOffset;
    Transform& self = transform();
    if (self.parent() == &figure.transform()) {
        self.setLocalPosition({p.x, p.y, depth});
        self.setLocalRotation(Quat::euler(0, 0, angle));
        return;
    }
    const Transform& frame = figure.transform();
    self.setPosition(frame.transformPoint({p.x, p.y, depth}));
    self.setRotation(frame.rotation() * Quat::euler(0, 0, angle));
}

} // namespace engine
