#include "engine/backends/sdl/sdl_backend.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/backends/frame_median.h"
#include "engine/backends/sdl_keys.h"
#include "engine/backends/stop_request.h"
#include "engine/camera/camera.h"
#include "engine/log.h"
#include "engine/preferences.h"
#include "engine/render/gl_render_server.h"
#include "engine/render/screen_capture.h"

namespace engine {

namespace {

constexpr uint32_t kHeldByMouse = 1, kHeldByFinger = 2, kHeldBySpace = 4, kHeldByDown = 8, kHeldByPad = 16,
                   kHeldByTrigger = 32;
// Stick and trigger travel (of 32767) that counts as pushed, and the lower one that lets go.
constexpr int kAxisOn = 20000, kAxisOff = 12000;
constexpr size_t kRingSize = 4096;

} // namespace

std::unique_ptr<SdlBackend> SdlBackend::create(const Options& options, std::string& error) {
    if (options.width <= 0 || options.height <= 0) {
        error = "the window size must be positive";
        return nullptr;
    }
    if (options.offscreen) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    } else {
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
#if defined(__linux__) && !defined(__ANDROID__)
        // Without a display server to talk to there is no window to open.
        const char* x11 = SDL_getenv("DISPLAY");
        const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
        if ((!x11 || !*x11) && (!wayland || !*wayland)) {
            error = "cannot open a window: no display";
            return nullptr;
        }
        if (!wayland || !*wayland) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
#endif
    }
    // Fingers are read as fingers; the mouse events SDL would make from them are not wanted.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // The video system is started once per process; a backend of the other kind restarts it.
    static bool glLibraryHeld = false;
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        const char* running = SDL_GetCurrentVideoDriver();
        const bool runningOffscreen = running && std::string(running) == "offscreen";
        if (runningOffscreen != options.offscreen) {
            if (glLibraryHeld) SDL_GL_UnloadLibrary();
            glLibraryHeld = false;
            SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        }
    }
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot start the video system: ") + SDL_GetError();
        return nullptr;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string driverName = driver ? driver : "";
    if (!options.offscreen && (driverName == "offscreen" || driverName == "dummy" || driverName.empty())) {
        // SDL falls back on a display-less driver; a window that nobody sees is no window.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        error = "cannot open a window: no display";
        return nullptr;
    }
    // One extra hold on the GL library for the whole process: destroying the last window would
    // otherwise unload the driver, which loses track of a little memory every time.
    if (!glLibraryHeld && SDL_GL_LoadLibrary(nullptr) == 0) glLibraryHeld = true;
    std::unique_ptr<SdlBackend> b(new SdlBackend());
    b->m_options = options;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL;
    flags |= options.offscreen ? SDL_WINDOW_HIDDEN : (SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    b->m_window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   options.width, options.height, flags);
    if (!b->m_window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    // Gamepads that are plugged in already arrive as device-added events.
    if (!options.offscreen && !SDL_WasInit(SDL_INIT_GAMECONTROLLER) &&
        SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        Log::info(std::string("No gamepads: ") + SDL_GetError());
    b->m_context = SDL_GL_CreateContext(b->m_window);
    if (!b->m_context) {
        error = std::string("cannot make an OpenGL ES 3.0 context: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GL_MakeCurrent(b->m_window, b->m_context);
    if (!options.offscreen) SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
    std::string why;
    b->m_server = GlRenderServer::create(why, options.programCache);
    if (!b->m_server) {
        error = "cannot draw with this OpenGL ES context: " + why;
        return nullptr;
    }
    b->updateDrawableSize();
    b->m_drawCalls.reserve(kRingSize);
    b->m_frameMs.reserve(kRingSize);
    b->m_uploads.reserve(kRingSize);
    b->m_gpuMs.reserve(kRingSize);
    b->m_medianScratch.reserve(kRingSize);
    b->m_lastCounter = SDL_GetPerformanceCounter();
    Log::info("Drawing with " + b->m_server->deviceName() + " at " + std::to_string(b->m_drawableWidth) +
              "x" + std::to_string(b->m_drawableHeight) + (options.offscreen ? " (offscreen)" : ""));
    return b;
}

SdlBackend::~SdlBackend() {
    if (m_pad) SDL_GameControllerClose(m_pad);
    m_server.reset();
    if (m_context) SDL_GL_DeleteContext(m_context);
    if (m_window) SDL_DestroyWindow(m_window);
    // The video system stays up for the next backend and the end of the process, and with it the
    // GL driver (see create).
}

RenderServer& SdlBackend::server() {
    return *m_server;
}

void SdlBackend::updateDrawableSize() {
    int w = 0, h = 0, ww = 0, wh = 0;
    SDL_GL_GetDrawableSize(m_window, &w, &h);
    SDL_GetWindowSize(m_window, &ww, &wh);
    if (w <= 0 || h <= 0) {
        w = ww;
        h = wh;
    }
    m_surfaceWidth = std::max(1, w);
    m_surfaceHeight = std::max(1, h);
    m_pixelScale = ww > 0 ? static_cast<float>(m_surfaceWidth) / static_cast<float>(ww) : 1.0f;
    // Offscreen pictures are drawn at the size asked for; a window shows the game's portrait frame.
    m_frame = m_options.offscreen
                  ? PixelRect{0, 0, m_surfaceWidth, m_surfaceHeight}
                  : letterbox(m_surfaceWidth, m_surfaceHeight, m_options.frameWidth, m_options.frameHeight);
    m_drawableWidth = m_frame.width;
    m_drawableHeight = m_frame.height;
    Camera::setScreenSize(m_drawableWidth, m_drawableHeight);
}

void SdlBackend::setFullScreen(bool on) {
    if (m_options.offscreen || on == m_fullScreen) return;
    WindowedRect windowed;
    if (on) {
        SDL_GetWindowPosition(m_window, &windowed.x, &windowed.y);
        SDL_GetWindowSize(m_window, &windowed.w, &windowed.h);
    }
    if (SDL_SetWindowFullscreen(m_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::warning(std::string("Full screen refused: ") + SDL_GetError());
        return;
    }
    if (on) {
        m_windowed = windowed;
    } else if (m_windowed.w > 0 && m_windowed.h > 0) {
        // Without a window manager to give it back, the window would keep the screen's size.
        SDL_SetWindowSize(m_window, m_windowed.w, m_windowed.h);
        SDL_SetWindowPosition(m_window, m_windowed.x, m_windowed.y);
    }
    m_fullScreen = on;
    updateDrawableSize();
    rememberPlacement();
}

// "x,y,width,height,fullscreen" in screen points.
void SdlBackend::rememberPlacement() {
    if (m_options.offscreen || !m_placementRestored) return;
    Preferences& prefs = Preferences::instance();
    if (m_fullScreen) {
        // The windowed place stays as it was; only the state changes.
        std::string kept = prefs.getString(kPlacementKey);
        const size_t comma = kept.rfind(',');
        if (comma != std::string::npos) prefs.setString(kPlacementKey, kept.substr(0, comma) + ",1");
        return;
    }
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(m_window, &x, &y);
    SDL_GetWindowSize(m_window, &w, &h);
    if (w <= 0 || h <= 0) return;
    prefs.setString(kPlacementKey, std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(w) +
                                       "," + std::to_string(h) + ",0");
}

void SdlBackend::restorePlacement() {
    m_placementRestored = true;
    if (m_options.offscreen) return;
    const std::string kept = Preferences::instance().getString(kPlacementKey);
    int x = 0, y = 0, w = 0, h = 0, fs = 0;
    if (kept.empty() || std::sscanf(kept.c_str(), "%d,%d,%d,%d,%d", &x, &y, &w, &h, &fs) != 5) {
        rememberPlacement();
        return;
    }
    if (w < 160 || h < 160 || w > 16384 || h > 16384) {
        Log::warning("The kept window size " + kept + " is unusable; the window keeps its own");
        rememberPlacement();
        return;
    }
    SDL_SetWindowSize(m_window, w, h);
    // Only onto a screen that is still there: a display unplugged since must not hide the window.
    bool onScreen = false;
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect r;
        if (SDL_GetDisplayBounds(i, &r) == 0 && x + w / 2 >= r.x && x + w / 2 < r.x + r.w && y >= r.y &&
            y < r.y + r.h)
            onScreen = true;
    }
    if (onScreen) SDL_SetWindowPosition(m_window, x, y);
    updateDrawableSize();
    // The display's answers to the move and resize are taken in first: read after the switch to
    // full screen, they would put the window back to its kept size under the full-screen flag.
    SDL_PumpEvents();
    if (fs) setFullScreen(true);
}

// The pointer is down while any source holds it. With mouse (1) and Space (4) down the mask is 5;
// letting go of the mouse leaves 4, so the pointer stays down until Space is up as well.
void SdlBackend::setHeld(Engine& engine, uint32_t source, bool down) {
    m_held = down ? (m_held | source) : (m_held & ~source);
    // Injected even when another source still holds: the position moves with the event.
    engine.input().injectPointer(m_held != 0, m_pointer);
}

void SdlBackend::handleEvent(Engine& engine, const SDL_Event& e) {
    auto toScreen = [&](float x, float y) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(m_window, &ww, &wh);
        return Vec2{x * m_pixelScale - static_cast<float>(m_frame.x),
                    (static_cast<float>(wh) - y) * m_pixelScale - static_cast<float>(m_frame.y)};
    };
    switch (e.type) {
    case SDL_QUIT:
        engine.requestQuit();
        break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
            engine.setApplicationPaused(true);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            if (!m_options.offscreen) {
                m_minimised = true;
                engine.setApplicationPaused(true);
            }
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
            m_minimised = false;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            m_minimised = false;
            engine.setApplicationPaused(false);
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
            updateDrawableSize();
            rememberPlacement();
            break;
        case SDL_WINDOWEVENT_MOVED:
            rememberPlacement();
            break;
        case SDL_WINDOWEVENT_CLOSE:
            engine.requestQuit();
            break;
        default:
            break;
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID) break;
        m_pointer = toScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        setHeld(engine, kHeldByMouse, e.type == SDL_MOUSEBUTTONDOWN);
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        m_pointer = toScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
        engine.input().injectPointer(m_held != 0, m_pointer);
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
        // The first finger down is the pointer until it lifts.
        if (e.type == SDL_FINGERDOWN && !m_hasFinger) {
            m_hasFinger = true;
            m_finger = e.tfinger.fingerId;
        }
        if (!m_hasFinger || e.tfinger.fingerId != m_finger) break;
        m_pointer = {e.tfinger.x * static_cast<float>(m_surfaceWidth) - static_cast<float>(m_frame.x),
                     (1 - e.tfinger.y) * static_cast<float>(m_surfaceHeight) - static_cast<float>(m_frame.y)};
        if (e.type == SDL_FINGERMOTION) {
            engine.input().injectPointer(m_held != 0, m_pointer);
        } else {
            if (e.type == SDL_FINGERUP) m_hasFinger = false;
            setHeld(engine, kHeldByFinger, e.type == SDL_FINGERDOWN);
        }
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        if (e.key.repeat) break;
        const bool down = e.type == SDL_KEYDOWN;
        const SDL_Keycode code = e.key.keysym.sym;
        const bool altEnter = (code == SDLK_RETURN || code == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT);
        if (code == SDLK_F11 || altEnter) {
            if (down) setFullScreen(!m_fullScreen);
            break;
        }
        if (down && (code == SDLK_F12 || code == SDLK_PRINTSCREEN)) {
            if (auto* capture = engine.findService<ScreenCapture>(); capture && !capture->inGameFile.empty())
                capture->request(capture->inGameFile);
            break;
        }
        Key key;
        if (!keyOfSdl(code, key)) break;
        engine.input().injectKey(key, down);
        // Both are the back key, and the phone's back button answers to Escape as well.
        if (key == Key::Escape) engine.input().injectKey(Key::Back, down);
        if (key == Key::Back) engine.input().injectKey(Key::Escape, down);
        // Space and the Down arrow hold the dive like a finger on the screen.
        if (key == Key::Space) setHeld(engine, kHeldBySpace, down);
        if (key == Key::Down) setHeld(engine, kHeldByDown, down);
        break;
    }
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    case SDL_CONTROLLERAXISMOTION:
        handleController(engine, e);
        break;
    default:
        break;
    }
}

