/*
 * Supplies the matrix math, draw-call count and colour packing behind a frame's draw list, plus a
 * render server that draws nothing and keeps a copy of the last list with its statistics. Matrices
 * act on column vectors, so in a product the right factor applies first: proj * view takes a world
 * point to camera space and then to clip space.
 */
#include "engine/render/draw_list.h"

#include <cmath>

#include "engine/camera/camera.h"
#include "engine/render/render_server.h"

namespace engine {

Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            // Element (row, column) sits at column * 4 + row. Sums go into a separate result, so
            // both operands may be the same matrix.
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += m[k * 4 + row] * o.m[c * 4 + k];
            r.m[c * 4 + row] = sum;
        }
    return r;
}

void Mat4::apply(Vec3 p, float out[4]) const {
    // The point counts as w = 1, so the translation column is added in full. No division by w
    // happens here.
    for (int row = 0; row < 4; ++row)
        out[row] = m[row] * p.x + m[4 + row] * p.y + m[8 + row] * p.z + m[12 + row];
}

Mat4 Mat4::screen(int width, int height) {
    Mat4 r;
    // At width 200, x = 0, 100 and 200 land on -1, 0 and 1. The lower bound of 1 avoids dividing
    // by zero for an empty screen.
    r.m[0] = 2.0f / static_cast<float>(std::max(width, 1));
    r.m[5] = 2.0f / static_cast<float>(std::max(height, 1));
    r.m[12] = -1;
    r.m[13] = -1;
    return r;
}

Mat4 Mat4::viewProjection(const Camera& camera) {
    const Transform& t = camera.transform();
    // The view matrix undoes the camera's rotation and position; its scale is not used.
    const Quat inv = t.rotation().inverse();
    const Vec3 cx = inv * Vec3{1, 0, 0}, cy = inv * Vec3{0, 1, 0}, cz = inv * Vec3{0, 0, 1};
    const Vec3 tr = -(inv * t.position());
    Mat4 view;
    const Vec3 cols[4] = {cx, cy, cz, tr};
    for (int c = 0; c < 4; ++c) {
        view.m[c * 4 + 0] = cols[c].x;
        view.m[c * 4 + 1] = cols[c].y;
        view.m[c * 4 + 2] = cols[c].z;
        view.m[c * 4 + 3] = c == 3 ? 1.0f : 0.0f;
    }
    // A far plane at or before the near one would make f - n zero or negative in the divisions
    // below.
    const float n = camera.nearClipPlane(), f = std::max(camera.farClipPlane(), n + 1e-3f);
    const float aspect = camera.aspect();
    Mat4 proj;
    if (camera.orthographic()) {
        const float size = camera.orthographicSize();
        proj.m[0] = 1.0f / (size * aspect);
        proj.m[5] = 1.0f / size;
        // Maps near to -1 and far to 1: n = 1 and f = 3 give z * 1 - 2.
        proj.m[10] = 2.0f / (f - n);
        proj.m[14] = -(f + n) / (f - n);
    } else {
        // The camera looks along +z: w is the depth in front of it.
        const float tanHalf = std::tan(camera.fieldOfView() * 0.5f * kDeg2Rad);
        proj.m[0] = 1.0f / (tanHalf * aspect);
        proj.m[5] = 1.0f / tanHalf;
        // With n = 1 and f = 3, clip z is 2z - 3. After division by w = z, depth 1 gives -1 and
        // depth 3 gives 1.
        proj.m[10] = (f + n) / (f - n);
        proj.m[11] = 1;
        proj.m[14] = -2 * f * n / (f - n);
        proj.m[15] = 0;
    }
    return proj * view;
}

int DrawList::drawCalls() const {
    int calls = 0;
    for (const DrawBatch& b : batches)
        if (b.indexCount > 0) ++calls;
    // A blur with 3 iterations adds 5 calls. The other pass kinds are already counted through
    // their batches.
    for (const DrawPass& p : passes)
        if (p.kind == DrawPass::Kind::Blur) calls += 2 + p.blurIterations;
    return calls;
}

uint32_t packColor(Color c) {
    // Clamped and rounded to the nearest step, so 0.5 becomes 128 and unpacks to about 0.502.
    auto byte = [](float v) { return static_cast<uint32_t>(std::lround(clamp01(v) * 255.0f)); };
    return byte(c.r) | byte(c.g) << 8 | byte(c.b) << 16 | byte(c.a) << 24;
}

Color unpackColor(uint32_t rgba) {
    auto f = [&](int shift) { return static_cast<float>((rgba >> shift) & 0xffu) / 255.0f; };
    return {f(0), f(8), f(16), f(24)};
}

void NullRenderServer::draw(const DrawList& list) {
    // Assigning into the kept vectors reuses their capacity.
    m_last.width = list.width;
    m_last.height = list.height;
    // The copied batches, passes and items hold raw pointers to images, cameras and components.
    // They are not owned, so they are valid only while those objects live.
    m_last.vertices.assign(list.vertices.begin(), list.vertices.end());
    m_last.indices.assign(list.indices.begin(), list.indices.end());
    m_last.batches.assign(list.batches.begin(), list.batches.end());
    m_last.passes.assign(list.passes.begin(), list.passes.end());
    m_last.items.assign(list.items.begin(), list.items.end());
    ++m_stats.frames;
    m_stats.drawCalls = list.drawCalls();
    m_stats.vertices = static_cast<int>(list.vertices.size());
    m_stats.uploads = 0;
}

} // namespace engine
