#pragma once

#include <string>

#include "engine/render/draw_list.h"
#include "engine/render/sprite_atlas.h"

namespace engine {

// Counters of a render server since it was made, and of the frame it drew last.
struct RenderStats {
    long frames = 0;
    int drawCalls = 0; // last frame
    int uploads = 0;   // textures sent to the GPU in the last frame
    long totalUploads = 0;
    long totalAtlasUploads = 0; // of those, atlas pages (the rest are interface images)
    int vertices = 0;           // last frame
};

// The renderer as the engine sees it: it owns the sprite atlas and the pictures on the GPU, takes a
// draw list every frame and hands out nothing but atlas regions, so no caller ever holds a GPU
// object. Two kinds exist: the GL ES one and a null one that keeps the list for inspection.
class RenderServer {
public:
    virtual ~RenderServer() = default;
    virtual const char* name() const = 0;
    // What draws: the GL renderer string, or "none".
    virtual std::string deviceName() const = 0;
    virtual void draw(const DrawList& list) = 0;
    // The frame drawn last, as RGBA rows from the top; false when there are no pixels to read.
    virtual bool readPixels(CpuImage& out) = 0;

    SpriteAtlas& atlas() { return m_atlas; }
    const RenderStats& stats() const { return m_stats; }

protected:
    SpriteAtlas m_atlas;
    RenderStats m_stats;
};

// Draws nothing and keeps the last draw list, so tests check what would be drawn, in which
// order and in how many calls.
class NullRenderServer : public RenderServer {
public:
    const char* name() const override { return "null"; }
    std::string deviceName() const override { return "none"; }
    void draw(const DrawList& list) override;
    bool readPixels(CpuImage&) override { return false; }
    const DrawList& lastList() const { return m_last; }

private:
    DrawList m_last;
};

} // namespace engine