void SdlBackend::handleController(Engine& engine, const SDL_Event& e) {
    switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
        // One gamepad plays: the first one plugged in.
        if (m_pad) break;
        m_pad = SDL_GameControllerOpen(e.cdevice.which);
        if (!m_pad) break;
        m_padId = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(m_pad));
        Log::info(std::string("Gamepad: ") +
                  (SDL_GameControllerName(m_pad) ? SDL_GameControllerName(m_pad) : "?"));
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        if (!m_pad || e.cdevice.which != m_padId) break;
        SDL_GameControllerClose(m_pad);
        m_pad = nullptr;
        m_padId = -1;
        setHeld(engine, kHeldByPad | kHeldByTrigger, false);
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        if (m_padId >= 0 && e.cbutton.which != m_padId) break;
        const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
        switch (e.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_A:
            // With a button in focus A presses it; otherwise it holds the dive like a finger.
            if (down && engine.input().hasFocus()) {
                engine.input().injectKey(Key::Enter, true);
                m_padPressesFocus = true;
            } else if (!down && m_padPressesFocus) {
                engine.input().injectKey(Key::Enter, false);
                m_padPressesFocus = false;
            } else {
                setHeld(engine, kHeldByPad, down);
            }
            break;
        case SDL_CONTROLLER_BUTTON_B:
        case SDL_CONTROLLER_BUTTON_START:
            // B is the back key; Start too, which in a run is the pause.
            engine.input().injectKey(Key::Back, down);
            engine.input().injectKey(Key::Escape, down);
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            engine.input().injectKey(Key::Up, down);
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            engine.input().injectKey(Key::Down, down);
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            engine.input().injectKey(Key::Left, down);
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            engine.input().injectKey(Key::Right, down);
            break;
        default:
            break;
        }
        break;
    }
    case SDL_CONTROLLERAXISMOTION: {
        if (m_padId >= 0 && e.caxis.which != m_padId) break;
        const int v = e.caxis.value;
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
            if (!m_triggerHeld && v > kAxisOn)
                m_triggerHeld = true;
            else if (m_triggerHeld && v < kAxisOff)
                m_triggerHeld = false;
            else
                break;
            setHeld(engine, kHeldByTrigger, m_triggerHeld);
        } else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX || e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
            setStickKey(engine, e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX ? 0 : 1, v);
        }
        break;
    }
    default:
        break;
    }
}

