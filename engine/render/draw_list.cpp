/*
 * Holds the matrix, colour and cost arithmetic behind a frame's draw list. The matrices take world
 * points or screen pixels to clip space, and the cost functions push a batch's triangles back
 * through its pass's matrix to estimate how many pixels they shade. The counts rely on the flags a
 * finished list carries: covered passes and emptied batches cost nothing, and passes marked
 * drawnSmall are charged at the size of the first uncovered blur. NullRenderServer keeps a copy of
 * the last list and its counts in place of drawing.
 */
#include "engine/render/draw_list.h"

#include <algorithm>
#include <cmath>

#include "engine/camera/camera.h"
#include "engine/render/render_server.h"

namespace engine {

// Each result column is this matrix applied to a column of `o`, so the product applies `o` first
// and this matrix second.
Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += m[k * 4 + row] * o.m[c * 4 + k];
            r.m[c * 4 + row] = sum;
        }
    return r;
}

void Mat4::apply(Vec3 p, float out[4]) const {
    for (int row = 0; row < 4; ++row)
        out[row] = m[row] * p.x + m[4 + row] * p.y + m[8 + row] * p.z + m[12 + row];
}

Mat4 Mat4::screen(int width, int height) {
    Mat4 r;
    // Width 200 gives a scale of 0.01, so pixel 0 lands on -1 and pixel 200 on 200 * 0.01 - 1 = 1.
    // The floor of 1 keeps an empty screen from dividing by zero.
    r.m[0] = 2.0f / static_cast<float>(std::max(width, 1));
    r.m[5] = 2.0f / static_cast<float>(std::max(height, 1));
    r.m[12] = -1;
    r.m[13] = -1;
    return r;
}

Mat4 Mat4::viewProjection(const Camera& camera) {
    const Transform& t = camera.transform();
    // The view matrix undoes the camera's transform: its first three columns are the world axes
    // turned by the inverse rotation, and the last is the camera position turned the same way and
    // negated.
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
    // The far plane is kept beyond the near one, because both projections divide by f - n.
    const float n = camera.nearClipPlane(), f = std::max(camera.farClipPlane(), n + 1e-3f);
    const float aspect = camera.aspect();
    Mat4 proj;
    if (camera.orthographic()) {
        const float size = camera.orthographicSize();
        proj.m[0] = 1.0f / (size * aspect);
        proj.m[5] = 1.0f / size;
        proj.m[10] = 2.0f / (f - n);
        proj.m[14] = -(f + n) / (f - n);
    } else {
        // The camera looks along +z: w is the depth in front of it.
        const float tanHalf = std::tan(camera.fieldOfView() * 0.5f * kDeg2Rad);
        // Depth n maps to -n with w = n, which is -1 after the divide; depth f maps to f with w =
        // f, which is 1.
        proj.m[0] = 1.0f / (tanHalf * aspect);
        proj.m[5] = 1.0f / tanHalf;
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
    // Just the first uncovered blur can skip its copy down, so the flag is cleared after it. With
    // 2 iterations that blur costs 3 calls when drawn small and 4 otherwise.
    bool small = !passes.empty() && passes.front().drawnSmall;
    for (const DrawPass& p : passes)
        if (p.kind == DrawPass::Kind::Blur && !p.covered) {
            calls += (small ? 1 : 2) + p.blurIterations;
            small = false;
        }
    return calls;
}

namespace {

// The screen position of a vertex through `m`, in pixels; false behind the eye.
bool toScreen(const Mat4& m, const DrawVertex& v, int width, int height, float& x, float& y) {
    float clip[4];
    m.apply({v.x, v.y, v.z}, clip);
    // A w near zero or below would blow up or mirror the division that follows.
    if (clip[3] <= 1e-6f) return false;
    x = (clip[0] / clip[3] * 0.5f + 0.5f) * static_cast<float>(width);
    y = (clip[1] / clip[3] * 0.5f + 0.5f) * static_cast<float>(height);
    return true;
}

} // namespace

// Finds the pass that owns the batch for its matrix, then sums the triangles' screen areas. An
// unknown index, an empty screen or a batch outside the world and screen passes gives 0.
double DrawList::batchCoverage(uint32_t index) const {
    if (index >= batches.size() || width <= 0 || height <= 0) return 0;
    const DrawPass* pass = nullptr;
    for (const DrawPass& p : passes)
        if (p.kind != DrawPass::Kind::Blur && index >= p.firstBatch && index < p.firstBatch + p.batchCount)
            pass = &p;
    if (!pass) return 0;
    const DrawBatch& b = batches[index];
    float lx = 0, ly = 0, hx = static_cast<float>(width), hy = static_cast<float>(height);
    if (b.clip) {
        lx = std::max(lx, static_cast<float>(b.clipRect[0]));
        ly = std::max(ly, static_cast<float>(b.clipRect[1]));
        hx = std::min(hx, static_cast<float>(b.clipRect[0] + b.clipRect[2]));
        hy = std::min(hy, static_cast<float>(b.clipRect[1] + b.clipRect[3]));
    }
    double pixels = 0;
    const double scale = pass->drawnSmall ? smallScale() : 1.0;
    for (uint32_t k = 0; k + 2 < b.indexCount; k += 3) {
        float x[3] = {}, y[3] = {};
        bool front = true;
        for (int j = 0; j < 3; ++j) {
            const uint32_t idx = indices[b.firstIndex + k + j];
            if (idx >= vertices.size() ||
                !toScreen(pass->viewProjection, vertices[idx], width, height, x[j], y[j]))
                front = false;
        }
        // A triangle with a corner behind the eye or a bad index is left out whole rather than
        // cut.
        if (!front) continue;
        const double area = std::fabs((x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0])) * 0.5;
        const float bx0 = std::min({x[0], x[1], x[2]}), bx1 = std::max({x[0], x[1], x[2]});
        const float by0 = std::min({y[0], y[1], y[2]}), by1 = std::max({y[0], y[1], y[2]});
        const double box = static_cast<double>(bx1 - bx0) * (by1 - by0);
        // A triangle with no width or height on screen shades nothing, and its box would divide by
        // zero below.
        if (box <= 0) continue;
        // The area is scaled by the share of the bounding box inside the limits, an estimate that
        // avoids real clipping. An area of 50 in a 10 by 10 box that is half inside counts as 50 *
        // 50 / 100 = 25.
        const double inside = static_cast<double>(std::max(0.0f, std::min(bx1, hx) - std::max(bx0, lx))) *
                              std::max(0.0f, std::min(by1, hy) - std::max(by0, ly));
        pixels += area * inside / box;
    }
    return pixels * scale / (static_cast<double>(width) * height);
}

