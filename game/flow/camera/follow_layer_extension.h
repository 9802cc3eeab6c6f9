#pragma once

#include <vector>

#include "engine/camera/camera_rig_extension.h"
#include "engine/handle.h"
#include "engine/object.h"

namespace tidalo {

// One object pinned to the camera on the chosen axes.
struct FollowLayer {
    engine::Ref<engine::GameObject> followObject;
    bool followX = true;
    bool followY = true;
    bool followZ = false;
    engine::Ref<engine::Transform> cachedTransform;
};

// Rig extension that keeps objects (sky, screen-space scenery) locked to the camera: after every
// rig move each layer takes the camera's coordinates on its flagged axes and keeps its own on the
// others.
class FollowLayerExtension : public engine::CameraRigExtension {
public:
    static constexpr const char* ExtensionName = "Custom_Follow";
    static constexpr int kDefaultOrder = 1300;

    FollowLayerExtension();

    void awake() override;
    void postMove(float deltaTime) override;

    int pmOrder() const { return postMoveOrder(); }
    void setPMOrder(int order) { setPostMoveOrder(order); }

    // Adds a layer and caches its transform.
    void addFollowLayer(engine::GameObject& object, bool followX, bool followY, bool followZ);
    std::vector<FollowLayer>& followLayers() { return m_followLayers; }

private:
    void cacheTransforms();

    std::vector<FollowLayer> m_followLayers;
};

} // namespace tidalo
