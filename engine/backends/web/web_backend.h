#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/render/draw_list.h"
#include "engine/render/draw_list_builder.h"

struct SDL_Window;
union SDL_Event;

namespace engine {

class GlRenderServer;

// The page's canvas with a WebGL 2 (GL ES 3.0) context: it fills the browser's viewport at the
// device's pixel density, takes the first finger (or the mouse) as the pointer and the keys as on
// the desktop, turns the browser's back gesture and Escape into the back key, and pauses the game
// while the tab is hidden. Frames come from the page's requestAnimationFrame (the caller's main
// loop); their length follows the page clock.
class WebBackend : public Backend {
public:
    // None, with a one-line reason, when the browser gives no WebGL 2 context.
    static std::unique_ptr<WebBackend> create(std::string& error);
    ~WebBackend() override;

    const char* name() const override { return "web"; }
    void pollEvents(Engine& engine) override;
    void render(Engine& engine) override;
    double nextFrameTime(Engine& engine) override;
    bool realTime() const override { return true; }

    // False while the tab is hidden: the game stands still and the time away is no frame.
    bool running(const Engine& engine) const { return !engine.applicationPaused(); }

    GlRenderServer& glServer() { return *m_server; }
    int drawableWidth() const { return m_drawableWidth; }
    int drawableHeight() const { return m_drawableHeight; }
    long framesDrawn() const { return m_framesDrawn; }
    double medianDrawCalls() const;
    double medianFrameMilliseconds() const;

private:
    WebBackend() = default;
    void fitToViewport();
    void handleEvent(Engine& engine, const SDL_Event& event);
    void setHeld(Engine& engine, uint32_t source, bool down);

    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;
    std::unique_ptr<GlRenderServer> m_server;
    DrawListBuilder m_builder;
    DrawList m_list;
    int m_drawableWidth = 0, m_drawableHeight = 0;
    int m_cssWidth = 0, m_cssHeight = 0;
    uint32_t m_held = 0;
    int64_t m_finger = -1;
    bool m_hasFinger = false;
    Vec2 m_pointer;
    bool m_wasPaused = false;
    double m_lastFrame = 0;
    double m_frameStart = 0;
    long m_framesDrawn = 0;
    std::vector<float> m_drawCalls, m_frameMs; // the last frames, as rings
    size_t m_ringNext = 0;
    mutable std::vector<float> m_medianScratch;
};

} // namespace engine