// The stick moves the focus like the d-pad: pushed past a threshold it holds the arrow key of its
// direction, and lets go nearer the middle (so a resting stick does not flicker).
void SdlBackend::setStickKey(Engine& engine, int axis, int value) {
    int& held = m_stickKey[axis];
    const Key negative = axis == 0 ? Key::Left : Key::Up; // the stick's y grows downwards
    const Key positive = axis == 0 ? Key::Right : Key::Down;
    int want = held;
    if (value <= -kAxisOn)
        want = int(negative);
    else if (value >= kAxisOn)
        want = int(positive);
    else if (std::abs(value) < kAxisOff)
        want = -1;
    if (want == held) return;
    if (held >= 0) engine.input().injectKey(Key(held), false);
    if (want >= 0) engine.input().injectKey(Key(want), true);
    held = want;
}

void SdlBackend::pollEvents(Engine& engine) {
    m_frameStart = SDL_GetPerformanceCounter();
    // Once the data folder is known (after start-up): the window where the player left it.
    if (!m_placementRestored) restorePlacement();
    SDL_Event e;
    while (SDL_PollEvent(&e))
        handleEvent(engine, e);
    if (m_options.offscreen || !engine.applicationPaused()) return;
    // In the background the game stands still, as it does on a phone: no frames until the window
    // has the focus again, is closed or the session is asked to stop (a signal cannot post an
    // event, so the wait looks at the request every frame), and the time away does not become a
    // frame.
    while (engine.applicationPaused() && !engine.quitRequested() && !StopRequest::raised())
        if (SDL_WaitEventTimeout(&e, StopRequest::kLookMilliseconds)) handleEvent(engine, e);
    m_lastCounter = SDL_GetPerformanceCounter();
    m_frameStart = m_lastCounter;
}

