#pragma once

#include <vector>

#include "engine/math.h"
#include "engine/render/draw_list.h"
#include "engine/render/sprite_atlas.h"

namespace engine {

class Engine;
class Camera;
class Component;
class Renderer;
class ParticleEmitter;
class Light;
struct RenderSettings;

// An affine placement in the world: three axes (scaled and turned) and a translation.
struct Affine {
    Vec3 x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1}, t;
    Vec3 apply(Vec3 p) const { return x * p.x + y * p.y + z * p.z + t; }
    Vec3 applyVector(Vec3 v) const { return x * v.x + y * v.y + z * v.z; }
    static Affine of(const class Transform& transform);
};

// Turns the scene into a draw list: for every enabled camera in draw order, the renderers of the
// layers it sees, culled to its view and sorted back to front, lit, fogged and batched by atlas
// page and blend mode; blur passes after the cameras that carry an active blur; then the interface
// layer in screen pixels. What cannot show is left out: things with no alpha at all, and everything
// under the last opaque layer that covers the whole screen. Batches of fully opaque things are marked
// so the GPU draws them without blending. Needs no GPU; the scratch space is kept between frames.
class DrawListBuilder {
public:
    DrawListBuilder();
    void build(Engine& engine, SpriteAtlas& atlas, int width, int height, DrawList& list);

private:
    enum class Kind : uint8_t { Sprite, Gradient, Mesh, Particles, Box };
    struct Candidate {
        const Component* source = nullptr;
        Kind kind = Kind::Sprite;
        int layer = 0;
        int sortingOrder = 0;
        Affine world;
        Vec3 center;
        float radius = 0;
        Vec2 boxSize; // Box: the size of the coloured stand-in
        Color boxColor;
    };
    struct Sorted {
        float depth;
        int order;
        uint32_t index;
    };
    struct Lighting {
        Color tint;
        bool fog = false;
        Color fogColor;
        float fogStart = 0, fogEnd = 1;
    };

    void collect(Engine& engine);
    void buildCamera(const Camera& camera, SpriteAtlas& atlas, DrawList& list);
    // False when the candidate shows nothing (no alpha) and was left out.
    bool emit(const Candidate& c, const Camera& camera, float depth, SpriteAtlas& atlas, DrawList& list);
    void emitScreen(Engine& engine, SpriteAtlas& atlas, DrawList& list);
    // Starts a batch unless the current one has the same texture, blend mode, plainness (colour from
    // the vertices alone, every vertex solid) and clip. A `plain` thing that is not `big` on
    // screen also joins a batch that reads the texture.
    void useBatch(DrawList& list, TextureRef texture, BlendMode blend, bool plain, bool big,
                  bool clip = false, const int* clipRect = nullptr);
    void vertex(DrawList& list, Vec3 world, float u, float v, Color color, bool lit, bool fogged,
                const Color* fogOverride);
    void quad(DrawList& list, uint32_t first);
    // After an item went into the open batch: the batch stays opaque only while all its items are.
    void itemDone(DrawList& list, bool opaque);
    // An opaque quad (its four corners through the current pass) that hides the whole screen makes
    // everything drawn before it pointless.
    void checkCover(const DrawList& list, const Vec3 (&corners)[4]);
    void applyCover(DrawList& list) const;
    // The world passes before an active blur are only ever seen blurred: they are drawn at its size.
    void markDrawnSmall(DrawList& list) const;

    std::vector<const Camera*> m_cameras;
    std::vector<const Light*> m_lights;
    std::vector<Candidate> m_candidates;
    std::vector<Sorted> m_sorted;
    Lighting m_light;
    Vec3 m_cameraPosition, m_cameraForward{0, 0, 1};
    int m_width = 0, m_height = 0;
    bool m_batchOpen = false;
    bool m_batchFresh = false;
    bool m_blurAhead = false; // an active blur comes after the camera being built
    Mat4 m_viewProjection;
    struct Cover {
        bool found = false;
        uint32_t pass = 0, batch = 0, firstIndex = 0;
    } m_cover;
};

} // namespace engine
