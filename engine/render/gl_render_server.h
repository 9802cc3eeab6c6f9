#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/render/render_server.h"

namespace engine {

// Draws draw lists with OpenGL ES 3.0 into the current context's default framebuffer. Make it
// with `create` while a context is current; every GL object stays inside.
class GlRenderServer : public RenderServer {
public:
    // None (with `error` set) when the current context cannot run the drawing programs. With a
    // `programFolder`, the linked programs are kept there and taken from there on the next start.
    static std::unique_ptr<GlRenderServer> create(std::string& error,
                                                  const std::filesystem::path& programFolder = {});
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
    // How many of the drawing programs came from the folder instead of the compiler.
    int programsFromDisk() const { return m_programsFromDisk; }

private:
    struct State;
    GlRenderServer();
    std::unique_ptr<State> m_state;
    std::string m_device;
    int m_programsFromDisk = 0;
};

} // namespace engine
