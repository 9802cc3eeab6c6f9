#pragma once

#include <cstdint>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/render/screen_mesh.h"

namespace engine {

// A 2D affine map (no perspective): x' = a·x + c·y + tx, y' = b·x + d·y + ty.
struct UIAffine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    UIAffine operator*(const UIAffine& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    bool inverse(UIAffine& out) const {
        const float det = a * d - b * c;
        if (det > -1e-12f && det < 1e-12f) return false;
        const float inv = 1.0f / det;
        out = {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
        return true;
    }
    static UIAffine translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
};

// What one graphic needs to put itself on screen this frame.
struct UIDrawContext {
    UIAffine toScreen; // from the graphic's own rectangle space (pivot at the origin) to screen pixels
    Rect rect;         // the graphic's rectangle in its own space
    float alpha = 1;   // product of the canvas groups above it
    bool clip = false;
    Rect clipRect;        // screen pixels
    float pixelScale = 1; // screen pixels per canvas unit
};

// Appends quads to the screen mesh, merging consecutive ones that share texture and clip. Solid
// geometry (no image, no sprite) is marked per vertex and joins whatever batch is open with the same
// clip, so text on a panel on a dimmed screen stays one draw call yet the panel reads no texture.
class UIMeshWriter {
public:
    explicit UIMeshWriter(ScreenMesh& mesh) : m_mesh(mesh) {}
    // What the next quads sample: a CPU image, a sprite path, or neither (solid).
    void setState(const CpuImage* image, const std::string* sprite, bool clip, const Rect& clipRect);
    // A quad from local corners (p0 bottom-left, p1 top-right) with uv corners.
    void quad(const UIAffine& m, Vec2 p0, Vec2 p1, Vec2 uv0, Vec2 uv1, uint32_t color);
    // A triangle fan around `center`: points[i] with uvs[i].
    void fan(const UIAffine& m, Vec2 center, Vec2 centerUv, const Vec2* points, const Vec2* uvs, int count,
             uint32_t color);
    ScreenMesh& mesh() { return m_mesh; }

private:
    ScreenBatch& batch();
    ScreenMesh& m_mesh;
    bool m_solid = false; // the next quads read no texture
    const CpuImage* m_image = nullptr;
    const std::string* m_sprite = nullptr;
    bool m_clip = false;
    Rect m_clipRect;
    bool m_open = false;
};

// 0xAABBGGRR, straight alpha, with the group alpha multiplied in.
uint32_t packUIColor(Color c, float alpha = 1);

// Base of everything the interface layer draws. Graphics draw in hierarchy order (later siblings
// and children on top); `raycastTarget` ones catch the pointer.
class Graphic : public Behaviour {
public:
    Color color = Color::white();
    bool raycastTarget = true;

    virtual void populate(UIMeshWriter& out, const UIDrawContext& ctx) = 0;
    // Called once per frame before drawing with the rectangle it will be drawn in.
    virtual void prepare(const Rect& rect, float pixelScale) {}

    // Screen-space rectangle of the last frame (axis-aligned bounds).
    const Rect& screenRect() const { return m_screenRect; }
    void setScreenRect(const Rect& r) { m_screenRect = r; }

private:
    Rect m_screenRect;
};

} // namespace engine
