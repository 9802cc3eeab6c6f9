/*
 * Checks that an enabled blur passes its size and iteration count to the engine's ScreenBlur
 * within one frame, and withdraws it as soon as it is disabled.
 */
#include <gtest/gtest.h>

#include "engine/backends/headless/headless_backend.h"
#include "engine/camera/camera.h"
#include "engine/engine.h"
#include "engine/render/screen_blur.h"
#include "game/flow/camera/box_blur.h"

namespace {

TEST(BoxBlurToRenderer, TheBlurHandsItsPlanToTheEngineWhileEnabled) {
    engine::Engine engine;
    engine::Camera::setScreenSize(540, 960);
    engine::GameObject& object = engine::GameObject::create("MainCamera");
    object.addComponent<engine::Camera>();
    auto& blur = object.addComponent<tidalo::BoxBlur>();
    blur.setDownRes(2);
    blur.setIterations(3);
    engine::FrameDriver(engine).frame();
    const auto* screen = object.getComponent<engine::ScreenBlur>();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->active);
    // A down-resolution of 2 halves twice: 540 becomes 135 and 960 becomes 240.
    EXPECT_EQ(screen->width, 135);
    EXPECT_EQ(screen->height, 240);
    EXPECT_EQ(screen->iterations, 3);
    blur.setEnabled(false);
    EXPECT_FALSE(screen->active) << "switched off at once, not a frame later";
    // The screen size is static and would carry over into later tests.
    engine::Camera::setScreenSize(1080, 1920);
}

} // namespace
