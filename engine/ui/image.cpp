/*
 * Draws rectangles as plain, rounded, nine-patch or partly filled shapes, and draws the iris cover
 * with its round hole. Each populate sets the writer's state once, packs the colour, and then
 * emits quads or fans. Image works in the graphic's own space and lets the writer apply toScreen,
 * while IrisImage computes screen positions itself and passes an identity map. Both use edgePoint
 * to find where a ray meets a rectangle's border.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// The point where a ray from the centre at `angle` (radians, 0 = up, clockwise) leaves the rectangle.
Vec2 edgePoint(const Rect& r, float angle) {
    const float cx = r.x + r.width * 0.5f, cy = r.y + r.height * 0.5f;
    const float dx = std::sin(angle), dy = std::cos(angle);
    const float hx = r.width * 0.5f, hy = r.height * 0.5f;
    // The nearer side wins. For a 200 by 100 rectangle at 45 degrees the vertical side is about
    // 141 away and the horizontal one about 71, so the ray leaves through the top, 50 right of the
    // centre.
    float t = 1e9f;
    // A component near zero would divide by almost nothing. Sine and cosine are not both near
    // zero, so at least one side sets t.
    if (std::fabs(dx) > 1e-6f) t = std::min(t, hx / std::fabs(dx));
    if (std::fabs(dy) > 1e-6f) t = std::min(t, hy / std::fabs(dy));
    return {cx + dx * t, cy + dy * t};
}

} // namespace

void Image::populate(UIMeshWriter& out, const UIDrawContext& ctx) {
    const Rect& r = ctx.rect;
    // The uv computations below divide by width and height, so empty rectangles must stop here.
    if (r.width <= 0 || r.height <= 0) return;
    // The batch keeps a pointer to this string, so the image must stay alive and its sprite
    // unchanged until the mesh has been used.
    out.setState(nullptr, sprite.empty() ? nullptr : &sprite, ctx.clip, ctx.clipRect);
    const uint32_t rgba = packUIColor(color, ctx.alpha);
    const UIAffine& m = ctx.toScreen;
    // Rounding takes precedence over slicing, so borders are ignored here; filled images ignore
    // the radius.
    if (cornerRadius > 0 && type != Type::Filled) {
        // Half the shorter side is the limit: radius 30 on a 100 by 40 rectangle becomes 20, and
        // the empty side bands are skipped.
        const float rad = std::min({cornerRadius, r.width * 0.5f, r.height * 0.5f});
        auto uv = [&](Vec2 p) { return Vec2{(p.x - r.x) / r.width, (p.y - r.y) / r.height}; };
        auto band = [&](float x0, float y0, float x1, float y1) {
            if (x1 > x0 && y1 > y0) out.quad(m, {x0, y0}, {x1, y1}, uv({x0, y0}), uv({x1, y1}), rgba);
        };
        // One full-height band and two shorter side bands leave just the corner squares to the
        // fans. They do not overlap, so a translucent colour is not blended twice.
        band(r.x + rad, r.y, r.x + r.width - rad, r.y + r.height);
        band(r.x, r.y + rad, r.x + rad, r.y + r.height - rad);
        band(r.x + r.width - rad, r.y + rad, r.x + r.width, r.y + r.height - rad);
        constexpr int kSteps = 8;
        const Vec2 centres[4] = {{r.x + r.width - rad, r.y + r.height - rad},
                                 {r.x + rad, r.y + r.height - rad},
                                 {r.x + rad, r.y + rad},
                                 {r.x + r.width - rad, r.y + rad}};
        for (int q = 0; q < 4; ++q) {
            Vec2 pts[kSteps + 1], uvs[kSteps + 1];
            for (int k = 0; k <= kSteps; ++k) {
                // Angles run counterclockwise from the right, a quarter turn per corner, so the
                // order of centres must match: q = 1 covers 90 to 180 degrees, the top left.
                const float a = (static_cast<float>(q) + static_cast<float>(k) / kSteps) * kPi * 0.5f;
                pts[k] = {centres[q].x + std::cos(a) * rad, centres[q].y + std::sin(a) * rad};
                uvs[k] = uv(pts[k]);
            }
            out.fan(m, centres[q], uv(centres[q]), pts, uvs, kSteps + 1, rgba);
        }
        return;
    }
    if (type == Type::Simple) {
        out.quad(m, {r.x, r.y}, {r.x + r.width, r.y + r.height}, {0, 0}, {1, 1}, rgba);
        return;
    }
    if (type == Type::Sliced) {
        // Corners keep their size; edges and the centre stretch. Borders wider than the
        // rectangle shrink in proportion.
        float l = border[0], b = border[1], rr = border[2], t = border[3];
        // With borders 30 and 50 in a width of 40 the scale is 0.5, giving 15 and 25; the middle
        // column is then empty and is skipped below.
        const float sx = l + rr > r.width ? r.width / (l + rr) : 1,
                    sy = b + t > r.height ? r.height / (b + t) : 1;
        l *= sx;
        rr *= sx;
        b *= sy;
        t *= sy;
        const float xs[4] = {r.x, r.x + l, r.x + r.width - rr, r.x + r.width};
        const float ys[4] = {r.y, r.y + b, r.y + r.height - t, r.y + r.height};
        const float us[4] = {0, borderUv[0], 1 - borderUv[2], 1};
        const float vs[4] = {0, borderUv[1], 1 - borderUv[3], 1};
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i)
                if (xs[i + 1] > xs[i] && ys[j + 1] > ys[j])
                    out.quad(m, {xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j]},
                             {us[i + 1], vs[j + 1]}, rgba);
        return;
    }
    const float amount = clamp01(fillAmount);
    if (amount <= 0) return;
    if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
        Vec2 p0{r.x, r.y}, p1{r.x + r.width, r.y + r.height}, uv0{0, 0}, uv1{1, 1};
        // Position and uv are cut by the same share, so the sprite is revealed rather than
        // squeezed. A quarter filled from the right at width 200 starts at 150 with u = 0.75.
        if (fillMethod == FillMethod::Horizontal) {
            if (fillOrigin == 0) {
                p1.x = r.x + r.width * amount;
                uv1.x = amount;
            } else {
                p0.x = r.x + r.width * (1 - amount);
                uv0.x = 1 - amount;
            }
        } else if (fillOrigin == 0) {
            p1.y = r.y + r.height * amount;
            uv1.y = amount;
        } else {
            p0.y = r.y + r.height * (1 - amount);
            uv0.y = 1 - amount;
        }
        out.quad(m, p0, p1, uv0, uv1, rgba);
        return;
    }
    // Radial: a fan from the centre through every corner the sweep passes. Origins: 0 bottom,
    // 1 right, 2 top, 3 left (angles measured clockwise from the top).
    const float start = static_cast<float>(((fillOrigin % 4) + 2) % 4) * kPi * 0.5f;
    const float sweep = amount * 2 * kPi * (fillClockwise ? 1.0f : -1.0f);
    // Clockwise from the top these are the top right, bottom right, bottom left and top left
    // corners; a 200 by 100 rectangle has them near 63, 117, 243 and 297 degrees.
    const float cornerAngles[4] = {std::atan2(r.width, r.height), kPi - std::atan2(r.width, r.height),
                                   kPi + std::atan2(r.width, r.height),
                                   2 * kPi - std::atan2(r.width, r.height)};
    // At most six points are used: the start, four corners and the end.
    Vec2 pts[8], uvs[8];
    int n = 0;
    auto add = [&](float angle) {
        const Vec2 p = edgePoint(r, angle);
        pts[n] = p;
        uvs[n] = {(p.x - r.x) / r.width, (p.y - r.y) / r.height};
        ++n;
    };
    add(start);
    // Corners strictly inside the sweep, in sweep order.
    float cand[4];
    int cn = 0;
    for (float a : cornerAngles) {
        // Distance from the start in the direction of the sweep. In a square, a clockwise half
        // sweep from 180 degrees sees the corners at 225, 315, 45 and 135, and keeps the last two.
        float rel = fillClockwise ? a - start : start - a;
        while (rel < 0)
            rel += 2 * kPi;
        if (rel > 0 && rel < std::fabs(sweep)) cand[cn++] = rel;
    }
    // The fan joins neighbouring points, so the corners must be sorted by distance or the
    // triangles would cross.
    for (int i = 1; i < cn; ++i)
        for (int j = i; j > 0 && cand[j - 1] > cand[j]; --j)
            std::swap(cand[j - 1], cand[j]);
    for (int i = 0; i < cn && n < 7; ++i)
        add(start + (fillClockwise ? cand[i] : -cand[i]));
    add(start + sweep);
    out.fan(m, {r.x + r.width * 0.5f, r.y + r.height * 0.5f}, {0.5f, 0.5f}, pts, uvs, n, rgba);
}

void IrisImage::populate(UIMeshWriter& out, const UIDrawContext& ctx) {
    const Rect& r = ctx.rect;
    // An empty rectangle is not rejected here: width 0 gives radius 0, which is the fully closed
    // iris.
    out.setState(nullptr, nullptr, ctx.clip, ctx.clipRect);
    const uint32_t rgba = packUIColor(color, ctx.alpha);
    // In screen space: the hole's centre and radius, and a square around it far past the screen.
    const UIAffine& m = ctx.toScreen;
    const Vec2 c = m.apply({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
    // Measuring between transformed points includes the object's scale, but only along the
    // rectangle's horizontal axis.
    const Vec2 edge = m.apply({r.x + r.width, r.y + r.height * 0.5f});
    const float radius = (edge - c).length();
    const float outer = std::max(radius * 1.5f, 8192.0f);
    constexpr int kSegments = 64;
    const UIAffine identity;
    for (int k = 0; k < kSegments; ++k) {
        const float a0 = 2 * kPi * static_cast<float>(k) / kSegments,
                    a1 = 2 * kPi * static_cast<float>(k + 1) / kSegments;
        const Vec2 in0{c.x + std::cos(a0) * radius, c.y + std::sin(a0) * radius};
        const Vec2 in1{c.x + std::cos(a1) * radius, c.y + std::sin(a1) * radius};
        const Rect big{c.x - outer, c.y - outer, outer * 2, outer * 2};
        // Converts the counterclockwise angle from the right into edgePoint's clockwise angle from
        // the top. The square's corners fall on segment limits (k = 8, 24, 40, 56), so no segment
        // cuts one off.
        const Vec2 out0 = edgePoint(big, kPi * 0.5f - a0), out1 = edgePoint(big, kPi * 0.5f - a1);
        const Vec2 pts[3] = {in1, out1, out0};
        const Vec2 uvs[3] = {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}};
        out.fan(identity, in0, {0.5f, 0.5f}, pts, uvs, 3, rgba);
    }
}

} // namespace engine
