#pragma once

#include "engine/camera/camera_rig_extension.h"
#include "engine/handle.h"
#include "engine/object.h"

namespace engine {
class Camera;
class CameraRig2D;
} // namespace engine

namespace tidalo {

// Keeps a far scenery layer (sky, water backdrop, light rays) behind the camera's view: after
// every camera move the layer takes the camera's x and stands at the height where its own
// waterline lines up, as seen from the camera, with the water surface on the playable plane. So
// the horizon of a layer far away meets the near surface whatever the camera's height.
class BackdropAnchor : public engine::CameraRigExtension {
public:
    BackdropAnchor() { setLookOnly(true); }

    float waterY = 0;  // height of the water surface, on the playable plane and in the layer
    float depth = 80;  // the layer's world z
    float followX = 1; // share of the camera's x the layer takes (1: pinned on screen)
    // A layer of side-by-side copies `wrapWidth` apart scrolls by `scrollShare` of the camera's
    // motion and wraps, so it never runs out (0: no scrolling).
    float scrollShare = 0;
    float wrapWidth = 0;

    // Follows `rig` (on another object) and places the layer at once.
    void follow(engine::CameraRig2D& rig);
    void postMove(float deltaTime) override;
    void lateUpdate() override;
    // The world moved by `delta` under the camera: the scroll keeps its phase, so the layer shows
    // the same copy at the same place across the shift.
    void onWorldShift(engine::Vec2 delta) override;
    // Places the layer for a camera at `camera` looking at the plane z = `focusZ`.
    void place(engine::Vec3 camera, float focusZ);

private:
    // The scroll the world shifts took away, kept within one copy.
    float m_shiftPhase = 0;
};

} // namespace tidalo
