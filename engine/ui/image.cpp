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
    float t = 1e9f;
    if (std::fabs(dx) > 1e-6f) t = std::min(t, hx / std::fabs(dx));
    if (std::fabs(dy) > 1e-6f) t = std::min(t, hy / std::fabs(dy));
    return {cx + dx * t, cy + dy * t};
}

} // namespace

void Image::populate(UIMeshWriter& out, const UIDrawContext& ctx) {
    const Rect& r = ctx.rect;
    if (r.width <= 0 || r.height <= 0) return;
    out.setState(nullptr, sprite.empty() ? nullptr : &sprite, ctx.clip, ctx.clipRect);
    const uint32_t rgba = packUIColor(color, ctx.alpha);
    const UIAffine& m = ctx.toScreen;
    if (type == Type::Simple) {
        out.quad(m, {r.x, r.y}, {r.x + r.width, r.y + r.height}, {0, 0}, {1, 1}, rgba);
        return;
    }
    if (type == Type::Sliced) {
        // Corners keep their size; edges and the centre stretch. Borders wider than the
        // rectangle shrink in proportion.
        float l = border[0], b = border[1], rr = border[2], t = border[3];
        const float sx = l + rr > r.width ? r.width / (l + rr) : 1, sy = b + t > r.height ? r.height / (b + t) : 1;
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
                    out.quad(m, {xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j]}, {us[i + 1], vs[j + 1]}, rgba);
        return;
    }
    const float amount = clamp01(fillAmount);
    if (amount <= 0) return;
    if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
        Vec2 p0{r.x, r.y}, p1{r.x + r.width, r.y + r.height}, uv0{0, 0}, uv1{1, 1};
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
    const float cornerAngles[4] = {std::atan2(r.width, r.height), kPi - std::atan2(r.width, r.height),
                                   kPi + std::atan2(r.width, r.height), 2 * kPi - std::atan2(r.width, r.height)};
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
        float rel = fillClockwise ? a - start : start - a;
        while (rel < 0)
            rel += 2 * kPi;
        if (rel > 0 && rel < std::fabs(sweep)) cand[cn++] = rel;
    }
    std::sort(cand, cand + cn);
    for (int i = 0; i < cn && n < 7; ++i)
        add(start + (fillClockwise ? cand[i] : -cand[i]));
    add(start + sweep);
    out.fan(m, {r.x + r.width * 0.5f, r.y + r.height * 0.5f}, {0.5f, 0.5f}, pts, uvs, n, rgba);
}

} // namespace engine
