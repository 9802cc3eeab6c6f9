#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/backends/sdl/letterbox.h"
#include "engine/engine.h"
#include "engine/render/draw_list.h"
#include "engine/render/draw_list_builder.h"

struct SDL_Window;
struct _SDL_GameController;
union SDL_Event;

namespace engine {

class GlRenderServer;
class RenderServer;

// A window (or, offscreen, a drawing surface with no display) with an OpenGL ES 3.0 context,
// pointer, key and gamepad input, pause on focus loss, quit on close, and frame pacing. A window
// resizes freely and goes full screen (F11, Alt+Enter); the game keeps its portrait frame in it,
// letterboxed, and the window's place and size are kept in the preferences for the next start.
class SdlBackend : public Backend {
public:
    struct Options {
        // No display: SDL's offscreen driver over EGL, frames of `frameTime` virtual seconds.
        bool offscreen = false;
        int width = 540; // window size in screen points (offscreen: pixels)
        int height = 960;
        double frameTime = 1.0 / 60.0;
        bool vsync = true;
        std::string title = "Tidalo";
        // The game's own shape: a window of another shape shows it letterboxed in `margin`.
        int frameWidth = 1080, frameHeight = 1920;
        float margin[3] = {0x1C / 255.0f, 0x84 / 255.0f, 0xB8 / 255.0f}; // the sea's deep blue
        // Where the linked drawing programs are kept between starts; none: compiled every start.
        std::filesystem::path programCache;
    };

    // Preference keys of the window's place and size (screen points) and full-screen state.
    static constexpr const char* kPlacementKey = "WindowPlacement";

    // None, with a one-line reason in `error`, when no window or no GL ES 3.0 context can be made.
    static std::unique_ptr<SdlBackend> create(const Options& options, std::string& error);
    ~SdlBackend() override;

    const char* name() const override { return m_options.offscreen ? "offscreen" : "window"; }
    void pollEvents(Engine& engine) override;
    void render(Engine& engine) override;
    double nextFrameTime(Engine& engine) override;
    // A window's frames follow the wall clock, so its sound goes to the sound card; offscreen
    // frames are virtual time.
    bool realTime() const override { return !m_options.offscreen; }

    RenderServer& server();
    SDL_Window* window() const { return m_window; }
    GlRenderServer& glServer() { return *m_server; }
    const DrawList& drawList() const { return m_list; }
    // The game's frame, in drawable pixels (the letterbox's inner rectangle).
    int drawableWidth() const { return m_drawableWidth; }
    int drawableHeight() const { return m_drawableHeight; }
    const PixelRect& frame() const { return m_frame; }
    bool fullScreen() const { return m_fullScreen; }
    void setFullScreen(bool on);

    // Draws the engine's scenes as they stand now, without a frame step (not shown).
    void redraw(Engine& engine) { drawFrame(engine); }
    // Draws the engine's scenes as they stand now, without a frame step, and writes the picture as
    // a PNG; what the screenshot at exit uses.
    bool captureNow(Engine& engine, const std::filesystem::path& file, std::string& error);

    // Figures of the frames drawn so far.
    long framesDrawn() const { return m_framesDrawn; }
    double medianDrawCalls() const;
    double medianFrameMilliseconds() const;
    // Of the frames the GPU timed (none without timer queries).
    std::optional<double> medianGpuFrameMilliseconds() const;
    // Texture uploads per frame over the last frames (start-up included while it is among them).
    double uploadsPerFrame() const;

    // Feeds one SDL event as if the window had received it (tests drive the window so).
    void handleEvent(Engine& engine, const SDL_Event& event);

private:
    SdlBackend() = default;
    void drawFrame(Engine& engine);
    void updateDrawableSize();
    void setHeld(Engine& engine, uint32_t source, bool down);
    void recordFrame(float ms);
    void restorePlacement();
    void rememberPlacement();
    void handleController(Engine& engine, const SDL_Event& event);
    void setStickKey(Engine& engine, int axis, int value);

    Options m_options;
    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;
    std::unique_ptr<GlRenderServer> m_server;
    DrawListBuilder m_builder;
    DrawList m_list;
    int m_drawableWidth = 0, m_drawableHeight = 0;
    PixelRect m_frame;
    int m_surfaceWidth = 0, m_surfaceHeight = 0;
    bool m_fullScreen = false;
    // The window's place and size before it went full screen, in screen points.
    struct WindowedRect {
        int x = 0, y = 0, w = 0, h = 0;
    } m_windowed;
    bool m_placementRestored = false;
    _SDL_GameController* m_pad = nullptr;
    int m_padId = -1;
    int m_stickKey[2] = {-1, -1}; // the key each stick axis holds down, or -1
    bool m_triggerHeld = false;
    bool m_padPressesFocus = false;
    float m_pixelScale = 1;
    // What holds the pointer down: the mouse, the primary finger, Space, the Down arrow, a gamepad.
    uint32_t m_held = 0;
    int64_t m_finger = -1;
    bool m_hasFinger = false;
    Vec2 m_pointer;
    bool m_minimised = false;
    bool m_screenKeptOn = true; // SDL keeps the screen on while its video system runs
    uint64_t m_lastCounter = 0;
    uint64_t m_frameStart = 0;
    long m_framesDrawn = 0;
    std::vector<float> m_drawCalls, m_frameMs, m_uploads; // the last frames, as rings
    size_t m_ringNext = 0;
    std::vector<float> m_gpuMs; // GPU times of the last timed frames, as a ring
    size_t m_gpuRingNext = 0;
    mutable std::vector<float> m_medianScratch;
};

} // namespace engine