double DrawList::coverage() const {
    if (width <= 0 || height <= 0) return 0;
    double total = 0;
    for (uint32_t i = 0; i < batches.size(); ++i)
        total += batchCoverage(i);
    const double screen = static_cast<double>(width) * height;
    bool small = !passes.empty() && passes.front().drawnSmall;
    for (const DrawPass& p : passes)
        if (p.kind == DrawPass::Kind::Blur && !p.covered) {
            // Down into the small image (unless drawn there), the blur runs there, and back over the
            // whole screen.
            const double image = static_cast<double>(p.blurWidth) * p.blurHeight / screen;
            // A blur image of a quarter of the width and height is 1/16 of the screen, so 2
            // iterations cost 1 + 3/16, or 1 + 2/16 when the passes before were drawn small.
            total += 1 + image * (small ? p.blurIterations : 1 + p.blurIterations);
            small = false;
        }
    return total;
}

// Reads the first uncovered blur, the one whose image the small passes draw into; without one the
// scale is 1.
double DrawList::smallScale() const {
    if (width <= 0 || height <= 0) return 1;
    for (const DrawPass& p : passes)
        if (p.kind == DrawPass::Kind::Blur && !p.covered)
            return static_cast<double>(p.blurWidth) * p.blurHeight / (static_cast<double>(width) * height);
    return 1;
}

uint32_t packColor(Color c) {
    // Clamping first keeps a channel from spilling into its neighbour's byte. 0.5 becomes 127.5
    // and rounds to 128.
    auto byte = [](float v) { return static_cast<uint32_t>(std::lround(clamp01(v) * 255.0f)); };
    return byte(c.r) | byte(c.g) << 8 | byte(c.b) << 16 | byte(c.a) << 24;
}

Color unpackColor(uint32_t rgba) {
    auto f = [&](int shift) { return static_cast<float>((rgba >> shift) & 0xffu) / 255.0f; };
    return {f(0), f(8), f(16), f(24)};
}

// Copies the list, so the last frame can still be inspected after the caller clears and refills
// its own.
void NullRenderServer::draw(const DrawList& list) {
    // Nothing goes to a GPU: the atlas's staged pictures are dropped once the list is taken.
    m_atlas.clearUploads();
    // Assigning into the kept vectors reuses their capacity.
    m_last.width = list.width;
    m_last.height = list.height;
    m_last.frameX = list.frameX;
    m_last.frameY = list.frameY;
    m_last.surfaceWidth = list.surfaceWidth;
    m_last.surfaceHeight = list.surfaceHeight;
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
