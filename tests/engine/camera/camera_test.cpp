/*
 * Checks the camera's projection arithmetic and the choice of the main camera. The projection
 * tests place a camera through makeCamera, then compare world, viewport and screen points with
 * values worked out by hand, or send a point out and back. Viewport points run from 0 to 1 across
 * the view, and their z is the distance in front of the camera. The CameraMain tests create tagged
 * cameras and change the scene around them, asking after each change which one Camera::main
 * returns. The screen size is static in Camera and outlives an engine, so the projection fixture
 * resets it after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backends/headless/headless_backend.h"
#include "engine/camera/camera.h"
#include "engine/engine.h"
#include "engine/log.h"

namespace {

using engine::Camera;
using engine::GameObject;
using engine::Vec3;

// The default tolerance suits a single projection; the round trips pass a wider one because
// rounding errors add up over two conversions.
void expectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class CameraProjection : public ::testing::Test {
protected:
    void TearDown() override { Camera::setScreenSize(1080, 1920); }

    // Both the field of view and the orthographic size are set whichever projection is chosen, so
    // the tests can count on 60 degrees and a half height of 4.
    Camera& makeCamera(bool orthographic, Vec3 position, Vec3 eulerDegrees = {}) {
        GameObject& object = GameObject::create("Cam");
        object.transform().setPosition(position);
        object.transform().setEulerAngles(eulerDegrees);
        Camera& camera = object.addComponent<Camera>();
        camera.setOrthographic(orthographic);
        camera.setFieldOfView(60);
        camera.setOrthographicSize(4);
        return camera;
    }

    // GoogleTest builds a new fixture for each test, so each one starts with an engine of its own.
    engine::Engine m_engine;
};

TEST_F(CameraProjection, PortraitScreenByDefault) {
    Camera& camera = makeCamera(false, {});
    EXPECT_EQ(camera.pixelWidth(), 1080);
    EXPECT_EQ(camera.pixelHeight(), 1920);
    EXPECT_FLOAT_EQ(camera.aspect(), 1080.0f / 1920.0f);

    Camera::setScreenSize(1920, 1080);
    EXPECT_FLOAT_EQ(camera.aspect(), 1920.0f / 1080.0f);
    // A set aspect overrides the one derived from the screen until resetAspect makes the camera
    // follow the screen again.
    camera.setAspect(2);
    EXPECT_FLOAT_EQ(camera.aspect(), 2);
    camera.resetAspect();
    EXPECT_FLOAT_EQ(camera.aspect(), 1920.0f / 1080.0f);
}

TEST_F(CameraProjection, PerspectiveViewEdges) {
    Camera& camera = makeCamera(false, {2, 3, -10});
    camera.setAspect(0.5f);
    // The 30 is half of the 60-degree vertical field of view. At distance 10 the half height is
    // about 5.77, and with an aspect of 0.5 the half width is about 2.89.
    const float halfHeight = 10 * std::tan(30 * engine::kDeg2Rad);
    // The view at the plane z = 0 (10 in front): centre, top-right corner, bottom-left corner.
    expectNear(camera.worldToViewportPoint({2, 3, 0}), {0.5f, 0.5f, 10});
    expectNear(camera.worldToViewportPoint({2 + halfHeight * 0.5f, 3 + halfHeight, 0}), {1, 1, 10});
    expectNear(camera.viewportToWorldPoint({0, 0, 10}), {2 - halfHeight * 0.5f, 3 - halfHeight, 0});
    EXPECT_NEAR(camera.viewSizeAtDistance(10).y, 2 * halfHeight, 1e-4f);
    // The inverse of the line above: from a half height back to the distance at which the view has
    // it.
    EXPECT_NEAR(camera.distanceForHalfHeight(halfHeight), 10, 1e-4f);
}

TEST_F(CameraProjection, OrthographicViewIgnoresDepth) {
    // The half height of 4 and the aspect of 0.5 give a half width of 2, so the top-right corner
    // is (2 + 2, 3 + 4) = (4, 7) at any depth. Only the returned z changes: 30 - (-10) = 40.
    Camera& camera = makeCamera(true, {2, 3, -10});
    camera.setAspect(0.5f);
    expectNear(camera.worldToViewportPoint({4, 7, 0}), {1, 1, 10});
    expectNear(camera.worldToViewportPoint({4, 7, 30}), {1, 1, 40});
    expectNear(camera.viewportToWorldPoint({0.5f, 0, 5}), {2, -1, -5});
}

TEST_F(CameraProjection, ScreenPointsArePixelsOfTheViewport) {
    // No aspect is set here, so it follows the screen. The pixel (1080, 1920) is viewport (1, 1),
    // which lies 4 * 0.5625 = 2.25 to the right and 4 up; depth 10 from z = -10 lands on z = 0.
    Camera& camera = makeCamera(true, {0, 0, -10});
    expectNear(camera.worldToScreenPoint({0, 0, 0}), {540, 960, 10});
    expectNear(camera.screenToWorldPoint({1080, 1920, 10}), {4 * 1080.0f / 1920.0f, 4, 0});
    Camera::setScreenSize(1920, 1080);
    expectNear(camera.worldToScreenPoint({0, 0, 0}), {960, 540, 10});
}

struct RoundTripCase {
    bool orthographic;
    Vec3 cameraEuler;
    Vec3 world;
};

class CameraProjectionRoundTrip : public CameraProjection,
                                  public ::testing::WithParamInterface<RoundTripCase> {};

// Needs no hand-worked expectations: whatever the rotation, the inverse has to undo the
// projection. This works only because the viewport point keeps its depth in z. In the third case
// the point lies straight ahead of the camera, 48 away.
TEST_P(CameraProjectionRoundTrip, WorldToViewportAndBack) {
    const RoundTripCase& c = GetParam();
    Camera& camera = makeCamera(c.orthographic, {1, -2, -8}, c.cameraEuler);
    const Vec3 viewport = camera.worldToViewportPoint(c.world);
    expectNear(camera.viewportToWorldPoint(viewport), c.world, 1e-3f);
    expectNear(camera.screenToWorldPoint(camera.worldToScreenPoint(c.world)), c.world, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Camera, CameraProjectionRoundTrip,
                         ::testing::Values(RoundTripCase{false, {}, {3, 4, 0}},
                                           RoundTripCase{false, {10, 20, 5}, {-6, 1, 7}},
                                           RoundTripCase{false, {}, {1, -2, 40}},
                                           RoundTripCase{true, {}, {3, 4, 0}},
                                           RoundTripCase{true, {0, 30, 0}, {-5, 2, 3}}));

TEST_F(CameraProjection, RotatedCameraLooksAlongItsForward) {
    // Turned 90 degrees about y, forward is +x.
    Camera& camera = makeCamera(false, {}, {0, 90, 0});
    expectNear(camera.worldToViewportPoint({5, 0, 0}), {0.5f, 0.5f, 5});
}

TEST_F(CameraProjection, InvalidSettingsAreLoggedAndIgnored) {
    Camera& camera = makeCamera(false, {});
    std::vector<std::string> warnings;
    // The sink captures the local vector, so the previous one is put back before the checks and
    // before the vector goes away.
    auto previous = engine::Log::setSink([&](engine::LogKind kind, std::string_view text) {
        if (kind == engine::LogKind::Warning) warnings.emplace_back(text);
    });
    camera.setFieldOfView(0);
    camera.setFieldOfView(180);
    camera.setOrthographicSize(-1);
    camera.setAspect(0);
    Camera::setScreenSize(0, 100);
    engine::Log::setSink(previous);

    EXPECT_EQ(warnings.size(), 5u);
    EXPECT_FLOAT_EQ(camera.fieldOfView(), 60);
    EXPECT_FLOAT_EQ(camera.orthographicSize(), 4);
    // Still the default screen's shape, which shows that neither the refused aspect nor the
    // refused screen size left a trace.
    EXPECT_FLOAT_EQ(camera.aspect(), 1080.0f / 1920.0f);
}

class CameraMain : public ::testing::Test {
protected:
    Camera& tagged(const char* name) {
        GameObject& object = GameObject::create(name);
        object.setTag(Camera::kMainCameraTag);
        return object.addComponent<Camera>();
    }
    engine::Engine m_engine;
};

TEST_F(CameraMain, FirstEnabledTaggedCameraInAnActiveObject) {
    GameObject::create("Untagged").addComponent<Camera>();
    EXPECT_EQ(Camera::main(), nullptr);

    Camera& disabled = tagged("Disabled");
    // Disabled and Inactive come before First in the scene, so they would win if the enabled or
    // active state were ignored.
    disabled.setEnabled(false);
    Camera& inactive = tagged("Inactive");
    inactive.gameObject().setActive(false);
    Camera& first = tagged("First");
    Camera& second = tagged("Second");
    EXPECT_EQ(Camera::main(), &first);

    GameObject::destroy(&first.gameObject());
    EXPECT_EQ(Camera::main(), &second);
    // Being enabled again is enough to take over from Second, because Disabled was created
    // earlier.
    disabled.setEnabled(true);
    EXPECT_EQ(Camera::main(), &disabled);
}

// The cameras are kept in scene order as they change, not looked up: each change below moves
// which one is the main camera.
TEST_F(CameraMain, FollowsActivationTagsAndSceneMoves) {
    Camera& first = tagged("First");
    Camera& inactive = tagged("Inactive");
    Camera& last = tagged("Last");
    inactive.gameObject().setActive(false);
    first.gameObject().setTag("Untagged");
    EXPECT_EQ(Camera::main(), &last);

    inactive.gameObject().setActive(true);
    EXPECT_EQ(Camera::main(), &inactive);

    // Under an inactive parent it drops out; back in the survive-scene-switch set it comes first.
    GameObject& parent = GameObject::create("Parent");
    parent.setActive(false);
    inactive.transform().setParent(&parent.transform());
    EXPECT_EQ(Camera::main(), &last);
    inactive.transform().setParent(nullptr);
    GameObject::dontDestroyOnLoad(last.gameObject());
    EXPECT_EQ(Camera::main(), &last);

    // Destroys only the camera component, not its object as in the test above; that alone must
    // take it out of the running.
    GameObject::destroy(&last);
    EXPECT_EQ(Camera::main(), &inactive);
    first.gameObject().setTag(Camera::kMainCameraTag);
    EXPECT_EQ(Camera::main(), &first);
}

} // namespace
