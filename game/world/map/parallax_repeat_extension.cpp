/*
 * Moves a chain of layer cameras after each rig move, each step building on the speeds of the
 * layers before it.
 */
#include "game/world/map/parallax_repeat_extension.h"

#include "engine/camera/camera_rig_2d.h"

namespace tidalo {

void ParallaxRepeatExtension::awake() {
    engine::CameraRigExtension::awake();
    engine::CameraRig2D* camRig = rig();
    if (!camRig) return;
    for (ParallaxRepeatLayer& layer : ParallaxLayers)
        if (engine::Camera* camera = layer.ParallaxCamera.get()) layer.CachedTransform = &camera->transform();
    camRig->addPostMover(*this);
}

void ParallaxRepeatExtension::postMove(float /*deltaTime*/) {
    engine::CameraRig2D* camRig = rig();
    if (!enabled() || !camRig) return;
    engine::Vec2 d = (camRig->position() - camRig->previousPosition()) * -1.0f;
    for (ParallaxRepeatLayer& layer : ParallaxLayers) {
        // The product accumulates from layer to layer.
        d = {d.x * layer.SpeedX, d.y * layer.SpeedY};
        // Layers configured after creation are cached at their first move.
        if (!layer.CachedTransform)
            if (engine::Camera* camera = layer.ParallaxCamera.get())
                layer.CachedTransform = &camera->transform();
        engine::Transform* t = layer.CachedTransform.get();
        // A layer without a camera is skipped, yet its speeds have already scaled the motion for
        // later layers.
        if (!t) continue;
        const engine::Vec3 p = t->position();
        engine::Vec2 l{p.x + d.x, p.y + d.y};
        // The overshoot is kept: with a boundary of 20 and a centre of 0, 20.5 becomes 0.5.
        if (l.x > layer.rightBoundary) l.x = l.x - layer.rightBoundary + layer.center.x;
        t->setPosition({l.x, l.y, p.z});
    }
}

} // namespace tidalo