double SdlBackend::nextFrameTime(Engine& engine) {
    // A fixed step makes offscreen runs independent of the machine's speed.
    if (m_options.offscreen) return m_options.frameTime;
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    // A rate of 0 or less means no limit, and the function only measures.
    if (engine.targetFrameRate > 0) {
        const double target = 1.0 / engine.targetFrameRate;
        for (;;) {
            const double elapsed =
                static_cast<double>(SDL_GetPerformanceCounter() - m_lastCounter) / frequency;
            if (elapsed >= target) break;
            const double rest = target - elapsed;
            // Sleeps for most of the wait and spins through the rest, because a sleep can overrun.
            // With 10 ms left it sleeps 9; at 2 ms or less it only watches the counter.
            if (rest > 0.002) SDL_Delay(static_cast<Uint32>((rest - 0.001) * 1000));
        }
    }
    const uint64_t now = SDL_GetPerformanceCounter();
    const double dt = static_cast<double>(now - m_lastCounter) / frequency;
    // The next frame is measured from the same reading, so no time falls between two frames.
    m_lastCounter = now;
    // A long stall (a dragged window, a debugger) does not become one huge step.
    return std::clamp(dt, 0.0, 0.25);
}

void SdlBackend::drawFrame(Engine& engine) {
    m_builder.build(engine, m_server->atlas(), m_drawableWidth, m_drawableHeight, m_list);
    m_list.frameX = m_frame.x;
    m_list.frameY = m_frame.y;
    m_list.surfaceWidth = m_surfaceWidth;
    m_list.surfaceHeight = m_surfaceHeight;
    std::copy(m_options.margin, m_options.margin + 3, m_list.marginColor);
    m_server->draw(m_list);
}

