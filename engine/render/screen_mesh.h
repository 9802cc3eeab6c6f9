#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"

namespace engine {

// A picture made on the CPU (glyph atlas, generated interface texture). The renderer uploads it
// when `version` differs from what it uploaded last.
struct CpuImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba; // width * height * 4, rows from the top
    uint64_t version = 0;
};

// A texture coordinate below 0 marks a solid vertex: it takes its colour from the vertex alone and
// reads no texel, so solid shapes share a batch (and a draw call) with pictures and glyphs without
// paying for texture reads, which on a software rasteriser are most of a pixel's cost.
constexpr float kSolidUv = -1.0f;

// Screen-space geometry drawn over the world after every camera: the interface layer. Positions are
// pixels from the bottom-left of the screen; colours are 0xAABBGGRR (bytes R, G, B, A in memory).
// Solid vertices carry `kSolidUv` as u and v.
struct ScreenVertex {
    float x = 0, y = 0;
    float u = 0, v = 0;
    uint32_t rgba = 0xffffffffu;
};

// A run of triangles with one texture and one clip rectangle. The texture is a CPU image, or a
// sprite path of the resource store (its atlas region is mapped onto uv 0..1), or neither (every
// vertex solid). A sprite's uv (0, 0) is its bottom-left corner; a CPU image's v counts its rows
// from the top. Solid vertices may sit in a batch of any texture.
struct ScreenBatch {
    const CpuImage* image = nullptr;
    const std::string* sprite = nullptr; // points into the component that asked; valid this frame
    bool clip = false;
    Rect clipRect; // screen pixels, from the bottom-left
    bool additive = false;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

// Cleared and rebuilt every frame; clearing keeps the capacity so steady frames allocate nothing.
struct ScreenMesh {
    std::vector<ScreenVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<ScreenBatch> batches;
    void clear() {
        vertices.clear();
        indices.clear();
        batches.clear();
    }
};

// The engine service through which the interface layer hands its geometry to whichever renderer
// runs: each frame the renderer clears `mesh`, calls every builder in order, then draws the mesh.
struct ScreenLayer {
    ScreenMesh mesh;
    std::vector<std::function<void(ScreenMesh&)>> builders;
    void build() {
        mesh.clear();
        for (auto& b : builders)
            b(mesh);
    }
};

} // namespace engine
