/*
 * Runs the engine on a browser canvas by way of SDL and Emscripten: it opens the window and GL
 * context, turns page and SDL events into engine input, and draws frames. Page callbacks only set
 * file-level flags, which pollEvents and fitToViewport read on the next frame. Pointer positions
 * and the camera's screen size are both in drawing-buffer pixels, so fitToViewport runs before
 * events are handled. render times a frame from the start of pollEvents and keeps recent figures
 * for the medians.
 */
#include "engine/backends/web/web_backend.h"

#include <SDL2/SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

#include "engine/backends/frame_median.h"
#include "engine/backends/sdl_keys.h"
#include "engine/camera/camera.h"
#include "engine/log.h"
#include "engine/render/gl_render_server.h"

namespace {

// One bit for each thing that can hold the pointer down, combined in m_held.
constexpr uint32_t kHeldByMouse = 1, kHeldByFinger = 2, kHeldBySpace = 4, kHeldByDown = 8;
constexpr size_t kRingSize = 4096;
// The script inside fitToViewport spells this selector out again, so the two must change together.
constexpr const char* kCanvas = "#canvas";

// Set from the page's events (they arrive between frames, on the main thread).
bool g_backPressed = false;
bool g_hidden = false;
// Starts true so that the first fit measures the canvas; several resizes between two frames
// collapse into one.
bool g_resized = true;

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    g_hidden = e->hidden;
    // EM_FALSE reports the event as not consumed.
    return EM_FALSE;
}

EM_BOOL onResize(int, const EmscriptenUiEvent*, void*) {
    g_resized = true;
    return EM_FALSE;
}

} // namespace

// The page calls this when the browser's back gesture (or button) pops the history entry it keeps.
extern "C" EMSCRIPTEN_KEEPALIVE void tidalo_web_back() {
    // Only a flag is set here, so two calls before the next pollEvents count as one press.
    g_backPressed = true;
}

namespace engine {

std::unique_ptr<WebBackend> WebBackend::create(std::string& error) {
    // Fingers are read as fingers; SDL makes no mouse events from them, nor fingers from the mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot start the video system: ") + SDL_GetError();
        return nullptr;
    }
    // The constructor is private, so make_unique cannot be used. From here on an early return
    // destroys the half-built backend, which is why the destructor checks the context and window
    // for null.
    std::unique_ptr<WebBackend> b(new WebBackend());
    // SDL reads these attributes when it creates the window and context, so they must come first.
    // An ES 3.0 context is what a browser provides as WebGL 2; no depth buffer is asked for.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
    b->m_cssWidth = std::max(1, static_cast<int>(cssW));
    b->m_cssHeight = std::max(1, static_cast<int>(cssH));
    b->m_window = SDL_CreateWindow("Tidalo", 0, 0, b->m_cssWidth, b->m_cssHeight,
                                   SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!b->m_window) {
        error = std::string("cannot use the page's canvas: ") + SDL_GetError();
        return nullptr;
    }
    b->m_context = SDL_GL_CreateContext(b->m_window);
    if (!b->m_context) {
        error = std::string("this browser gives no WebGL 2 context: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GL_MakeCurrent(b->m_window, b->m_context);
    std::string why;
    b->m_server = GlRenderServer::create(why);
    if (!b->m_server) {
        error = "cannot draw with this WebGL 2 context: " + why;
        return nullptr;
    }
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, onVisibility);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onResize);
    b->m_drawCalls.reserve(kRingSize);
    b->m_frameMs.reserve(kRingSize);
    b->m_medianScratch.reserve(kRingSize);
    // The flag outlives a backend, so it is raised again here; otherwise fitToViewport could
    // return early and leave the drawable size at 0.
    g_resized = true;
    b->fitToViewport();
    b->m_lastFrame = emscripten_get_now();
    Log::info("Drawing with " + b->m_server->deviceName() + " at " + std::to_string(b->m_drawableWidth) +
              "x" + std::to_string(b->m_drawableHeight) + " (web)");
    return b;
}

