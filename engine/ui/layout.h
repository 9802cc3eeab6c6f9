#pragma once

#include "engine/math.h"
#include "engine/object.h"
#include "engine/ui/text.h"

namespace engine {

// Sizes an element asks of the layout group it is in; -1 leaves a value to the element.
class LayoutElement : public Component {
public:
    bool ignoreLayout = false;
    float preferredWidth = -1, preferredHeight = -1;
    float flexibleWidth = -1, flexibleHeight = -1;
};

struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
};

// Base of the layout groups: they place their active children (and size them when they control
// the size) every frame before drawing.
class LayoutGroup : public Component {
public:
    Padding padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    // Places the children inside `rect` (the group's own rectangle size).
    virtual void arrange(RectTransform& self, Vec2 size) = 0;
    // The size the group would like for its current children.
    virtual Vec2 preferredSize(RectTransform& self) = 0;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    bool childControlWidth = false, childControlHeight = false;
    bool childForceExpandWidth = false, childForceExpandHeight = false;

    void arrange(RectTransform& self, Vec2 size) override;
    Vec2 preferredSize(RectTransform& self) override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : m_vertical(vertical) {}

private:
    bool m_vertical;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

// Cells of one size in rows from the top-left; the column count is fixed, or the row count, or
// as many columns as fit.
class GridLayoutGroup : public LayoutGroup {
public:
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
    Vec2 cellSize{100, 100};
    Vec2 spacing{0, 0};
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    void arrange(RectTransform& self, Vec2 size) override;
    Vec2 preferredSize(RectTransform& self) override;

private:
    void grid(RectTransform& self, float width, int& columns, int& rows, int& count);
};

// Sets its rectangle's size to the preferred size of its layout group or text, per axis.
class ContentSizeFitter : public Component {
public:
    enum class Fit { Unconstrained, PreferredSize };
    Fit horizontalFit = Fit::Unconstrained;
    Fit verticalFit = Fit::Unconstrained;
};

namespace layout {
// The preferred size of an element: its layout element's values, else its layout group's or
// text's preferred size, else its current size.
Vec2 preferredSize(RectTransform& rt);
// The rectangle `rt` takes inside a parent rectangle (both in the parent's space).
Rect placeIn(const RectTransform& rt, const Rect& parent);
// Puts a child's rectangle at (x, y) from the parent's top-left with the given size.
void setChildAlongTopLeft(RectTransform& child, float x, float y, float w, float h, bool setW, bool setH);
} // namespace layout

} // namespace engine
