#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/render/render_server.h"

namespace engine {

// Draws draw lists with OpenGL ES 3.0 into the current context's default framebuffer. Make it
// with `create` while a context is current; every GL object stays inside.
class GlRenderServer : public RenderServer {
public:
    // None (with `error` set) when the current context cannot run the drawing programs.
    static std::unique_ptr<GlRenderServer> create(std::string& error);
    ~GlRenderServer() override;

    const char* name() const override { return "opengles"; }
    std::string deviceName() const override { return m_device; }
    void draw(const DrawList& list) override;
    bool readPixels(CpuImage& out) override;

    // Waits until the GPU has finished the frame (benchmarks measure whole frames so).
    void finish();
    // Hands the queued work to the GPU without waiting. Where no swap ever does it (offscreen), this
    // once a frame keeps the driver from queueing frames without bound.
    void flush();
    // GPU milliseconds of the oldest frame whose timer has come back since the last call, when the
    // context has timer queries (GL_EXT_disjoint_timer_query); never waits for the GPU.
    bool takeGpuFrameMilliseconds(float& ms);
    bool hasGpuTimer() const;

private:
    struct State;
    GlRenderServer();
    std::unique_ptr<State> m_state;
    std::string m_device;
};

} // namespace engine
