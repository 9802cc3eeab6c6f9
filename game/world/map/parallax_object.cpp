/*
 * Records an offset from the camera once, then derives the position from it after each frame.
 */
#include "game/world/map/parallax_object.h"

#include "engine/camera/camera.h"

namespace tidalo {

void ParallaxObject::start() {
    initialize();
}

void ParallaxObject::initialize() {
    m_cashedTransform = &transform();
    engine::Camera* camera = engine::Camera::main();
    m_cameraTransform = camera ? &camera->transform() : nullptr;
    if (!m_cameraTransform) return;
    m_isScrolling = true;
    const engine::Vec3 p = m_cashedTransform->position();
    const engine::Vec3 c = m_cameraTransform->position();
    m_originPos = {p.x, p.y};
    // An object at 10 with the camera at 4 and speed 0.5 stores 8; with the camera at 6 it stands
    // at 11.
    m_defaultPos = {p.x - c.x * m_speedX, p.y - c.y * m_speedY};
}

void ParallaxObject::lateUpdate() {
    engine::Transform* camera = m_cameraTransform.get();
    if (!m_isScrolling || !camera || !m_cashedTransform) return;
    const engine::Vec3 c = camera->position();
    const engine::Vec3 p = m_cashedTransform->position();
    // Computed from the stored offset, not from the last position, so rounding errors do not add
    // up.
    m_cashedTransform->setPosition({m_defaultPos.x + c.x * m_speedX, m_defaultPos.y + c.y * m_speedY, p.z});
}

} // namespace tidalo
