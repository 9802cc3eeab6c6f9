/*
 * Both components share copyFollowedAxes and differ in what triggers it: FollowObject copies in
 * lateUpdate, CameraFollowObject when follow() is called. Each needs awake to have cached its own
 * transform first, and does nothing while either transform is missing.
 */
#include "game/flow/camera/follow_object.h"

namespace tidalo {

void copyFollowedAxes(engine::Transform& self, const engine::Transform& target, bool followX, bool followY) {
    if (!followX && !followY) return;
    engine::Vec3 p = self.position();
    const engine::Vec3 t = target.position();
    if (followX) p.x = t.x;
    if (followY) p.y = t.y;
    self.setPosition(p);
}

void FollowObject::lateUpdate() {
    engine::Transform* self = m_cachedTransform.get();
    const engine::Transform* target = m_target.get();
    if (self && target) copyFollowedAxes(*self, *target, m_isFollowX, m_isFollowY);
}

void CameraFollowObject::follow() {
    engine::Transform* self = m_cachedTransform.get();
    const engine::Transform* camera = m_gameMainCamera.get();
    if (self && camera) copyFollowedAxes(*self, *camera, m_isFollowX, m_isFollowY);
}

} // namespace tidalo