void SdlBackend::render(Engine& engine) {
    // The game asks for the screen to stay on (or not) while it runs.
    if (engine.screenNeverSleeps != m_screenKeptOn && !m_options.offscreen) {
        m_screenKeptOn = engine.screenNeverSleeps;
        if (m_screenKeptOn)
            SDL_DisableScreenSaver();
        else
            SDL_EnableScreenSaver();
    }
    if (m_minimised) return;
    drawFrame(engine);
    if (auto* capture = engine.findService<ScreenCapture>(); capture && !capture->pending.empty()) {
        CpuImage image;
        if (m_server->readPixels(image)) {
            for (const auto& file : capture->pending) {
                std::string error;
                if (writePng(image, file, &error))
                    Log::info("Screenshot written to " + file.string());
                else
                    Log::error("Screenshot: " + error);
            }
        }
        capture->pending.clear();
    }
    // The frame's own time, without waiting for the display.
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    const uint64_t start = m_frameStart ? m_frameStart : m_lastCounter;
    const auto ms =
        static_cast<float>(static_cast<double>(SDL_GetPerformanceCounter() - start) / frequency * 1000.0);
    // Offscreen there is nothing to show; the surface keeps the frame for reading, and a flush hands
    // the frame to the driver as a swap would.
    if (m_options.offscreen)
        m_server->flush();
    else
        SDL_GL_SwapWindow(m_window);
    ++m_framesDrawn;
    recordFrame(ms);
    m_frameStart = 0;
}

void SdlBackend::recordFrame(float ms) {
    const auto calls = static_cast<float>(m_server->stats().drawCalls);
    const auto uploads = static_cast<float>(m_server->stats().uploads);
    if (m_drawCalls.size() < kRingSize) {
        m_drawCalls.push_back(calls);
        m_frameMs.push_back(ms);
        m_uploads.push_back(uploads);
    } else {
        m_drawCalls[m_ringNext] = calls;
        m_frameMs[m_ringNext] = ms;
        m_uploads[m_ringNext] = uploads;
        m_ringNext = (m_ringNext + 1) % kRingSize;
    }
    // GPU times come back a few frames late; every one that has is kept.
    for (float gpu = 0; m_server->takeGpuFrameMilliseconds(gpu);) {
        if (m_gpuMs.size() < kRingSize)
            m_gpuMs.push_back(gpu);
        else
            m_gpuMs[m_gpuRingNext++ % kRingSize] = gpu;
    }
}

// Draws a frame of its own and reads it back at once. It is neither shown nor counted in the
// statistics.
bool SdlBackend::captureNow(Engine& engine, const std::filesystem::path& file, std::string& error) {
    drawFrame(engine);
    CpuImage image;
    if (!m_server->readPixels(image)) {
        error = "the frame cannot be read back";
        return false;
    }
    return writePng(image, file, &error);
}

double SdlBackend::medianDrawCalls() const {
    return frameMedian(m_drawCalls, m_medianScratch);
}

double SdlBackend::medianFrameMilliseconds() const {
    return frameMedian(m_frameMs, m_medianScratch);
}

std::optional<double> SdlBackend::medianGpuFrameMilliseconds() const {
    if (m_gpuMs.empty()) return std::nullopt;
    return frameMedian(m_gpuMs, m_medianScratch);
}

double SdlBackend::uploadsPerFrame() const {
    if (m_uploads.empty()) return 0;
    double sum = 0;
    for (float u : m_uploads)
        sum += u;
    return sum / static_cast<double>(m_uploads.size());
}

} // namespace engine
