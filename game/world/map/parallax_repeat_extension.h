#pragma once

#include <vector>

#include "engine/camera/camera.h"
#include "engine/camera/camera_rig_extension.h"
#include "engine/handle.h"

namespace tidalo {

// One background layer rendered by its own camera.
struct ParallaxRepeatLayer {
    engine::Ref<engine::Camera> ParallaxCamera;
    engine::Vec2 center;     // where a wrapped layer restarts (x used)
    float leftBoundary = 0;  // not read
    float rightBoundary = 0; // x beyond which the layer wraps
    float SpeedX = 1;
    float SpeedY = 1;
    engine::Ref<engine::Transform> CachedTransform;
};

// A post-move hook of the 2D camera rig: after every rig move, each layer camera moves against the
// rig's motion, scaled by the speeds of its own and every earlier layer, and wraps at its right
// boundary.
class ParallaxRepeatExtension : public engine::CameraRigExtension {
public:
    static constexpr const char* ExtensionName = "Custom_ParallaxRepeat";

    ParallaxRepeatExtension() { setPostMoveOrder(1200); }
    void awake() override;
    void postMove(float deltaTime) override;

    int PMOrder() const { return postMoveOrder(); }
    void setPMOrder(int order) { setPostMoveOrder(order); }

    std::vector<ParallaxRepeatLayer> ParallaxLayers;
};

} // namespace tidalo
