/*
 * Gives camera rig tests an engine, camera, rig and target, with smoothing off so that one frame
 * brings the camera all the way to its goal, plus a comparison of x and y within a tolerance.
 */
#pragma once

#include <gtest/gtest.h>

#include "engine/backends/headless/headless_backend.h"
#include "engine/camera/camera.h"
#include "engine/camera/camera_rig_2d.h"
#include "engine/engine.h"

namespace camera_test {

// An orthographic camera with a rig (view 10 x 10 world units at size 5, aspect 1) and one target.
class RigFixture : public ::testing::Test {
protected:
    RigFixture()
        : cameraObject(engine::GameObject::create("Cam")),
          camera(cameraObject.addComponent<engine::Camera>()),
          rig(cameraObject.addComponent<engine::CameraRig2D>()), fish(engine::GameObject::create("Fish")) {
        cameraObject.transform().setPosition({0, 0, -10});
        camera.setOrthographic(true);
        camera.setOrthographicSize(5);
        camera.setAspect(1);
        rig.setHorizontalFollowSmoothness(0);
        rig.setVerticalFollowSmoothness(0);
    }

    engine::Vec2 cameraXY() const {
        const engine::Vec3 p = cameraObject.transform().position();
        return {p.x, p.y};
    }
    void frame(double dt = 0.1) { driver.frame(dt); }

    // Members are built in this order: the engine has to exist before the driver that uses it and
    // before the constructor creates objects. The references below do not own their objects, so a
    // test that destroys one must stop using it.
    engine::Engine engineInstance;
    engine::FrameDriver driver{engineInstance};
    engine::GameObject& cameraObject;
    engine::Camera& camera;
    engine::CameraRig2D& rig;
    engine::GameObject& fish;
};

inline void expectXY(engine::Vec2 actual, engine::Vec2 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

} // namespace camera_test
