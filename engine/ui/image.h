#pragma once

#include <string>

#include "engine/math.h"
#include "engine/ui/graphic.h"

namespace engine {

// A coloured (optionally sprite-filled) rectangle of the interface layer. `raycastTarget` images
// catch the pointer.
class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    // Horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top; radial: 0 bottom, 1 right, 2 top, 3 left.
    using FillOrigin = int;

    std::string sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    FillOrigin fillOrigin = 0;
    bool fillClockwise = true;
    float fillAmount = 1;
    // Sliced: the corner sizes in canvas units (left, bottom, right, top) and the share of the
    // sprite each corner takes (same order, 0..1).
    float border[4] = {0, 0, 0, 0};
    float borderUv[4] = {0, 0, 0, 0};

    // Rounds the corners of a simple or sliced image (canvas units; 0 = square corners).
    float cornerRadius = 0;

    Image() { raycastTarget = true; }
    void populate(UIMeshWriter& out, const UIDrawContext& ctx) override;
};

// Covers everything except a round hole in the middle of its rectangle: the hole's diameter is
// the rectangle's width (after scaling), so scaling the object opens and closes the hole (an iris).
class IrisImage : public Graphic {
public:
    IrisImage() { raycastTarget = true; }
    void populate(UIMeshWriter& out, const UIDrawContext& ctx) override;
};

// An image that draws nothing and only catches the pointer (touch blockers).
class RaycastArea : public Graphic {
public:
    void populate(UIMeshWriter&, const UIDrawContext&) override {}
};

} // namespace engine
