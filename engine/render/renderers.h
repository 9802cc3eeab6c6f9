#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/render/material.h"

namespace engine {

enum class BlendMode { Alpha, Additive };

// What every drawn thing of the world shares. The renderer draws the renderers of active objects,
// through every camera whose culling mask holds the object's layer, opaque and alpha alike sorted
// back to front by depth, then by `sortingOrder` within equal depth.
class Renderer : public Component {
public:
    // What the draw list makes of it, fixed by the class, so it needs no run-time type query.
    enum class Shape : uint8_t { Other, Sprite, Gradient, Mesh };
    Shape shape() const { return m_shape; }

    bool visible = true;
    Color color = Color::white(); // multiplied into the sprite or mesh colours
    int sortingOrder = 0;
    BlendMode blend = BlendMode::Alpha;
    bool lit = true;                    // tinted by ambient and directional light
    bool fogged = true;                 // blended towards the fog colour by distance
    std::shared_ptr<Material> material; // optional: "_Color" multiplies `color` when present

protected:
    Shape m_shape = Shape::Other;
};

// A sprite from the resource store: `sprite` is a path without extension ("Art/Fish/Sprat/Body" is
// resources/Art/Fish/Sprat/Body.svg), drawn as a quad of `size` world units in the object's x–y
// plane with its `pivot` (0..1 of the size) at the object's position.
class SpriteRenderer : public Renderer {
public:
    SpriteRenderer() { m_shape = Shape::Sprite; }
    std::string sprite;
    Vec2 size{1, 1};
    Vec2 pivot{0.5f, 0.5f};
    bool flipX = false;
};

// A vertical gradient quad (sky, water backdrop). With a material, its "_Color1" (top) and
// "_Color2" (bottom) slots win over `top` and `bottom`.
class GradientRenderer : public Renderer {
public:
    GradientRenderer() { m_shape = Shape::Gradient; }
    Vec2 size{1, 1};
    Vec2 pivot{0.5f, 0.5f};
    Color top = Color::white();
    Color bottom = Color::white();
};

// Triangles in the object's local space with a colour per vertex (terrain, waves, light rays).
// Bump `version` after editing so the renderer re-reads it.
struct Mesh {
    std::vector<Vec3> vertices;
    std::vector<Color> colors; // one per vertex; white when shorter
    std::vector<Vec2> uvs;     // one per vertex when `sprite` textures the mesh
    std::vector<uint16_t> indices;
    uint64_t version = 0;
};

class MeshRenderer : public Renderer {
public:
    MeshRenderer() { m_shape = Shape::Mesh; }
    std::shared_ptr<Mesh> mesh;
    std::string sprite; // optional texture, addressed like SpriteRenderer::sprite
};

} // namespace engine
