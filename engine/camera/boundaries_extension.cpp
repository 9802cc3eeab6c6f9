/*
 * Holds the view inside the world limits by moving the centre the rig asks for, each axis on its
 * own.
 */
#include "engine/camera/boundaries_extension.h"

#include "engine/camera/camera_rig_2d.h"

namespace engine {

float BoundariesExtension::limitAxis(float centre, float halfExtent, Side low, Side high) {
    // With limits 0 and 4 and a half extent of 3, the space of 4 is less than 6, so the centre is
    // 2.
    if (low.use && high.use && high.value - low.value < 2 * halfExtent)
        return (low.value + high.value) * 0.5f;
    if (low.use) centre = std::max(centre, low.value + halfExtent);
    if (high.use) centre = std::min(centre, high.value - halfExtent);
    return centre;
}

Vec2 BoundariesExtension::limitPosition(Vec2 desired) {
    const CameraRig2D* r = rig();
    if (!m_useBoundaries || !r) return desired;
    const Vec2 half = r->viewHalfExtents();
    return {limitAxis(desired.x, half.x, m_left, m_right), limitAxis(desired.y, half.y, m_bottom, m_top)};
}

void BoundariesExtension::onWorldShift(Vec2 delta) {
    m_left.value += delta.x;
    m_right.value += delta.x;
    m_bottom.value += delta.y;
    m_top.value += delta.y;
}

} // namespace engine
