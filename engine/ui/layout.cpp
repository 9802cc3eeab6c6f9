/*
 * Computes where interface rectangles go: anchored placement inside a parent, and row, column and
 * grid groups that position their children. Sizes are gathered upwards, as a group's preferred
 * size asks its children, which may be groups themselves. Positions are then written downwards
 * into the children's anchors, size and position. Measuring and arranging use the same test for
 * which children take part, so their counts agree. Groups measure from the top-left corner with y
 * growing downwards, and one helper converts that to the y-up anchored position.
 */
#include "engine/ui/layout.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/ui_system.h"

namespace engine {

namespace layout {

Rect placeIn(const RectTransform& rt, const Rect& parent) {
    // sizeDelta is added to the span between the anchors, so it is the whole size when they
    // coincide. With anchors 0 and 1, a parent 200 wide and a sizeDelta of -20, the width is 180.
    const float w = (rt.anchorMax.x - rt.anchorMin.x) * parent.width + rt.sizeDelta.x;
    const float h = (rt.anchorMax.y - rt.anchorMin.y) * parent.height + rt.sizeDelta.y;
    const float minX = parent.x + rt.anchorMin.x * parent.width,
                maxX = parent.x + rt.anchorMax.x * parent.width;
    const float minY = parent.y + rt.anchorMin.y * parent.height,
                maxY = parent.y + rt.anchorMax.y * parent.height;
    // The pivot is placed at the same share of the anchor span, then moved by anchoredPosition. In
    // the 180 wide example with pivot 0.5 and no offset, refX is 100 and the left edge 10, leaving
    // 10 on both sides.
    const float refX = minX + (maxX - minX) * rt.pivot.x + rt.anchoredPosition.x;
    const float refY = minY + (maxY - minY) * rt.pivot.y + rt.anchoredPosition.y;
    return {refX - rt.pivot.x * w, refY - rt.pivot.y * h, w, h};
}

Vec2 preferredSize(RectTransform& rt) {
    GameObject& o = rt.gameObject();
    Vec2 size = rt.sizeDelta;
    // A stretched rectangle has no size of its own; its last drawn size stands in.
    if (rt.anchorMax.x != rt.anchorMin.x || rt.anchorMax.y != rt.anchorMin.y) {
        const Rect r = rt.rect();
        size = {r.width, r.height};
    }
    // A group takes precedence over a text on the same object, and recurses into its own children.
    if (auto* group = o.getComponent<LayoutGroup>()) {
        size = group->preferredSize(rt);
    } else if (auto* text = o.getComponent<Text>()) {
        if (UISystem* ui = UISystem::find()) ui->watchSize(*text);
        size = {text->preferredWidth(), text->preferredHeight()};
    }
    // Applied last so that it overrides the measured size, one axis at a time; a negative value
    // leaves that axis as measured.
    if (auto* e = o.getComponent<LayoutElement>()) {
        if (e->preferredWidth >= 0) size.x = e->preferredWidth;
        if (e->preferredHeight >= 0) size.y = e->preferredHeight;
    }
    return size;
}

void setChildAlongTopLeft(RectTransform& child, float x, float y, float w, float h, bool setW, bool setH) {
    // With both anchors on the parent's top-left corner, sizeDelta is the child's actual size,
    // which the position below relies on.
    child.setAnchors({0, 1}, {0, 1});
    child.setSizeDelta({setW ? w : child.sizeDelta.x, setH ? h : child.sizeDelta.y});
    const float cw = child.sizeDelta.x, ch = child.sizeDelta.y;
    // The position is that of the pivot, hence the pivot shares; y is negated because it points
    // up. With y 10, height 40 and pivot 0.5 the result is -(10 + 20) = -30.
    child.setAnchoredPosition({x + child.pivot.x * cw, -(y + (1 - child.pivot.y) * ch)});
}

} // namespace layout

namespace {

bool laidOut(Transform& t) {
    GameObject& o = t.gameObject();
    // The isRect test is what makes the casts to RectTransform in the loops below valid.
    if (!o.activeSelf() || !t.isRect()) return false;
    const auto* e = o.getComponent<LayoutElement>();
    return !(e && e->ignoreLayout);
}

float flexible(RectTransform& rt, bool vertical) {
    const auto* e = rt.gameObject().getComponent<LayoutElement>();
    if (!e) return 0;
    return std::max(0.0f, vertical ? e->flexibleHeight : e->flexibleWidth);
}

// Where a block of `used` length starts inside `available` for an alignment share (0, 0.5, 1).
float alignOffset(float available, float used, float share) {
    // Negative when the block is too long: 120 in 100 at share 0.5 starts at -10 and sticks out
    // equally at both ends.
    return (available - used) * share;
}

} // namespace

Vec2 HorizontalOrVerticalLayoutGroup::preferredSize(RectTransform& self) {
    float along = 0, across = 0;
    int n = 0;
    for (Transform* t : self.children()) {
        if (!laidOut(*t)) continue;
        const Vec2 s = layout::preferredSize(*static_cast<RectTransform*>(t));
        along += m_vertical ? s.y : s.x;
        across = std::max(across, m_vertical ? s.x : s.y);
        ++n;
    }
    // Without the guard an empty group would subtract one spacing.
    if (n > 1) along += spacing * static_cast<float>(n - 1);
    if (m_vertical) return {across + padding.left + padding.right, along + padding.top + padding.bottom};
    return {along + padding.left + padding.right, across + padding.top + padding.bottom};
}

void HorizontalOrVerticalLayoutGroup::arrange(RectTransform& self, Vec2 size) {
    const float innerW = size.x - padding.left - padding.right;
    const float innerH = size.y - padding.top - padding.bottom;
    // The alignment is read as a 3 by 3 table, row by row from the top: value 5 is row 1, column
    // 2, giving shareY 0.5 and shareX 1.
    const int row = static_cast<int>(childAlignment) / 3, col = static_cast<int>(childAlignment) % 3;
    const float shareX = col * 0.5f, shareY = row * 0.5f;
    const bool controlAlong = m_vertical ? childControlHeight : childControlWidth;
    const bool controlAcross = m_vertical ? childControlWidth : childControlHeight;
    const bool expandAlong = m_vertical ? childForceExpandHeight : childForceExpandWidth;
    const bool expandAcross = m_vertical ? childForceExpandWidth : childForceExpandHeight;
    const float available = m_vertical ? innerH : innerW;
    const float across = m_vertical ? innerW : innerH;

    float total = 0, flex = 0;
    int n = 0;
    for (Transform* t : self.children()) {
        if (!laidOut(*t)) continue;
        auto& rt = *static_cast<RectTransform*>(t);
        const Vec2 s = controlAlong ? layout::preferredSize(rt) : rt.sizeDelta;
        total += m_vertical ? s.y : s.x;
        // Forced expansion gives a child a weight of at least 1, so children without a flexible
        // size share the spare room too.
        flex += expandAlong ? std::max(1.0f, flexible(rt, m_vertical)) : flexible(rt, m_vertical);
        ++n;
    }
    if (n == 0) return;
    total += spacing * static_cast<float>(n - 1);
    // Clamped at zero, so children that do not fit overflow rather than shrink.
    const float extra = std::max(0.0f, available - total);
    // When the children absorb the spare room they fill the whole length, so there is nothing left
    // to align.
    float pos = extra > 0 && flex > 0 && controlAlong
                    ? 0
                    : alignOffset(available, total, m_vertical ? shareY : shareX);
    for (Transform* t : self.children()) {
        if (!laidOut(*t)) continue;
        auto& rt = *static_cast<RectTransform*>(t);
        Vec2 s = controlAlong || controlAcross ? layout::preferredSize(rt) : rt.sizeDelta;
        // An axis the group does not control goes back to the child's own size.
        if (!controlAlong) s = m_vertical ? Vec2{s.x, rt.sizeDelta.y} : Vec2{rt.sizeDelta.x, s.y};
        if (!controlAcross) s = m_vertical ? Vec2{rt.sizeDelta.x, s.y} : Vec2{s.x, rt.sizeDelta.y};
        float alongSize = m_vertical ? s.y : s.x;
        float acrossSize = m_vertical ? s.x : s.y;
        if (controlAlong && flex > 0) {
            // Must be the same weight as in the first pass, or the shares would not add up to the
            // spare room. Sizes 100 and 50 with spacing 10 in 300 leave 140; at equal weights they
            // become 170 and 120, and 170 + 10 + 120 = 300.
            const float f = expandAlong ? std::max(1.0f, flexible(rt, m_vertical)) : flexible(rt, m_vertical);
            alongSize += extra * f / flex;
        }
        if (controlAcross && expandAcross) acrossSize = across;
        const float acrossPos = alignOffset(across, acrossSize, m_vertical ? shareX : shareY);
        if (m_vertical)
            layout::setChildAlongTopLeft(rt, padding.left + acrossPos, padding.top + pos, acrossSize,
                                         alongSize, controlAcross, controlAlong);
        else
            layout::setChildAlongTopLeft(rt, padding.left + pos, padding.top + acrossPos, alongSize,
                                         acrossSize, controlAlong, controlAcross);
        pos += alongSize + spacing;
    }
}

void GridLayoutGroup::grid(RectTransform& self, float width, int& columns, int& rows, int& count) {
    count = 0;
    for (Transform* t : self.children())
        if (laidOut(*t)) ++count;
    // At least 1, as it divides below.
    const int c = std::max(1, constraintCount);
    if (constraint == Constraint::FixedColumnCount) {
        columns = c;
    } else if (constraint == Constraint::FixedRowCount) {
        // Rounds up: 7 children in 2 rows need 4 columns.
        columns = std::max(1, (count + c - 1) / c);
    } else {
        const float inner = width - padding.left - padding.right;
        // n cells have n - 1 gaps, so one spacing is added to the width to count cell and gap
        // pairs. Cells of 100 with spacing 10 in 320 give 330 / 110 = 3; the small addend keeps
        // such an exact fit from rounding down to 2.
        columns = std::max(
            1, static_cast<int>(std::floor((inner + spacing.x + 0.001f) / (cellSize.x + spacing.x))));
    }
    // Capped at the child count so that a short row is aligned by the width it really uses.
    columns = std::max(1, std::min(columns, std::max(1, count)));
    rows = count == 0 ? 0 : (count + columns - 1) / columns;
}

Vec2 GridLayoutGroup::preferredSize(RectTransform& self) {
    int columns = 1, rows = 0, count = 0;
    // When the columns follow from the width, the resulting height depends on the width the
    // rectangle has at this moment.
    grid(self, self.rect().width, columns, rows, count);
    const float w =
        static_cast<float>(columns) * cellSize.x + static_cast<float>(std::max(0, columns - 1)) * spacing.x;
    const float h =
        static_cast<float>(rows) * cellSize.y + static_cast<float>(std::max(0, rows - 1)) * spacing.y;
    return {w + padding.left + padding.right, h + padding.top + padding.bottom};
}

void GridLayoutGroup::arrange(RectTransform& self, Vec2 size) {
    int columns = 1, rows = 0, count = 0;
    grid(self, size.x, columns, rows, count);
    if (count == 0) return;
    const float usedW =
        static_cast<float>(columns) * cellSize.x + static_cast<float>(columns - 1) * spacing.x;
    const float usedH = static_cast<float>(rows) * cellSize.y + static_cast<float>(rows - 1) * spacing.y;
    const int row = static_cast<int>(childAlignment) / 3, col = static_cast<int>(childAlignment) % 3;
    // The block is aligned as a whole, so an incomplete last row still starts at its left edge.
    const float x0 = padding.left + alignOffset(size.x - padding.left - padding.right, usedW, col * 0.5f);
    const float y0 = padding.top + alignOffset(size.y - padding.top - padding.bottom, usedH, row * 0.5f);
    int i = 0;
    for (Transform* t : self.children()) {
        if (!laidOut(*t)) continue;
        // Fills row by row: with 3 columns, child 5 lands in column 2 of row 1.
        const int cx = i % columns, cy = i / columns;
        layout::setChildAlongTopLeft(
            *static_cast<RectTransform*>(t), x0 + static_cast<float>(cx) * (cellSize.x + spacing.x),
            y0 + static_cast<float>(cy) * (cellSize.y + spacing.y), cellSize.x, cellSize.y, true, true);
        ++i;
    }
}

} // namespace engine
