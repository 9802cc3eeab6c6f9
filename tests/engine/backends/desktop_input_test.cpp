/*
 * Checks how the desktop backend turns window sizes, motion settings and gamepad events into what
 * the game sees. The letterbox and motion-preference tests call plain functions with literal
 * inputs. The gamepad test goes through a real offscreen backend: a hand-made SDL event goes to
 * handleEvent, the engine steps once, and the test reads the engine's Input. State carries over
 * from one event to the next, so the order of the sends is part of what is tested.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "engine/backends/sdl/letterbox.h"
#include "engine/backends/sdl/sdl_backend.h"
#include "engine/camera/camera.h"
#include "engine/engine.h"
#include "engine/motion_preference.h"

using namespace engine;

// The frame takes the largest 1080:1920 shape that fits and splits the rest evenly. For 960x640
// the height limits it: 640 * 1080 / 1920 = 360 wide, leaving (960 - 360) / 2 = 300 on each side.
TEST(Letterbox, TheFrameKeepsItsShapeCentredInAnyWindow) {
    struct Case {
        int w, h;
        PixelRect frame;
    } cases[] = {
        {540, 960, {0, 0, 540, 960}},      // the game's own shape: all frame
        {960, 640, {300, 0, 360, 640}},    // landscape: margins left and right
        {540, 1200, {0, 120, 540, 960}},   // taller: margins above and below
        {1920, 1080, {656, 0, 608, 1080}}, // full screen on a wide display (607.5 rounds up)
        {1, 1, {0, 0, 1, 1}},              // never empty
    };
    for (const Case& c : cases)
        EXPECT_EQ(letterbox(c.w, c.h, 1080, 1920), c.frame) << c.w << "x" << c.h;
    EXPECT_EQ(letterbox(0, 0, 1080, 1920), (PixelRect{0, 0, 1, 1})) << "a minimised window";
}

// An empty optional means the source has no opinion, which is different from a false that asks for
// full motion. The environment value says "reduce" directly, while the gsettings and GTK values
// say whether animations are on, so their sense is reversed.
TEST(MotionPreference, EachSourceOfThePlatformIsRead) {
    EXPECT_EQ(reducedMotionFromEnvironment("1"), true);
    EXPECT_EQ(reducedMotionFromEnvironment("0"), false);
    EXPECT_EQ(reducedMotionFromEnvironment(""), std::nullopt);
    EXPECT_EQ(reducedMotionFromEnvironment(nullptr), std::nullopt);
    EXPECT_EQ(reducedMotionFromEnvironment("maybe"), std::nullopt);
    EXPECT_EQ(reducedMotionFromGsettings("false\n"), true) << "animations off: less motion";
    EXPECT_EQ(reducedMotionFromGsettings("true\n"), false);
    EXPECT_EQ(reducedMotionFromGsettings("No such key\n"), std::nullopt);
    EXPECT_EQ(reducedMotionFromGtkSettings("[Settings]\ngtk-theme-name=Adwaita\ngtk-enable-animations = 0\n"),
              true);
    EXPECT_EQ(reducedMotionFromGtkSettings("[Settings]\ngtk-enable-animations=true\n"), false);
    EXPECT_EQ(reducedMotionFromGtkSettings("[Settings]\ngtk-theme-name=Adwaita\n"), std::nullopt);
}

namespace {

// The engine owns the backend and the raw pointer only borrows it. The pointer stays null when no
// context can be made, and the skip in SetUp then keeps the test body from running.
struct DesktopInputTest : ::testing::Test {
    Engine engine;
    SdlBackend* backend = nullptr;
    void SetUp() override {
        SdlBackend::Options options;
        options.offscreen = true;
        options.width = 90;
        options.height = 160;
        std::string error;
        auto made = SdlBackend::create(options, error);
        if (!made) GTEST_SKIP() << "no OpenGL ES context can be made on this machine: " << error;
        // Must come before the move, which leaves `made` empty.
        backend = made.get();
        engine.setBackend(std::move(made));
    }
    // The backend sets the screen size for every camera of the process; later tests expect the
    // default portrait screen.
    void TearDown() override { Camera::setScreenSize(1080, 1920); }
    // One step for each event, so that a getKeyDown or getKeyUp read right afterwards reflects
    // that event alone.
    void send(const SDL_Event& e) {
        backend->handleEvent(engine, e);
        engine.step(1.0 / 60);
    }
    SDL_Event button(Uint8 b, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.button = b;
        return e;
    }
    SDL_Event axis(Uint8 a, Sint16 v) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.axis = a;
        e.caxis.value = v;
        return e;
    }
};

} // namespace

TEST_F(DesktopInputTest, AGamepadDivesGoesBackAndMovesTheFocusKeys) {
    const Input& in = engine.input();
    send(button(SDL_CONTROLLER_BUTTON_A, true));
    EXPECT_TRUE(in.getMouseButton(0)) << "A holds the dive like a finger";
    send(button(SDL_CONTROLLER_BUTTON_A, false));
    EXPECT_FALSE(in.getMouseButton(0));

    send(axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 30000));
    EXPECT_TRUE(in.getMouseButton(0)) << "so does the right trigger";
    // 15000 is reached on the way down from 30000, so this pins down when a hold ends, not where a
    // press begins.
    send(axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 15000));
    EXPECT_TRUE(in.getMouseButton(0)) << "half let go still holds";
    send(axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0));
    EXPECT_FALSE(in.getMouseButton(0));

    send(button(SDL_CONTROLLER_BUTTON_B, true));
    EXPECT_TRUE(in.getKeyDown(Key::Back)) << "B is the back key";
    send(button(SDL_CONTROLLER_BUTTON_B, false));
    EXPECT_TRUE(in.getKeyUp(Key::Back));
    send(button(SDL_CONTROLLER_BUTTON_START, true));
    EXPECT_TRUE(in.getKeyDown(Key::Back)) << "Start pauses a run through the back key";
    send(button(SDL_CONTROLLER_BUTTON_START, false));

    send(button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true));
    EXPECT_TRUE(in.getKeyDown(Key::Down));
    EXPECT_FALSE(in.getMouseButton(0)) << "the d-pad moves the focus, it does not dive";
    send(button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false));

    send(axis(SDL_CONTROLLER_AXIS_LEFTX, -32000));
    EXPECT_TRUE(in.getKeyDown(Key::Left)) << "the stick pushed left";
    send(axis(SDL_CONTROLLER_AXIS_LEFTX, -16000));
    EXPECT_TRUE(in.getKey(Key::Left)) << "eased a little: still held, no flicker";
    // No centred value is sent in between, so this single event has to release Left as well as
    // press Right.
    send(axis(SDL_CONTROLLER_AXIS_LEFTX, 32000));
    EXPECT_FALSE(in.getKey(Key::Left));
    EXPECT_TRUE(in.getKeyDown(Key::Right)) << "straight across to the other side";
    send(axis(SDL_CONTROLLER_AXIS_LEFTX, 0));
    EXPECT_FALSE(in.getKey(Key::Right));
}
