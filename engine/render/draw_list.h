#pragma once

#include <cstdint>
#include <vector>

#include "engine/math.h"
#include "engine/render/renderers.h"
#include "engine/render/screen_mesh.h"

namespace engine {

class Camera;
class Component;

// Column-major 4×4 matrix, as GL reads it.
struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    static Mat4 identity() { return {}; }
    Mat4 operator*(const Mat4& o) const;
    // (x, y, z, w) of the point through the matrix.
    void apply(Vec3 p, float out[4]) const;
    // Pixels from the bottom-left of a `width` × `height` screen to clip space.
    static Mat4 screen(int width, int height);
    // World to clip space of a camera, matching Camera's world-to-viewport projection.
    static Mat4 viewProjection(const Camera& camera);
};

// Which picture a batch samples: a page of the sprite atlas or a CPU image of the interface.
struct TextureRef {
    const CpuImage* image = nullptr; // set: that image; none: atlas page `page`
    uint32_t page = 0;
    constexpr bool operator==(const TextureRef&) const = default;
};

// One vertex as the GPU reads it: world (or screen) position, atlas coordinates (`kSolidUv` for a
// solid vertex, which reads no texel), the colour in straight alpha (bytes R, G, B, A) and the fog
// to blend in (bytes R, G, B and the amount).
struct DrawVertex {
    float x = 0, y = 0, z = 0;
    float u = 0, v = 0;
    uint32_t color = 0xffffffffu;
    uint32_t fog = 0;
};

// A run of triangles drawn with one call: one texture, one blend mode, one clip rectangle. An opaque
// batch (every texel and vertex colour fully opaque, alpha blending) is drawn without blending: the
// same pixels, and the GPU neither reads what lies behind nor keeps work that it hides. A plain
// batch (gradients, boxes, untextured meshes, solid interface shapes: every vertex solid) is drawn
// with a program that has no texture at all; solid vertices in a textured batch skip the read
// per pixel.
struct DrawBatch {
    TextureRef texture;
    BlendMode blend = BlendMode::Alpha;
    bool opaque = false;
    bool plain = false;
    bool clip = false;
    int clipRect[4] = {0, 0, 0, 0}; // x, y, width, height in pixels from the bottom-left
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

// A step of the frame: the world through one camera, a blur of everything drawn so far, or the
// interface layer in screen pixels.
struct DrawPass {
    enum class Kind : uint8_t { World, Blur, Screen };
    Kind kind = Kind::World;
    const Camera* camera = nullptr;
    Mat4 viewProjection;
    bool clearsColor = false;
    Color clearColor;
    uint32_t firstBatch = 0;
    uint32_t batchCount = 0;
    // Blur: the size of the intermediate images and how often the blur runs over them.
    int blurWidth = 0, blurHeight = 0, blurIterations = 0;
    // Everything this pass would draw is hidden by an opaque layer over the whole screen after it.
    bool covered = false;
    // A world pass before the first blur, seen only through it: drawn straight into the blur's small
    // image, so its pixels cost a fraction of the screen and the blur copies nothing down.
    bool drawnSmall = false;
};

// What one drawn thing became, in drawing order: the source component (a renderer, a particle
// emitter or an interface batch's component), through which pass and into which batch.
struct DrawItem {
    const Component* source = nullptr;
    uint32_t pass = 0;
    uint32_t batch = 0;
    float depth = 0;
    int sortingOrder = 0;
};

// Everything a frame draws, built from the scene without any GPU. Cleared and refilled every
// frame; the vectors keep their capacity so steady frames allocate nothing.
struct DrawList {
    int width = 0, height = 0;
    // Where the frame sits on a larger surface (a window of another shape): its lower-left corner
    // in surface pixels, and the colour of the margins around it. A surface of 0 is the frame.
    int frameX = 0, frameY = 0, surfaceWidth = 0, surfaceHeight = 0;
    float marginColor[3] = {0, 0, 0};
    std::vector<DrawVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<DrawBatch> batches;
    std::vector<DrawPass> passes;
    std::vector<DrawItem> items;

    void clear() {
        vertices.clear();
        indices.clear();
        batches.clear();
        passes.clear();
        items.clear();
    }
    // The draw calls a GPU makes for this list: one per batch, plus the copy down (unless the passes
    // before were drawn small), the blur runs and the copy back of every blur pass.
    int drawCalls() const;
    // Pixels the GPU shades for this list, as a multiple of the screen: the triangles of every batch
    // (each clipped to the screen by its bounding box, and to its clip rectangle), plus the copies of
    // every blur pass; passes drawn small count at the blur's size. 1 is one full-screen layer; what
    // is above it is overdraw.
    double coverage() const;
    // The same for batch `index` alone.
    double batchCoverage(uint32_t index) const;
    // The share of the screen a pass drawn small shades per screen pixel (the blur's image size).
    double smallScale() const;
};

// 0xAABBGGRR of a colour (clamped), the byte order DrawVertex and ScreenVertex use.
uint32_t packColor(Color c);
Color unpackColor(uint32_t rgba);

} // namespace engine
