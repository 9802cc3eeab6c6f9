#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/render/draw_list.h"
#include "engine/render/draw_list_builder.h"

struct SDL_Window;
union SDL_Event;

namespace engine {

class GlRenderServer;
class RenderServer;

// A window (or, offscreen, a drawing surface with no display) with an OpenGL ES 3.0 context,
// pointer and key input, pause on focus loss, quit on close, and frame pacing.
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
    };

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
    int drawableWidth() const { return m_drawableWidth; }
    int drawableHeight() const { return m_drawableHeight; }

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

    Options m_options;
    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;
    std::unique_ptr<GlRenderServer> m_server;
    DrawListBuilder m_builder;
    DrawList m_list;
    int m_drawableWidth = 0, m_drawableHeight = 0;
    float m_pixelScale = 1;
    // What holds the pointer down: the mouse, the primary finger, Space, the Down arrow.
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
