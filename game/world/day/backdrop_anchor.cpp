#include "game/world/day/backdrop_anchor.h"

#include <cmath>

#include "engine/camera/camera.h"
#include "engine/camera/camera_rig_2d.h"
#include "engine/engine.h"

namespace tidalo {

void BackdropAnchor::follow(engine::CameraRig2D& cameraRig) {
    attachTo(cameraRig);
    cameraRig.addPostMover(*this);
    // Places the layer at once instead of waiting for the rig's next move.
    postMove(0);
}

void BackdropAnchor::postMove(float) {
    // Far scenery only shows; in sessions that draw nothing it stays where it is (a look-only
    // behaviour, though the rig calls it rather than the frame loop). The scroll phase is kept
    // by the world shifts below, so the next placement is the same either way.
    if (!engine::Engine::current().looksStepped()) return;
    engine::CameraRig2D* cameraRig = rig();
    engine::Camera* camera = cameraRig ? cameraRig->gameCamera() : nullptr;
    if (!camera) return;
    place(camera->transform().position(), cameraRig->focusPlaneZ());
}

void BackdropAnchor::lateUpdate() {
    // Without a rig (a scene under test) the main camera is followed directly.
    if (rig()) return;
    if (engine::Camera* camera = engine::Camera::main()) place(camera->transform().position(), 0);
}

void BackdropAnchor::onWorldShift(engine::Vec2 delta) {
    if (wrapWidth <= 0) return;
    m_shiftPhase = std::fmod(m_shiftPhase - delta.x * scrollShare, wrapWidth);
}

void BackdropAnchor::place(engine::Vec3 camera, float focusZ) {
    const float toFocus = focusZ - camera.z;
    const float toLayer = depth - camera.z;
    float y = waterY;
    if (std::fabs(toFocus) > 1e-4f) y = camera.y + (waterY - camera.y) * (toLayer / toFocus);
    float x = camera.x * followX;
    if (wrapWidth > 0 && scrollShare != 0) {
        float scrolled = std::fmod(camera.x * scrollShare + m_shiftPhase, wrapWidth);
        if (scrolled < 0) scrolled += wrapWidth;
        x -= scrolled;
    }
    transform().setPosition({x, y, depth});
}

} // namespace tidalo
