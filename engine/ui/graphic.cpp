/*
 * Builds the vertices, indices and batches of one screen mesh from quads and triangle fans.
 * Setting a state just records it or patches the open batch; the next visible shape opens a new
 * batch if one is needed, so a state that draws nothing leaves no batch behind. Callers therefore
 * set the state before they draw.
 */
#include "engine/ui/graphic.h"

#include <algorithm>

namespace engine {

uint32_t packUIColor(Color c, float alpha) {
    // Adding 0.5 rounds to the nearest step: 0.5 gives 127.5 + 0.5 = 128.
    auto byte = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return byte(c.r) | (byte(c.g) << 8) | (byte(c.b) << 16) | (byte(c.a * alpha) << 24);
}

void UIMeshWriter::setState(const CpuImage* image, const std::string* sprite, bool clip,
                            const Rect& clipRect) {
    m_solid = !image && !sprite;
    // False while no batch is open, so none of the early returns below can skip starting one. The
    // rectangles matter only when clipping is on.
    const bool sameClip = m_open && clip == m_clip && (!clip || clipRect == m_clipRect);
    // Solid geometry rides in the open batch, whatever it samples.
    if (m_solid && sameClip) return;
    if (sameClip && image == m_image && sprite == m_sprite) return;
    // Sprites compare by path so that two images of one sprite share a batch.
    if (sameClip && image == m_image && sprite && m_sprite && *sprite == *m_sprite) return;
    // A batch of solid geometry so far takes the first texture that comes along.
    if (sameClip && !m_image && !m_sprite && !m_mesh.batches.empty()) {
        // Safe for the solid quads already in the batch, because their vertices carry kSolidUv
        // instead of real coordinates.
        m_image = m_mesh.batches.back().image = image;
        m_sprite = m_mesh.batches.back().sprite = sprite;
        return;
    }
    m_image = image;
    m_sprite = sprite;
    m_clip = clip;
    m_clipRect = clipRect;
    m_open = false;
}

ScreenBatch& UIMeshWriter::batch() {
    if (!m_open || m_mesh.batches.empty()) {
        ScreenBatch b;
        b.image = m_image;
        b.sprite = m_sprite;
        b.clip = m_clip;
        b.clipRect = m_clipRect;
        b.firstIndex = static_cast<uint32_t>(m_mesh.indices.size());
        m_mesh.batches.push_back(b);
        m_open = true;
    }
    return m_mesh.batches.back();
}

void UIMeshWriter::quad(const UIAffine& m, Vec2 p0, Vec2 p1, Vec2 uv0, Vec2 uv1, uint32_t color) {
    // Leaves before batch() so that an invisible quad opens no batch.
    if ((color >> 24) == 0) return;
    ScreenBatch& b = batch();
    const auto base = static_cast<uint32_t>(m_mesh.vertices.size());
    if (m_solid) uv0 = uv1 = {kSolidUv, kSolidUv};
    const Vec2 a = m.apply(p0), bb = m.apply({p1.x, p0.y}), c = m.apply(p1), d = m.apply({p0.x, p1.y});
    m_mesh.vertices.push_back({a.x, a.y, uv0.x, uv0.y, color});
    m_mesh.vertices.push_back({bb.x, bb.y, uv1.x, uv0.y, color});
    m_mesh.vertices.push_back({c.x, c.y, uv1.x, uv1.y, color});
    m_mesh.vertices.push_back({d.x, d.y, uv0.x, uv1.y, color});
    // Two triangles sharing the diagonal from p0 to p1.
    const uint32_t idx[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
    m_mesh.indices.insert(m_mesh.indices.end(), idx, idx + 6);
    b.indexCount += 6;
}

void UIMeshWriter::fan(const UIAffine& m, Vec2 center, Vec2 centerUv, const Vec2* points, const Vec2* uvs,
                       int count, uint32_t color) {
    if ((color >> 24) == 0 || count < 2) return;
    ScreenBatch& b = batch();
    const auto base = static_cast<uint32_t>(m_mesh.vertices.size());
    const Vec2 c = m.apply(center);
    const Vec2 solid{kSolidUv, kSolidUv};
    const Vec2 cuv = m_solid ? solid : centerUv;
    m_mesh.vertices.push_back({c.x, c.y, cuv.x, cuv.y, color});
    for (int i = 0; i < count; ++i) {
        const Vec2 p = m.apply(points[i]);
        const Vec2 uv = m_solid ? solid : uvs[i];
        m_mesh.vertices.push_back({p.x, p.y, uv.x, uv.y, color});
    }
    // The fan is not closed: 4 points give 3 triangles, so a full ring must repeat its first
    // point.
    for (int i = 0; i + 1 < count; ++i) {
        const uint32_t idx[3] = {base, base + 1 + static_cast<uint32_t>(i),
                                 base + 2 + static_cast<uint32_t>(i)};
        m_mesh.indices.insert(m_mesh.indices.end(), idx, idx + 3);
        b.indexCount += 3;
    }
}

} // namespace engine