WebBackend::~WebBackend() {
    // The render server goes first, while the GL context it was created on still exists.
    m_server.reset();
    if (m_context) SDL_GL_DeleteContext(m_context);
    if (m_window) SDL_DestroyWindow(m_window);
}

// The canvas is laid out by the page to fill the viewport; its drawing buffer follows at the
// device's pixel ratio.
void WebBackend::fitToViewport() {
    if (!g_resized) return;
    g_resized = false;
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
    // A page zoomed out below 100% can report a ratio under 1; the buffer still gets at least one
    // pixel per CSS pixel.
    const double ratio = std::max(1.0, emscripten_get_device_pixel_ratio());
    m_cssWidth = std::max(1, static_cast<int>(std::lround(cssW)));
    m_cssHeight = std::max(1, static_cast<int>(std::lround(cssH)));
    // The ratio is applied before rounding: 411.4 CSS pixels at 2.625 give 1080, where rounding to
    // 411 first would give 1079. The minimum of 1 keeps the divisions in handleEvent and the
    // camera's aspect valid.
    m_drawableWidth = std::max(1, static_cast<int>(std::lround(cssW * ratio)));
    m_drawableHeight = std::max(1, static_cast<int>(std::lround(cssH * ratio)));
    emscripten_set_canvas_element_size(kCanvas, m_drawableWidth, m_drawableHeight);
    // SDL's own resizing would set the element's style; the page's stylesheet keeps it.
    EM_ASM({
        var c = document.querySelector('#canvas');
        if (c) {
            c.style.width = "";
            c.style.height = "";
        }
    });
    Camera::setScreenSize(m_drawableWidth, m_drawableHeight);
}

void WebBackend::setHeld(Engine& engine, uint32_t source, bool down) {
    // The pointer counts as down while any source holds it: with mouse (1) and space (4) held
    // m_held is 5, and letting go of the mouse leaves 4, so no release is reported yet.
    m_held = down ? (m_held | source) : (m_held & ~source);
    engine.input().injectPointer(m_held != 0, m_pointer);
}

void WebBackend::handleEvent(Engine& engine, const SDL_Event& e) {
    // Mouse events come in CSS pixels from the top-left, the engine's pointer in buffer pixels
    // from the bottom-left. With an 800 pixel high canvas and a 1600 pixel buffer the scale is 2,
    // so a mouse y of 100 becomes 1600 - 200 = 1400.
    const float scaleX = static_cast<float>(m_drawableWidth) / static_cast<float>(m_cssWidth);
    const float scaleY = static_cast<float>(m_drawableHeight) / static_cast<float>(m_cssHeight);
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID) break;
        m_pointer = {static_cast<float>(e.button.x) * scaleX,
                     static_cast<float>(m_drawableHeight) - static_cast<float>(e.button.y) * scaleY};
        setHeld(engine, kHeldByMouse, e.type == SDL_MOUSEBUTTONDOWN);
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        m_pointer = {static_cast<float>(e.motion.x) * scaleX,
                     static_cast<float>(m_drawableHeight) - static_cast<float>(e.motion.y) * scaleY};
        engine.input().injectPointer(m_held != 0, m_pointer);
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
        // The first finger down is the pointer until it lifts; other fingers are not read.
        if (e.type == SDL_FINGERDOWN && !m_hasFinger) {
            m_hasFinger = true;
            m_finger = e.tfinger.fingerId;
        }
        if (!m_hasFinger || e.tfinger.fingerId != m_finger) break;
        // Finger coordinates run from 0 to 1 across the window, so they take the drawable size
        // itself rather than the CSS scale.
        m_pointer = {e.tfinger.x * static_cast<float>(m_drawableWidth),
                     (1 - e.tfinger.y) * static_cast<float>(m_drawableHeight)};
        if (e.type == SDL_FINGERMOTION) {
            engine.input().injectPointer(m_held != 0, m_pointer);
        } else {
            // A second finger still down does not take over; the next pointer finger must be a
            // fresh touch.
            if (e.type == SDL_FINGERUP) m_hasFinger = false;
            setHeld(engine, kHeldByFinger, e.type == SDL_FINGERDOWN);
        }
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // Auto-repeat is dropped, so a key held down stays a single press.
        if (e.key.repeat) break;
        const bool down = e.type == SDL_KEYDOWN;
        Key key;
        if (!keyOfSdl(e.key.keysym.sym, key)) break;
        engine.input().injectKey(key, down);
        if (key == Key::Escape) engine.input().injectKey(Key::Back, down);
        // Space and Down also press the pointer, at its last known position.
        if (key == Key::Space) setHeld(engine, kHeldBySpace, down);
        if (key == Key::Down) setHeld(engine, kHeldByDown, down);
        break;
    }
    default:
        break;
    }
}

