// The desktop window: F11 and Alt+Enter toggle full screen, the window resizes freely while the
// game keeps its portrait frame letterboxed in the sea's colour, and the window's place, size and
// full-screen state come back at the next start. Runs inside a virtual X server.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/backends/sdl/letterbox.h"
#include "engine/backends/sdl/sdl_backend.h"
#include "engine/camera/camera.h"
#include "engine/engine.h"
#include "engine/platform.h"
#include "engine/preferences.h"
#include "tests/support/temp_folder.h"
#include "tests/support/virtual_display.h"

namespace {

namespace fs = std::filesystem;
using engine::PixelRect;
using engine::SdlBackend;

constexpr const char* kInside = "TIDALO_WINDOW_MODE_TEST_DISPLAY";
constexpr int kScreenWidth = 1280, kScreenHeight = 800;

// A start of the game's window: an engine with the window as its backend.
struct Start {
    engine::Engine engine;
    SdlBackend* backend = nullptr;
    std::string error;

    Start() {
        SdlBackend::Options options;
        options.vsync = false;
        options.width = 270;
        options.height = 480;
        auto made = SdlBackend::create(options, error);
        if (!made) return;
        backend = made.get();
        engine.setBackend(std::move(made));
        // The first poll puts the window where the last start left it. With no window manager in
        // the virtual display the focus comes and goes as it likes; a poll that saw it go would
        // wait for it, so what is queued is dropped first.
        SDL_PumpEvents();
        SDL_FlushEvent(SDL_WINDOWEVENT);
        backend->pollEvents(engine);
    }
    SDL_Window* window() const { return backend->window(); }
    PixelRect size() const {
        PixelRect r;
        SDL_GetWindowPosition(window(), &r.x, &r.y);
        SDL_GetWindowSize(window(), &r.width, &r.height);
        return r;
    }
    // Hands the backend what SDL has for it, focus and visibility changes aside (see above), until
    // `done` holds or two seconds have passed.
    template <class Done> bool pumpUntil(Done done) {
        for (int i = 0; i < 200 && !done(); ++i) {
            SDL_PumpEvents();
            SDL_Event e;
            while (SDL_PollEvent(&e)) {
                const bool away =
                    e.type == SDL_WINDOWEVENT &&
                    (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                     e.window.event == SDL_WINDOWEVENT_HIDDEN || e.window.event == SDL_WINDOWEVENT_MINIMIZED);
                if (!away) backend->handleEvent(engine, e);
            }
            SDL_Delay(10);
        }
        return done();
    }
    void press(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.windowID = SDL_GetWindowID(window());
        e.key.keysym.sym = key;
        e.key.keysym.mod = mod;
        backend->handleEvent(engine, e);
        e.type = SDL_KEYUP;
        backend->handleEvent(engine, e);
    }
};

std::string kept() {
    return engine::Preferences::instance().getString(SdlBackend::kPlacementKey);
}

// The colour of the virtual screen at (x, y) from its top-left, as an X client sees it.
std::optional<SDL_Color> screenPixel(int x, int y, const fs::path& folder) {
    const fs::path shot = folder / "screen.png";
    const std::string command = "import -window root '" + shot.string() + "' > /dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return std::nullopt;
    SDL_Surface* loaded = IMG_Load(shot.c_str());
    if (!loaded) return std::nullopt;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return std::nullopt;
    const auto* p = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch + x * 4;
    const SDL_Color c{p[0], p[1], p[2], p[3]};
    SDL_FreeSurface(rgba);
    return c;
}

void windowHabits() {
    const testsupport::TempFolder temp{"window-mode"};
    engine::Platform::setPersistentDataPath(temp / "data");
    engine::Preferences::instance().reload();
    {
        SCOPED_TRACE("first start: a resizable window of the game's shape, remembered as it is");
        Start start;
        ASSERT_NE(start.backend, nullptr) << start.error;
        EXPECT_TRUE(SDL_GetWindowFlags(start.window()) & SDL_WINDOW_RESIZABLE);
        EXPECT_EQ(start.backend->frame(), (PixelRect{0, 0, 270, 480}));
        const PixelRect at = start.size();
        EXPECT_EQ(kept(), std::to_string(at.x) + "," + std::to_string(at.y) + ",270,480,0");

        SCOPED_TRACE("a wide window: the portrait frame in the middle, the sea's colour either side");
        SDL_SetWindowSize(start.window(), 600, 400);
        ASSERT_TRUE(start.pumpUntil([&] { return start.backend->frame().height == 400; }));
        EXPECT_EQ(start.backend->frame(), (PixelRect{187, 0, 225, 400}));
        EXPECT_EQ(engine::Camera::screenWidth(), 225) << "the game lays itself out in its frame";
        EXPECT_EQ(engine::Camera::screenHeight(), 400);
        // A click in the middle of the window is in the middle of the game's frame.
        SDL_Event click{};
        click.type = SDL_MOUSEBUTTONDOWN;
        click.button.button = SDL_BUTTON_LEFT;
        click.button.x = 300;
        click.button.y = 200;
        start.backend->handleEvent(start.engine, click);
        start.engine.step(1.0 / 60);
        EXPECT_NEAR(start.engine.input().mousePosition().x, 113, 1);
        EXPECT_NEAR(start.engine.input().mousePosition().y, 200, 1);
        start.backend->render(start.engine);
        const PixelRect w = start.size();
        if (const auto margin = screenPixel(w.x + 20, w.y + 200, temp.path())) {
            EXPECT_NEAR(margin->r, 0x1C, 2);
            EXPECT_NEAR(margin->g, 0x84, 2);
            EXPECT_NEAR(margin->b, 0xB8, 2);
        } else {
            ADD_FAILURE() << "the virtual screen could not be read";
        }

        SCOPED_TRACE("F11: full screen, still letterboxed; the windowed place is kept");
        start.press(SDLK_F11);
        EXPECT_TRUE(start.backend->fullScreen());
        ASSERT_TRUE(start.pumpUntil([&] { return start.size().width == kScreenWidth; }))
            << start.size().width;
        EXPECT_EQ(start.backend->frame(), engine::letterbox(kScreenWidth, kScreenHeight, 1080, 1920));
        EXPECT_EQ(kept().substr(kept().rfind(',')), ",1");
        EXPECT_NE(kept().find(",600,400,"), std::string::npos) << kept();

        SCOPED_TRACE("Alt+Enter: back to the window as it was");
        start.press(SDLK_RETURN, KMOD_LALT);
        EXPECT_FALSE(start.backend->fullScreen());
        ASSERT_TRUE(start.pumpUntil([&] { return start.size().width == 600; })) << start.size().width;
        EXPECT_EQ(start.backend->frame(), (PixelRect{187, 0, 225, 400}));
        EXPECT_EQ(kept().substr(kept().rfind(',')), ",0");

        SCOPED_TRACE("moved and resized: remembered");
        SDL_SetWindowPosition(start.window(), 50, 60);
        SDL_SetWindowSize(start.window(), 360, 700);
        ASSERT_TRUE(start.pumpUntil([&] { return kept() == "50,60,360,700,0"; })) << kept();
        EXPECT_EQ(start.backend->frame(), engine::letterbox(360, 700, 1080, 1920));
    }
    // The game saves its preferences as it quits; the next start reads them from the file.
    ASSERT_TRUE(engine::Preferences::instance().save());
    engine::Preferences::instance().reload();
    {
        SCOPED_TRACE("second start: where and as large as the first one ended");
        Start start;
        ASSERT_NE(start.backend, nullptr) << start.error;
        ASSERT_TRUE(start.pumpUntil([&] {
            return start.size() == PixelRect{50, 60, 360, 700};
        })) << start.size().x
            << "," << start.size().y << " " << start.size().width << "x" << start.size().height;
        EXPECT_EQ(start.backend->frame(), engine::letterbox(360, 700, 1080, 1920));
        start.press(SDLK_F11);
        ASSERT_TRUE(start.pumpUntil([&] { return start.size().width == kScreenWidth; }));
    }
    ASSERT_TRUE(engine::Preferences::instance().save());
    engine::Preferences::instance().reload();
    {
        SCOPED_TRACE("third start: full screen again, and its window where it was");
        Start start;
        ASSERT_NE(start.backend, nullptr) << start.error;
        EXPECT_TRUE(start.backend->fullScreen());
        ASSERT_TRUE(start.pumpUntil([&] { return start.size().width == kScreenWidth; }));
        start.press(SDLK_F11);
        EXPECT_TRUE(start.pumpUntil([&] {
            return start.size() == PixelRect{50, 60, 360, 700};
        })) << start.size().x
            << "," << start.size().y << " " << start.size().width << "x" << start.size().height;
    }
    engine::Camera::setScreenSize(1080, 1920);
}

} // namespace

TEST(WindowModeTest, FullScreenKeysLetterboxedResizingAndTheKeptPlacement) {
    if (testsupport::insideVirtualDisplay(kInside)) {
        windowHabits();
        return;
    }
    // The system's D-Bus library, which SDL's video start opens, keeps a buffer it never frees.
    const auto run = testsupport::runInVirtualDisplay(
        kInside, "WindowModeTest.*",
        std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24", "leak:libdbus-1.so\n");
    if (!run.available) GTEST_SKIP() << "xvfb-run is not installed (scripts/install-deps installs it)";
    EXPECT_TRUE(run.passed()) << run.log;
}
