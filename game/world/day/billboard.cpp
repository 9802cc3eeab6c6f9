/*
 * Turns objects through world rotations: one behaviour aims its +z axis at the camera rig by way
 * of lookRotation, the other resets itself to identity. The rig is searched for only while none is
 * held.
 */
#include "game/world/day/billboard.h"

#include <cmath>

#include "engine/camera/camera_rig_2d.h"
#include "engine/engine.h"

namespace tidalo {

engine::Quat lookRotation(engine::Vec3 direction) {
    const engine::Vec3 f = direction.normalized();
    // A zero direction has no heading, so the object gets identity.
    if (f == engine::Vec3{}) return engine::Quat::identity();
    // Yaw about y, then pitch about x, in the engine's Euler order (z, x, y).
    const float yaw = std::atan2(f.x, f.z) * engine::kRad2Deg;
    // Rounding can push f.y just past 1, where asin gives NaN. Straight up (0, 1, 0) gives pitch
    // -90.
    const float pitch = -std::asin(std::clamp(f.y, -1.0f, 1.0f)) * engine::kRad2Deg;
    return engine::Quat::euler(pitch, yaw, 0);
}

void Billboard::awake() {
    m_cachedTransform = &transform();
}

void Billboard::update() {
    engine::Transform* self = m_cachedTransform.get();
    if (!self) return;
    if (!m_rig) {
        engine::CameraRig2D* rig = engine::Engine::current().findObjectOfType<engine::CameraRig2D>();
        if (!rig) return;
        m_rig = &rig->transform();
    }
    engine::Transform* rig = m_rig.get();
    if (!rig) return;
    self->setRotation(lookRotation(rig->position() - self->position()));
}

void LockRotate::update() {
    transform().setRotation(engine::Quat::identity());
}

} // namespace tidalo
