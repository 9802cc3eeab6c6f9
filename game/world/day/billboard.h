#pragma once

#include "engine/handle.h"
#include "engine/object.h"

namespace tidalo {

// Turns every frame to face the 2D camera rig.
class Billboard : public engine::Behaviour {
public:
    void awake() override;
    void update() override;

private:
    engine::Ref<engine::Transform> m_cachedTransform;
    engine::Ref<engine::Transform> m_rig;
};

// Keeps its object's world rotation at identity, whatever its parents do.
// Only the scenery's sky bodies use it, so sessions that draw nothing leave it be.
class LockRotate : public engine::Behaviour {
public:
    LockRotate() { setLookOnly(true); }
    void update() override;
    // Again after the frame, so a parent turned later in the same frame is undone too.
    void lateUpdate() override { update(); }
};

// A world rotation that points an object's forward axis (+z) at `direction`, keeping world up.
engine::Quat lookRotation(engine::Vec3 direction);

} // namespace tidalo
