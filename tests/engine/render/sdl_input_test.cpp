// What the window's events become in the engine: the pointer, the held dive keys, the back key,
// pause on focus loss and quit on close. Driven through the offscreen backend.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "tests/engine/render/render_fixture.h"

namespace {

using engine::Key;

// Each helper builds one SDL event and passes it straight to the backend's handler, without going
// through SDL's own queue. Input state is read only after a step(), which makes the event part of
// a frame.
class SdlInput : public rendertest::OffscreenScene {
protected:
    void send(SDL_Event e) { m_backend->handleEvent(m_engine, e); }
    // The event is zeroed first, so the fields left alone here, such as the repeat flag and the
    // modifiers, read as a plain first press.
    void key(SDL_Keycode code, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = code;
        send(e);
    }
    // SDL gives x and y in window coordinates counted from the top left.
    void mouse(bool down, int x, int y) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        send(e);
    }
    // SDL touch positions are fractions of the window from 0 to 1, not pixels. The id tells the
    // fingers apart.
    void finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        send(e);
    }
    // Mouse button 0 is the one place where the mouse, a finger, Space and Down all show up as a
    // hold.
    bool held() { return m_engine.input().getMouseButton(0); }
    void step() { m_engine.step(1.0 / 60.0); }
};

// Counts the pause notifications a behaviour receives.
struct PauseProbe : engine::Behaviour {
    std::vector<bool> calls;
    void onApplicationPause(bool paused) override { calls.push_back(paused); }
};

TEST_F(SdlInput, TheMouseIsThePointerInPixelsFromTheBottomLeft) {
    mouse(true, 20, 30);
    step();
    EXPECT_TRUE(held());
    EXPECT_TRUE(m_engine.input().getMouseButtonDown(0));
    EXPECT_FLOAT_EQ(m_engine.input().mousePosition().x, 20);
    // SDL counts y downwards and the engine upwards, hence the subtraction from the scene's
    // height.
    EXPECT_FLOAT_EQ(m_engine.input().mousePosition().y, kSize - 30);
    mouse(false, 20, 30);
    step();
    EXPECT_FALSE(held());
    EXPECT_TRUE(m_engine.input().getMouseButtonUp(0));
}

TEST_F(SdlInput, SpaceAndDownHoldTheDiveTogetherWithTheMouseAndTheFirstFinger) {
    key(SDLK_SPACE, true);
    step();
    EXPECT_TRUE(held()) << "Space holds like a finger";
    mouse(true, 10, 10);
    // Space is let go in the same frame in which the mouse goes down. The hold must survive, so
    // releasing one source may not clear what another still holds.
    key(SDLK_SPACE, false);
    step();
    EXPECT_TRUE(held()) << "the mouse still holds";
    mouse(false, 10, 10);
    step();
    EXPECT_FALSE(held());
    key(SDLK_DOWN, true);
    step();
    EXPECT_TRUE(held()) << "the Down arrow holds too";
    EXPECT_TRUE(m_engine.input().getKey(Key::Down));
    key(SDLK_DOWN, false);
    step();
    EXPECT_FALSE(held());

    // The first finger down is the pointer; a second one is ignored until the first lifts.
    finger(SDL_FINGERDOWN, 7, 0.25f, 0.25f);
    finger(SDL_FINGERDOWN, 8, 0.75f, 0.75f);
    step();
    EXPECT_TRUE(held());
    EXPECT_FLOAT_EQ(m_engine.input().mousePosition().x, 25);
    // A quarter of the way down a 100 pixel scene is 100 - 25 = 75 from the bottom. Had finger 8
    // taken over, the position would be 75, 25.
    EXPECT_FLOAT_EQ(m_engine.input().mousePosition().y, 75);
    finger(SDL_FINGERUP, 8, 0.75f, 0.75f);
    step();
    EXPECT_TRUE(held()) << "the second finger lifting does not release";
    finger(SDL_FINGERUP, 7, 0.25f, 0.25f);
    step();
    EXPECT_FALSE(held());
}

TEST_F(SdlInput, EscapeAndThePhoneBackButtonAreTheBackKey) {
    for (SDL_Keycode code : {SDLK_ESCAPE, SDLK_AC_BACK}) {
        key(code, true);
        // Press and release get a frame each, so the release edge belongs to the second step, the
        // one just before the checks.
        step();
        key(code, false);
        step();
        EXPECT_TRUE(m_engine.input().getKeyUp(Key::Back)) << SDL_GetKeyName(code);
        EXPECT_TRUE(m_engine.input().getKeyUp(Key::Escape)) << "what the game's windows read";
    }
    key(SDLK_ESCAPE, true);
    step();
    EXPECT_TRUE(m_engine.input().getKey(Key::Escape));
    key(SDLK_ESCAPE, false);
    step();
}

TEST_F(SdlInput, FocusPausesAndResumesAndClosingTheWindowQuits) {
    auto& probe = engine::GameObject::create("Probe").addComponent<PauseProbe>();
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    send(e);
    // Checked without a step: focus changes act inside the event handler, not in the next frame.
    EXPECT_TRUE(m_engine.applicationPaused());
    e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    send(e);
    EXPECT_FALSE(m_engine.applicationPaused());
    // The exact list also rules out a repeated notification for one change.
    EXPECT_EQ(probe.calls, (std::vector<bool>{true, false}));
    EXPECT_FALSE(m_engine.quitRequested());
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    send(e);
    EXPECT_TRUE(m_engine.quitRequested());
}

} // namespace
