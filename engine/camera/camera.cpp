/*
 * Implements the camera's projection maths and its checked setters. World points are turned into
 * the camera's own axes, then divided by the view's half extents at their depth to give viewport
 * points; the reverse path multiplies by the same extents. Screen points only scale viewport
 * points by a pixel size that all cameras share. Setters log and ignore bad values, which keeps
 * zeros out of those divisions.
 */
#include "engine/camera/camera.h"

#include <string>

#include "engine/engine.h"
#include "engine/log.h"

namespace engine {

namespace {
// Keeps projections finite for points on the camera plane.
constexpr float kMinDepth = 1e-6f;

// Keeps the sign, so a point just behind the camera stays behind it; exactly 0 becomes +1e-6.
float safeDepth(float depth) {
    if (std::fabs(depth) >= kMinDepth) return depth;
    return depth < 0 ? -kMinDepth : kMinDepth;
}
} // namespace

void Camera::setFieldOfView(float degrees) {
    // Written as a negated range so that NaN, which fails every comparison, is rejected too.
    if (!(degrees > 0 && degrees < 180)) {
        Log::warning("Camera: field of view must lie between 0 and 180 degrees, got " +
                     std::to_string(degrees));
        return;
    }
    m_fieldOfView = degrees;
}

void Camera::setOrthographicSize(float size) {
    if (!(size > 0)) {
        Log::warning("Camera: orthographic size must be positive, got " + std::to_string(size));
        return;
    }
    m_orthographicSize = size;
}

float Camera::aspect() const {
    // 0 means no override, and setAspect accepts only positive values, so just resetAspect returns
    // to following the screen.
    if (m_aspectOverride > 0) return m_aspectOverride;
    return static_cast<float>(s_screenWidth) / static_cast<float>(s_screenHeight);
}

void Camera::setAspect(float aspect) {
    if (!(aspect > 0)) {
        Log::warning("Camera: aspect must be positive, got " + std::to_string(aspect));
        return;
    }
    m_aspectOverride = aspect;
}

void Camera::setScreenSize(int width, int height) {
    if (width <= 0 || height <= 0) {
        Log::warning("Camera: screen size must be positive, got " + std::to_string(width) + "x" +
                     std::to_string(height));
        return;
    }
    s_screenWidth = width;
    s_screenHeight = height;
}

Vec2 Camera::halfExtentsAtDepth(float depth) const {
    // An orthographic view ignores depth. In perspective, a 60 degree field at depth 10 gives 10 *
    // tan(30°), about 5.77; a negative depth gives negative extents.
    const float halfHeight =
        m_orthographic ? m_orthographicSize : depth * std::tan(m_fieldOfView * 0.5f * kDeg2Rad);
    return {halfHeight * aspect(), halfHeight};
}

Vec2 Camera::viewSizeAtDistance(float distance) const {
    return halfExtentsAtDepth(distance) * 2.0f;
}

float Camera::distanceForHalfHeight(float halfHeight) const {
    // Inverts the perspective branch of halfExtentsAtDepth whether or not the camera is
    // orthographic: a half height of 5.77 at 60 degrees gives about 10.
    return halfHeight / std::tan(m_fieldOfView * 0.5f * kDeg2Rad);
}

Vec3 Camera::worldToViewportPoint(Vec3 world) const {
    const Transform& t = transform();
    const Vec3 view = t.rotation().inverse() * (world - t.position());
    // Orthographic extents do not depend on depth, so 1 is only a filler there. Behind a
    // perspective camera the extents turn negative and mirror x and y; callers can tell by the
    // sign of the returned z, which is not clamped.
    const Vec2 half = halfExtentsAtDepth(m_orthographic ? 1.0f : safeDepth(view.z));
    return {0.5f + view.x / (2 * half.x), 0.5f + view.y / (2 * half.y), view.z};
}

Vec3 Camera::viewportToWorldPoint(Vec3 viewport) const {
    const Transform& t = transform();
    // Nothing is divided here, so depth needs no guard: at z 0 every viewport point of a
    // perspective camera lands on the camera's position.
    const Vec2 half = halfExtentsAtDepth(viewport.z);
    const Vec3 view{(viewport.x - 0.5f) * 2 * half.x, (viewport.y - 0.5f) * 2 * half.y, viewport.z};
    return t.position() + t.rotation() * view;
}

Vec3 Camera::viewportToScreenPoint(Vec3 viewport) const {
    return {viewport.x * static_cast<float>(pixelWidth()), viewport.y * static_cast<float>(pixelHeight()),
            viewport.z};
}

Vec3 Camera::screenToViewportPoint(Vec3 screen) const {
    return {screen.x / static_cast<float>(pixelWidth()), screen.y / static_cast<float>(pixelHeight()),
            screen.z};
}

Camera* Camera::main() {
    if (!Engine::exists()) return nullptr;
    // The engine keeps its enabled cameras in scene order; there are a handful.
    for (const auto& entry : Engine::current().cameraRegistry().entries()) {
        Camera* camera = entry.item;
        // The first match wins, so with several tagged cameras the registry's order decides.
        if (camera->isAlive() && camera->isActiveAndEnabled() &&
            camera->gameObject().compareTag(kMainCameraTag))
            return camera;
    }
    return nullptr;
}

} // namespace engine
