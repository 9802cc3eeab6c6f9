#pragma once

#include <cstdint>

#include "engine/math.h"
#include "engine/object.h"

namespace engine {

// A view into the world. Looks along its transform's forward axis (+z when unrotated) with y up.
// Viewport points run from (0, 0) at the bottom-left to (1, 1) at the top-right of the view; their z
// is the depth along the forward axis. Screen points are viewport points in pixels of the screen.
class Camera : public Behaviour {
public:
    bool orthographic() const { return m_orthographic; }
    void setOrthographic(bool orthographic) { m_orthographic = orthographic; }
    // Vertical field of view in degrees (perspective).
    float fieldOfView() const { return m_fieldOfView; }
    void setFieldOfView(float degrees);
    // Half the height of the view in world units (orthographic).
    float orthographicSize() const { return m_orthographicSize; }
    void setOrthographicSize(float size);
    float nearClipPlane() const { return m_nearClipPlane; }
    void setNearClipPlane(float distance) { m_nearClipPlane = distance; }
    float farClipPlane() const { return m_farClipPlane; }
    void setFarClipPlane(float distance) { m_farClipPlane = distance; }
    Color backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(Color color) { m_backgroundColor = color; }

    // Which object layers this camera draws (bit n for layer n) and in what order cameras draw:
    // lower drawOrder first. A camera that does not clear keeps what earlier cameras drew (layer cameras
    // of the parallax strips draw under the main camera's objects this way).
    uint32_t cullingMask = 0xffffffffu;
    float drawOrder = 0;
    bool clearsColor = true;

    // Width over height; follows the screen unless set explicitly.
    float aspect() const;
    void setAspect(float aspect);
    void resetAspect() { m_aspectOverride = 0; }

    int pixelWidth() const { return s_screenWidth; }
    int pixelHeight() const { return s_screenHeight; }

    // Full width and height of the view on the plane `distance` in front of the camera.
    Vec2 viewSizeAtDistance(float distance) const;
    // Distance in front of a perspective camera at which the view is `halfHeight` * 2 tall.
    float distanceForHalfHeight(float halfHeight) const;

    Vec3 worldToViewportPoint(Vec3 world) const;
    // `viewport.z` is the distance in front of the camera of the plane to land on.
    Vec3 viewportToWorldPoint(Vec3 viewport) const;
    Vec3 worldToScreenPoint(Vec3 world) const { return viewportToScreenPoint(worldToViewportPoint(world)); }
    Vec3 screenToWorldPoint(Vec3 screen) const { return viewportToWorldPoint(screenToViewportPoint(screen)); }
    Vec3 viewportToScreenPoint(Vec3 viewport) const;
    Vec3 screenToViewportPoint(Vec3 screen) const;

    // The first enabled camera tagged "MainCamera" among the current engine's active objects.
    static Camera* main();
    static constexpr const char* kMainCameraTag = "MainCamera";

    // The size of the screen every camera renders to, in pixels. The game runs in portrait.
    static void setScreenSize(int width, int height);
    static int screenWidth() { return s_screenWidth; }
    static int screenHeight() { return s_screenHeight; }

private:
    Vec2 halfExtentsAtDepth(float depth) const;

    bool m_orthographic = false;
    float m_fieldOfView = 60;
    float m_orthographicSize = 5;
    float m_nearClipPlane = 0.3f;
    float m_farClipPlane = 1000;
    Color m_backgroundColor{0.19f, 0.30f, 0.47f, 1};
    float m_aspectOverride = 0; // 0: follow the screen

    static inline int s_screenWidth = 1080;
    static inline int s_screenHeight = 1920;
};

} // namespace engine
