#pragma once

#include "engine/camera/camera_rig_extension.h"

namespace engine {

// Keeps the camera's view inside world limits. Each side can be used on its own; when both sides of
// an axis are used and the view is wider than the space between them, the view is centred there.
class BoundariesExtension : public CameraRigExtension {
public:
    struct Side {
        bool use = false;
        float value = 0;
    };

    bool useBoundaries() const { return m_useBoundaries; }
    void setUseBoundaries(bool use) { m_useBoundaries = use; }

    void setLeftBoundary(float x, bool use = true) { m_left = {use, x}; }
    void setRightBoundary(float x, bool use = true) { m_right = {use, x}; }
    void setBottomBoundary(float y, bool use = true) { m_bottom = {use, y}; }
    void setTopBoundary(float y, bool use = true) { m_top = {use, y}; }
    Side leftBoundary() const { return m_left; }
    Side rightBoundary() const { return m_right; }
    Side bottomBoundary() const { return m_bottom; }
    Side topBoundary() const { return m_top; }

    Vec2 limitPosition(Vec2 desired) override;
    void onWorldShift(Vec2 delta) override;

private:
    static float limitAxis(float centre, float halfExtent, Side low, Side high);

    bool m_useBoundaries = true;
    Side m_left, m_right, m_bottom, m_top;
};

} // namespace engine