void WebBackend::pollEvents(Engine& engine) {
    m_frameStart = emscripten_get_now();
    fitToViewport();
    // Focus moves between the page and the browser's own controls; only a hidden page pauses.
    if (g_hidden != engine.applicationPaused()) engine.setApplicationPaused(g_hidden);
    // Latched until nextFrameTime consumes it, so the first step after the tab returns is still
    // treated as special.
    if (g_hidden) m_wasPaused = true;
    SDL_Event e;
    while (SDL_PollEvent(&e))
        handleEvent(engine, e);
    // The back gesture is one press of the back key, released on the next frame.
    static bool releaseBack = false;
    // Checked before g_backPressed, so a press made below lasts until the next call. If another
    // gesture has arrived by then, the old press is released before the new one begins.
    if (releaseBack) {
        engine.input().injectKey(Key::Back, false);
        engine.input().injectKey(Key::Escape, false);
        releaseBack = false;
    }
    if (g_backPressed) {
        g_backPressed = false;
        engine.input().injectKey(Key::Back, true);
        engine.input().injectKey(Key::Escape, true);
        releaseBack = true;
    }
}

double WebBackend::nextFrameTime(Engine& engine) {
    const double now = emscripten_get_now();
    double dt = (now - m_lastFrame) / 1000.0;
    m_lastFrame = now;
    // The time the tab spent hidden is not a frame.
    if (m_wasPaused) {
        m_wasPaused = false;
        dt = 1.0 / 60.0;
    }
    // A long stall is cut to a quarter of a second: a gap of 0.4 s advances the game by 0.25 s. A
    // clock that steps backwards gives 0.
    return std::clamp(dt, 0.0, 0.25);
}

void WebBackend::render(Engine& engine) {
    // A paused frame is neither drawn nor counted, and adds no sample to the medians.
    if (engine.applicationPaused()) return;
    m_builder.build(engine, m_server->atlas(), m_drawableWidth, m_drawableHeight, m_list);
    m_server->draw(m_list);
    // m_frameStart is zeroed after each drawn frame, so a render without a pollEvents before it
    // measures from m_lastFrame instead.
    const auto ms =
        static_cast<float>(emscripten_get_now() - (m_frameStart > 0 ? m_frameStart : m_lastFrame));
    ++m_framesDrawn;
    const auto calls = static_cast<float>(m_server->stats().drawCalls);
    // Both vectors grow together to 4096 entries, then m_ringNext overwrites the oldest: frame
    // 4097 lands in slot 0. They share the index, so they must always be written as a pair.
    if (m_drawCalls.size() < kRingSize) {
        m_drawCalls.push_back(calls);
        m_frameMs.push_back(ms);
    } else {
        m_drawCalls[m_ringNext] = calls;
        m_frameMs[m_ringNext] = ms;
        m_ringNext = (m_ringNext + 1) % kRingSize;
    }
    m_frameStart = 0;
}

double WebBackend::medianDrawCalls() const {
    return frameMedian(m_drawCalls, m_medianScratch);
}

double WebBackend::medianFrameMilliseconds() const {
    return frameMedian(m_frameMs, m_medianScratch);
}

} // namespace engine
