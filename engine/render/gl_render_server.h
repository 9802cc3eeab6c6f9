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

private:
    struct State;
    GlRenderServer();
    std::unique_ptr<State> m_state;
    std::string m_device;
};

} // namespace engine
