/*
 * Pins layers to the camera after each rig move. awake registers the extension with the rig as a
 * post mover and caches the layers' transforms; postMove then overwrites the flagged axes using
 * those cached transforms.
 */
#include "game/flow/camera/follow_layer_extension.h"

#include "engine/camera/camera_rig_2d.h"

namespace tidalo {

FollowLayerExtension::FollowLayerExtension() {
    setPostMoveOrder(kDefaultOrder);
}

void FollowLayerExtension::awake() {
    CameraRigExtension::awake();
    if (engine::CameraRig2D* cameraRig = rig()) cameraRig->addPostMover(*this);
    cacheTransforms();
}

void FollowLayerExtension::cacheTransforms() {
    // Covers layers put straight into followLayers() before awake; addFollowLayer caches its own.
    // A layer without a cached transform is skipped in postMove.
    for (FollowLayer& layer : m_followLayers)
        if (engine::GameObject* object = layer.followObject.get())
            layer.cachedTransform = &object->transform();
}

void FollowLayerExtension::addFollowLayer(engine::GameObject& object, bool followX, bool followY,
                                          bool followZ) {
    FollowLayer layer;
    layer.followObject = &object;
    layer.followX = followX;
    layer.followY = followY;
    layer.followZ = followZ;
    layer.cachedTransform = &object.transform();
    m_followLayers.push_back(layer);
}

void FollowLayerExtension::postMove(float) {
    engine::CameraRig2D* cameraRig = rig();
    if (!cameraRig || !isActiveAndEnabled()) return;
    // Where the camera is drawn from, shake included, so pinned layers shake with it.
    const engine::Vec3 camera = cameraRig->transform().position();
    for (FollowLayer& layer : m_followLayers) {
        engine::Transform* t = layer.cachedTransform.get();
        if (!t) continue;
        // Starting from the layer's own position preserves the unflagged axes: with only followX
        // set, a layer at (0, 5, 20) and a camera at (12, 3, -10) give (12, 5, 20).
        engine::Vec3 p = t->position();
        if (layer.followX) p.x = camera.x;
        if (layer.followY) p.y = camera.y;
        if (layer.followZ) p.z = camera.z;
        t->setPosition(p);
    }
}

} // namespace tidalo
