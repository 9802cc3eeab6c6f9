/*
 * Turns the scene into a DrawList once per frame. It gathers what can be drawn into candidates,
 * then for each camera culls, sorts and emits them as vertices, indices and batches, adds blur
 * passes, and puts the interface layer on top. Emission goes through one open batch at the end of
 * the list: useBatch picks or starts it, the triangles are appended, and itemDone settles whether
 * it is still opaque. Along the way the last opaque quad that fills the screen is remembered, and
 * once everything is emitted applyCover drops what lies beneath it. The steps share member state
 * such as the light, the open batch and the cover, so their order in build matters.
 */
#include "engine/render/draw_list_builder.h"

#include <algorithm>
#include <cmath>

#include "engine/camera/camera.h"
#include "engine/engine.h"
#include "engine/particles/particle_emitter.h"
#include "engine/physics/collider.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderers.h"
#include "engine/render/screen_blur.h"
#include "engine/render/screen_mesh.h"
#include "engine/ui/image.h"

namespace engine {

namespace {

// Upper limit of particles drawn per emitter; when more are alive, the newest are kept.
constexpr size_t kMaxParticles = 48;

Color multiply(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// A repeatable value in [0, 1) for particle `i` of an emitter and channel `k`.
float hash01(uint32_t i, uint32_t k) {
    // Mixes both numbers so that neighbouring particles and channels give unrelated values.
    // Nothing random is stored, so a particle gets the same values in every frame.
    uint32_t h = i * 0x9E3779B1u ^ (k + 0x7F4A7C15u) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    // Dropping 8 bits leaves 24, which a float holds exactly. The largest value is (2^24 - 1) /
    // 2^24, so the result never rounds up to 1.
    return static_cast<float>(h >> 8) / static_cast<float>(1u << 24);
}

// The material slots a draw reads, numbered once.
struct Slots {
    Material::SlotId color = Material::slotId("_Color");
    Material::SlotId power = Material::slotId("_Power");
    Material::SlotId fogColor = Material::slotId("_FogColor");
    Material::SlotId top = Material::slotId("_Color1");
    Material::SlotId bottom = Material::slotId("_Color2");
};
const Slots& slots() {
    // Numbered on the first call and kept, so drawing does no lookup by name.
    static const Slots numbered;
    return numbered;
}

// The component's colour times the material's `_Color`, with `_Power` scaling alpha alone. A
// negative power counts as 0. Nothing is capped at 1 here, so callers test opacity with >= 1.
Color rendererColor(const Renderer& r) {
    Color c = r.color;
    if (r.material) {
        const Slots& s = slots();
        if (r.material->hasColor(s.color)) c = multiply(c, r.material->getColor(s.color));
        if (r.material->hasFloat(s.power)) c.a *= std::max(0.0f, r.material->getFloat(s.power));
    }
    return c;
}

// Returns null when the material sets no fog colour, and the scene's is then used. Otherwise the
// result points into `storage`, which must outlive the vertices built with it.
const Color* fogOverride(const Renderer& r, Color& storage) {
    if (!r.material || !r.material->hasColor(slots().fogColor)) return nullptr;
    storage = r.material->getColor(slots().fogColor);
    return &storage;
}

} // namespace

// Builds the world transform by recursion up to the root. The parent's axes act on the child's
// axes and its full transform on the child's origin, so a turned child under an unevenly scaled
// parent keeps its skew, which a single rotation and scale could not express.
Affine Affine::of(const Transform& transform) {
    Affine local;
    const Quat q = transform.localRotation();
    const Vec3 s = transform.localScale();
    local.x = q * Vec3{s.x, 0, 0};
    local.y = q * Vec3{0, s.y, 0};
    local.z = q * Vec3{0, 0, s.z};
    local.t = transform.localPosition();
    const Transform* parent = transform.parent();
    if (!parent) return local;
    const Affine p = of(*parent);
    Affine out;
    out.x = p.applyVector(local.x);
    out.y = p.applyVector(local.y);
    out.z = p.applyVector(local.z);
    out.t = p.apply(local.t);
    return out;
}

// Room for a usual scene up front; the vectors still grow past it when needed, and clearing them
// keeps the memory.
DrawListBuilder::DrawListBuilder() {
    m_cameras.reserve(16);
    m_lights.reserve(16);
    m_candidates.reserve(2048);
    m_sorted.reserve(2048);
}

// Sorts the components of active objects into cameras, lights and candidates. A candidate carries
// its world transform and a bounding sphere, worked out once here and reused by every camera.
void DrawListBuilder::collect(Engine& engine) {
    m_cameras.clear();
    m_candidates.clear();
    m_lights.clear();
    // The registry holds the active objects with something to draw, in scene order.
    for (const auto& entry : engine.drawRegistry().entries()) {
        GameObject* o = entry.item;
        if (!o->isAlive() || !o->activeInHierarchy()) continue;
        bool hasRenderer = false;
        const Image* image = nullptr;
        for (const auto& comp : o->components()) {
            Component* c = comp.get();
            const uint16_t kinds = c->kinds();
            // The kind bits choose the branch and make the static_casts below valid, so a cast
            // must stay behind the test of its own bit.
            if (!(kinds & kDrawnKinds) || !c->isAlive()) continue;
            if (kinds & kKindCamera) {
                auto* cam = static_cast<Camera*>(c);
                if (cam->enabled()) m_cameras.push_back(cam);
                continue;
            }
            if (kinds & kKindLight) {
                // Taken whatever its type or enabled state; build filters the lights when it picks
                // one.
                m_lights.push_back(static_cast<const Light*>(c));
                continue;
            }
            if (kinds & kKindRenderer) {
                auto* r = static_cast<Renderer*>(c);
                // Set before the visibility test, so hiding a renderer does not make the object's
                // plain box appear in its place.
                hasRenderer = true;
                if (!r->visible) continue;
                Candidate cand;
                cand.source = r;
                cand.layer = o->layer();
                cand.sortingOrder = r->sortingOrder;
                cand.world = Affine::of(o->transform());
                Vec2 size{1, 1}, pivot{0.5f, 0.5f};
                if (r->shape() == Renderer::Shape::Sprite) {
                    auto* s = static_cast<SpriteRenderer*>(r);
                    cand.kind = Kind::Sprite;
                    size = s->size;
                    pivot = s->pivot;
                } else if (r->shape() == Renderer::Shape::Gradient) {
                    auto* g = static_cast<GradientRenderer*>(r);
                    cand.kind = Kind::Gradient;
                    size = g->size;
                    pivot = g->pivot;
                } else if (r->shape() == Renderer::Shape::Mesh) {
                    auto* m = static_cast<MeshRenderer*>(r);
                    // Meshes without vertices or indices stop here, which lets emit dereference
                    // the mesh without testing it.
                    if (!m->mesh || m->mesh->vertices.empty() || m->mesh->indices.empty()) continue;
                    cand.kind = Kind::Mesh;
                    Vec3 lo = m->mesh->vertices[0], hi = lo;
                    for (const Vec3& v : m->mesh->vertices) {
                        lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
                        hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
                    }
                    const Vec3 mid = (lo + hi) * 0.5f;
                    cand.center = cand.world.apply(mid);
                    // Distance from the middle of the mesh's bounds to their transformed upper
                    // corner, so scale and rotation are included.
                    cand.radius = (cand.world.apply(hi) - cand.center).length();
                    m_candidates.push_back(cand);
                    continue;
                } else {
                    continue;
                }
                // Offset from the pivot to the middle of the quad: a 2 by 4 sprite with its pivot
                // at (0.5, 0) has its middle at (0, 2).
                const Vec3 mid{(0.5f - pivot.x) * size.x, (0.5f - pivot.y) * size.y, 0};
                cand.center = cand.world.apply(mid);
                // Half the transformed diagonal; an unscaled 3 by 4 quad gets a radius of 2.5.
                cand.radius = (cand.world.applyVector(Vec3{size.x, size.y, 0}) * 0.5f).length();
                m_candidates.push_back(cand);
                continue;
            }
            if (kinds & kKindParticleEmitter) {
                auto* p = static_cast<ParticleEmitter*>(c);
                // Stopped or disabled emitters give no candidate, so none of their remaining
                // particles are drawn either.
                if (!p->isActiveAndEnabled() || !p->isPlaying()) continue;
                Candidate cand;
                cand.source = p;
                cand.kind = Kind::Particles;
                cand.layer = o->layer();
                cand.sortingOrder = p->sortingOrder;
                cand.world = Affine::of(o->transform());
                cand.center = cand.world.t;
                const Vec3 s = o->transform().lossyScale();
                const float reach = p->startSpeed * p->lifetime + p->startSize;
                cand.radius = reach * std::max({std::fabs(s.x), std::fabs(s.y), 1.0f}) +
                              std::max(p->shapeScale.x, p->shapeScale.y);
                m_candidates.push_back(cand);
                continue;
            }
            // Only remembered for now: a renderer may still follow among the components, and it
            // takes precedence over the box.
            if (kinds & kKindImage) image = static_cast<const Image*>(c);
        }
        // A world object with nothing but its colour: a box of its collider's size.
        if (image && !hasRenderer && !o->rectTransform()) {
            Vec2 size{0, 0};
            // The collider sits on the object or on the root it belongs to; the box takes
            // its place.
            const Collider* collider = o->getComponentInParent<Collider>();
            const GameObject* boxOwner = collider ? &collider->gameObject() : nullptr;
            const Vec2 boxOffset = collider ? collider->offset() : Vec2{};
            if (auto* box = dynamic_cast<const BoxCollider*>(collider))
                size = box->size();
            else if (auto* circle = dynamic_cast<const CircleCollider*>(collider))
                size = {circle->radius() * 2, circle->radius() * 2};
            else if (auto* capsule = dynamic_cast<const CapsuleCollider*>(collider))
                size = capsule->size();
            // Without a collider of a known shape the size stays 0 and the object draws nothing.
            if (size.x > 0 && size.y > 0 && boxOwner) {
                Candidate cand;
                cand.source = image;
                cand.kind = Kind::Box;
                cand.layer = o->layer();
                cand.world = Affine::of(boxOwner->transform());
                // Moves the origin to the collider's centre, so emit can lay the box out evenly
                // around (0, 0).
                cand.world.t = cand.world.apply({boxOffset.x, boxOffset.y, 0});
                cand.boxSize = size;
                cand.boxColor = image->color;
                cand.center = cand.world.t;
                cand.radius = (cand.world.applyVector(Vec3{size.x, size.y, 0}) * 0.5f).length();
                m_candidates.push_back(cand);
            }
        }
    }
    // Lower draw order first; equal orders keep the scene's order (an insertion sort: few cameras,
    // stable, and no scratch buffer).
    for (size_t i = 1; i < m_cameras.size(); ++i)
        for (size_t j = i; j > 0 && m_cameras[j]->drawOrder < m_cameras[j - 1]->drawOrder; --j)
            std::swap(m_cameras[j], m_cameras[j - 1]);
}

// Fills `list` for one frame of the given size. The atlas is prepared before any region is asked
// for, and collect runs before the cameras, which all read the same candidates.
void DrawListBuilder::build(Engine& engine, SpriteAtlas& atlas, int width, int height, DrawList& list) {
    list.clear();
    // Forgets the cover of the previous frame, whose batch and index numbers mean nothing in the
    // new list.
    m_cover = {};
    list.width = m_width = width;
    list.height = m_height = height;
    atlas.prepare(height);
    collect(engine);

    // Light and fog of the scene.
    RenderSettings defaults;
    // A scene without settings uses the defaults. The local object is enough, since the values
    // needed later are copied into m_light.
    const RenderSettings* settings = engine.findService<RenderSettings>();
    if (!settings) settings = &defaults;
    Color light{0, 0, 0, 1};
    // Only the strongest enabled directional light counts. White at intensity 0.5 has power 1.5
    // and beats pure red at intensity 1, which has 1. Starting at -1 lets a black light be chosen
    // too.
    float best = -1;
    for (const Light* l : m_lights) {
        if (!l->isActiveAndEnabled() || l->type != Light::Type::Directional) continue;
        const float power = (l->color.r + l->color.g + l->color.b) * l->intensity;
        if (power > best) {
            best = power;
            light = {l->color.r * l->intensity, l->color.g * l->intensity, l->color.b * l->intensity, 1};
        }
    }
    const Color& amb = settings->ambientLight;
    // Ambient and directional light add up and are capped per channel: 0.3 + 0.9 gives 1. Each lit
    // vertex is multiplied by this one tint, whichever way it faces.
    m_light.tint = {clamp01(amb.r + light.r), clamp01(amb.g + light.g), clamp01(amb.b + light.b), 1};
    m_light.fog = settings->fog;
    m_light.fogColor = settings->fogColor;
    m_light.fogStart = settings->fogStartDistance;
    // Keeps the fog range above zero, since vertex divides by it.
    m_light.fogEnd = std::max(settings->fogEndDistance, settings->fogStartDistance + 1e-3f);

    // Until a blur, the world is drawn at the blur's size, where plain batches save too little to
    // pay for calls of their own.
    m_blurAhead = false;
    for (const Camera* camera : m_cameras)
        if (const ScreenBlur* blur = camera->gameObject().getComponent<ScreenBlur>(); blur && blur->active)
            m_blurAhead = true;
    for (const Camera* camera : m_cameras) {
        buildCamera(*camera, atlas, list);
        const ScreenBlur* blur = camera->gameObject().getComponent<ScreenBlur>();
        if (blur && blur->active) {
            // Cleared at the first active blur, so cameras after it may again give large plain
            // things batches of their own.
            m_blurAhead = false;
            DrawPass pass;
            pass.kind = DrawPass::Kind::Blur;
            pass.camera = camera;
            // A blur adds no batches: its batchCount stays 0, and firstBatch marks where it falls
            // between the passes.
            pass.firstBatch = static_cast<uint32_t>(list.batches.size());
            // The blur image is at least one pixel and never larger than the screen, and the
            // iterations are held to 0..16.
            pass.blurWidth = std::clamp(blur->width, 1, std::max(1, width));
            pass.blurHeight = std::clamp(blur->height, 1, std::max(1, height));
            pass.blurIterations = std::clamp(blur->iterations, 0, 16);
            list.passes.push_back(pass);
        }
    }
    // The interface comes last because it lies on top. The cover is applied once everything is
    // emitted, as a later one replaces an earlier one, and markDrawnSmall must follow because it
    // reads the covered flags set there.
    emitScreen(engine, atlas, list);
    applyCover(list);
    markDrawnSmall(list);
}

// Marks the unbroken run of world passes at the start of the list when an uncovered blur ends it.
// World, World, Blur marks the first two; a list without a blur, or with a covered one there,
// marks none.
void DrawListBuilder::markDrawnSmall(DrawList& list) const {
    size_t blur = 0;
    while (blur < list.passes.size() && list.passes[blur].kind == DrawPass::Kind::World)
        ++blur;
    if (blur == 0 || blur == list.passes.size() || list.passes[blur].kind != DrawPass::Kind::Blur ||
        list.passes[blur].covered)
        return;
    for (size_t p = 0; p < blur; ++p)
        list.passes[p].drawnSmall = true;
}

// Called once for an item, after useBatch. A fresh batch takes the item's opacity, and later items
// can only lower it: opaque then translucent gives false, and a further opaque item does not bring
// it back.
void DrawListBuilder::itemDone(DrawList& list, bool opaque) {
    DrawBatch& b = list.batches.back();
    b.opaque = (m_batchFresh || b.opaque) && opaque;
    m_batchFresh = false;
}

// Records the quad just emitted as the frame's cover if it fills the screen. It must run right
// after quad(), because it takes the last six indices, the last batch and the last pass to be that
// quad's.
void DrawListBuilder::checkCover(const DrawList& list, const Vec3 (&corners)[4]) {
    float x[4], y[4];
    for (int i = 0; i < 4; ++i) {
        float clip[4];
        m_viewProjection.apply(corners[i], clip);
        // With a corner at or behind the eye the projected outline means nothing, so no cover is
        // claimed.
        if (clip[3] <= 1e-6f) return;
        x[i] = (clip[0] / clip[3] * 0.5f + 0.5f) * static_cast<float>(m_width);
        y[i] = (clip[1] / clip[3] * 0.5f + 0.5f) * static_cast<float>(m_height);
    }
    // The quad is convex: it holds the screen when every screen corner is on the inner side of all
    // four edges (either winding).
    const float sx[4] = {0, static_cast<float>(m_width), static_cast<float>(m_width), 0};
    const float sy[4] = {0, 0, static_cast<float>(m_height), static_cast<float>(m_height)};
    int positive = 0, negative = 0;
    for (int e = 0; e < 4; ++e) {
        const int n = (e + 1) % 4;
        for (int k = 0; k < 4; ++k) {
            // The sign tells on which side of edge e the screen corner lies. A zero counts for
            // neither side, so a quad whose edges run exactly along the screen's still covers it.
            const float cross = (x[n] - x[e]) * (sy[k] - y[e]) - (y[n] - y[e]) * (sx[k] - x[e]);
            if (cross > 0) ++positive;
            if (cross < 0) ++negative;
        }
    }
    if (positive > 0 && negative > 0) return;
    // Overwrites any earlier cover: things are emitted in drawing order, so the latest one hides
    // the most.
    m_cover.found = true;
    m_cover.pass = static_cast<uint32_t>(list.passes.size() - 1);
    m_cover.batch = static_cast<uint32_t>(list.batches.size() - 1);
    m_cover.firstIndex = static_cast<uint32_t>(list.indices.size() - 6);
}

// Drops the triangles hidden beneath the recorded cover. Batches are emptied rather than erased,
// because passes and items refer to them by number.
void DrawListBuilder::applyCover(DrawList& list) const {
    if (!m_cover.found) return;
    for (uint32_t i = 0; i < m_cover.batch; ++i)
        list.batches[i].indexCount = 0;
    DrawBatch& b = list.batches[m_cover.batch];
    // The count must be cut before firstIndex moves. A batch that starts at 100 with 30 indices
    // and has its cover at 112 ends up starting at 112 with 18.
    b.indexCount -= m_cover.firstIndex - b.firstIndex;
    b.firstIndex = m_cover.firstIndex;
    // The pass that holds the cover is not marked, since the cover and what follows it are still
    // drawn.
    for (uint32_t p = 0; p < m_cover.pass; ++p)
        list.passes[p].covered = true;
}

// Emits the candidates this camera sees as one world pass. The pass is pushed before its batches,
// so that checkCover finds it as the last one, and its batch count is filled in at the end.
void DrawListBuilder::buildCamera(const Camera& camera, SpriteAtlas& atlas, DrawList& list) {
    DrawPass pass;
    pass.kind = DrawPass::Kind::World;
    pass.camera = &camera;
    pass.viewProjection = Mat4::viewProjection(camera);
    pass.clearsColor = camera.clearsColor;
    pass.clearColor = camera.backgroundColor();
    pass.firstBatch = static_cast<uint32_t>(list.batches.size());
    const uint32_t passIndex = static_cast<uint32_t>(list.passes.size());
    list.passes.push_back(pass);
    // Closes the previous pass's batch; otherwise the first item here could join it and be drawn
    // with the wrong camera.
    m_batchOpen = false;
    m_viewProjection = pass.viewProjection;

    const Transform& ct = camera.transform();
    m_cameraPosition = ct.position();
    m_cameraForward = ct.forward();
    const Quat inv = ct.rotation().inverse();
    const float nearPlane = camera.nearClipPlane(), farPlane = camera.farClipPlane();
    m_sorted.clear();
    for (uint32_t i = 0; i < m_candidates.size(); ++i) {
        const Candidate& c = m_candidates[i];
        // The mask has 32 bits, so a layer outside 0..31 cannot be shifted to and is not drawn.
        if (c.layer < 0 || c.layer > 31 || !(camera.cullingMask & (1u << c.layer))) continue;
        // The sphere's centre in camera space, where z is the depth along the view. It serves the
        // culling, the sorting and the sprite resolution.
        const Vec3 view = inv * (c.center - m_cameraPosition);
        if (view.z + c.radius < nearPlane || view.z - c.radius > farPlane) continue;
        // Half the visible width and height at the centre's depth. A centre behind a perspective
        // camera is measured at depth 0; an orthographic view is asked for at a fixed distance.
        const Vec2 half =
            camera.viewSizeAtDistance(camera.orthographic() ? 1.0f : std::max(view.z, 0.0f)) * 0.5f;
        if (std::fabs(view.x) - c.radius > half.x || std::fabs(view.y) - c.radius > half.y) continue;
        m_sorted.push_back({view.z, c.sortingOrder, i});
    }
    // Farthest first, then by sorting order, then as collected. Depth 10 is drawn before depth 5
    // whatever their sorting orders. The index settles ties, since std::sort alone may swap equal
    // entries between frames.
    std::sort(m_sorted.begin(), m_sorted.end(), [](const Sorted& a, const Sorted& b) {
        if (a.depth != b.depth) return a.depth > b.depth;
        if (a.order != b.order) return a.order < b.order;
        return a.index < b.index;
    });
    for (const Sorted& s : m_sorted) {
        const Candidate& c = m_candidates[s.index];
        // Something invisible adds no geometry and gets no item.
        if (!emit(c, camera, s.depth, atlas, list)) continue;
        list.items.push_back(
            {c.source, passIndex, static_cast<uint32_t>(list.batches.size() - 1), s.depth, c.sortingOrder});
    }
    list.passes[passIndex].batchCount =
        static_cast<uint32_t>(list.batches.size()) - list.passes[passIndex].firstBatch;
}

// Makes sure the last batch can take the next triangles, and starts a new one if not. Only the
// last batch is considered, which keeps the drawing order. A textured thing never joins a plain
// batch, as that is drawn without a texture. `clipRect` is read only when `clip` is set.
void DrawListBuilder::useBatch(DrawList& list, TextureRef texture, BlendMode blend, bool plain, bool big,
                               bool clip, const int* clipRect) {
    if (m_batchOpen && !list.batches.empty()) {
        const DrawBatch& b = list.batches.back();
        const bool sameClip = b.clip == clip && (!clip || std::equal(clipRect, clipRect + 4, b.clipRect));
        // A small plain thing rides along in a batch that reads the texture (its solid vertices
        // skip the read): a call of its own would cost more than it saves. A big one is worth one:
        // no per-pixel test, and no blending when it is opaque.
        if (b.texture == texture && b.blend == blend && sameClip && (b.plain == plain || (plain && !big)))
            return;
    }
    DrawBatch b;
    b.texture = texture;
    b.blend = blend;
    b.plain = plain;
    b.clip = clip;
    if (clip) std::copy(clipRect, clipRect + 4, b.clipRect);
    // The batch begins at the current end of the indices, so its triangles must be appended after
    // this call and before the next batch.
    b.firstIndex = static_cast<uint32_t>(list.indices.size());
    list.batches.push_back(b);
    m_batchOpen = true;
    m_batchFresh = true;
}

// Appends one vertex with light and fog worked into it. Light scales red, green and blue and
// leaves alpha alone.
void DrawListBuilder::vertex(DrawList& list, Vec3 world, float u, float v, Color color, bool lit, bool fogged,
                             const Color* fogColor) {
    if (lit) {
        color.r *= m_light.tint.r;
        color.g *= m_light.tint.g;
        color.b *= m_light.tint.b;
    }
    uint32_t fog = 0;
    if (fogged && m_light.fog) {
        // Distance along the view, so that fog does not change as things move across the screen.
        const float d = Vec3::dot(world - m_cameraPosition, m_cameraForward);
        // With fog from 10 to 30, a distance of 20 gives 0.5; nearer than 10 gives 0 and beyond 30
        // gives 1.
        const float f = clamp01((d - m_light.fogStart) / (m_light.fogEnd - m_light.fogStart));
        Color fc = fogColor ? *fogColor : m_light.fogColor;
        // The alpha of the fog colour is replaced by the amount, which is where DrawVertex expects
        // it.
        fc.a = f;
        fog = packColor(fc);
    }
    list.vertices.push_back({world.x, world.y, world.z, u, v, packColor(color), fog});
}

// Two triangles, 0-1-2 and 0-2-3, that share a diagonal. The four vertices from `first` must run
// around the outline, and useBatch must have been called already.
void DrawListBuilder::quad(DrawList& list, uint32_t first) {
    for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u})
        list.indices.push_back(first + k);
    list.batches.back().indexCount += 6;
}

// Writes one candidate's triangles into the list and returns false if there is nothing to see.
// Sprites, gradients and boxes decide that before useBatch, so an invisible one neither opens a
// batch nor splits a run.
bool DrawListBuilder::emit(const Candidate& c, const Camera& camera, float depth, SpriteAtlas& atlas,
                           DrawList& list) {
    const uint32_t first = static_cast<uint32_t>(list.vertices.size());
    // Pixels per world unit at this depth, for the size sprites are rasterised at.
    const float viewHeight =
        camera.viewSizeAtDistance(camera.orthographic() ? 1.0f : std::max(depth, 1e-3f)).y;
    // A 1080 pixel screen that shows 10 world units at this depth gives 108 pixels per unit.
    const float ppu = static_cast<float>(m_height) / std::max(viewHeight, 1e-6f);
    Color fogStorage;
    // Big enough on screen (an eighth of it) for a plain batch of its own to pay for its call.
    const float across = c.radius * 2 * ppu;
    const bool big = !m_blurAhead &&
                     across * across >= 0.125f * static_cast<float>(m_width) * static_cast<float>(m_height);
    switch (c.kind) {
    case Kind::Sprite: {
        const auto& s = *static_cast<const SpriteRenderer*>(c.source);
        // Measured on the transformed edges, so the scale of the object and its parents counts
        // towards the resolution asked of the atlas.
        const float pw = c.world.applyVector({s.size.x, 0, 0}).length() * ppu;
        const float ph = c.world.applyVector({0, s.size.y, 0}).length() * ppu;
        const Color color = rendererColor(s);
        if (color.a <= 0) return false;
        const AtlasRegion& r = s.sprite.empty() ? atlas.white() : atlas.region(s.sprite, pw, ph);
        useBatch(list, {nullptr, r.page}, s.blend, s.sprite.empty(), big);
        const Color* fog = fogOverride(s, fogStorage);
        const float x0 = -s.pivot.x * s.size.x, x1 = x0 + s.size.x;
        const float y0 = -s.pivot.y * s.size.y, y1 = y0 + s.size.y;
        // A white sprite is solid: it reads no texel even where it rides in a textured batch.
        const bool solid = s.sprite.empty();
        // Flipping swaps the left and right texture edges and leaves the corners in place. The
        // bottom takes v1, because atlas rows run downwards.
        const float ul = solid ? kSolidUv : s.flipX ? r.u1 : r.u0;
        const float ur = solid ? kSolidUv : s.flipX ? r.u0 : r.u1;
        const float vb = solid ? kSolidUv : r.v1, vt = solid ? kSolidUv : r.v0;
        const Vec3 corners[4] = {c.world.apply({x0, y0, 0}), c.world.apply({x1, y0, 0}),
                                 c.world.apply({x1, y1, 0}), c.world.apply({x0, y1, 0})};
        vertex(list, corners[0], ul, vb, color, s.lit, s.fogged, fog);
        vertex(list, corners[1], ur, vb, color, s.lit, s.fogged, fog);
        vertex(list, corners[2], ur, vt, color, s.lit, s.fogged, fog);
        vertex(list, corners[3], ul, vt, color, s.lit, s.fogged, fog);
        quad(list, first);
        // The quad counts as opaque only if blend mode, texels and colour all agree; a wrong yes
        // would switch blending off and let checkCover discard what shows through.
        const bool opaque = s.blend == BlendMode::Alpha && r.opaque && color.a >= 1;
        itemDone(list, opaque);
        if (opaque) checkCover(list, corners);
        break;
    }
    case Kind::Gradient: {
        const auto& g = *static_cast<const GradientRenderer*>(c.source);
        const AtlasRegion& r = atlas.white();
        Color top = g.top, bottom = g.bottom;
        if (g.material) {
            // The component's own colour is passed as the fallback for a material that does not
            // set the slot.
            top = g.material->getColor(slots().top, top);
            bottom = g.material->getColor(slots().bottom, bottom);
        }
        const Color tint = rendererColor(g);
        top = multiply(top, tint);
        bottom = multiply(bottom, tint);
        // One transparent end is fine, as the ramp still shows towards the other.
        if (top.a <= 0 && bottom.a <= 0) return false;
        useBatch(list, {nullptr, r.page}, g.blend, true, big);
        const Color* fog = fogOverride(g, fogStorage);
        const float x0 = -g.pivot.x * g.size.x, x1 = x0 + g.size.x;
        const float y0 = -g.pivot.y * g.size.y, y1 = y0 + g.size.y;
        const float u = kSolidUv, v = kSolidUv;
        const Vec3 corners[4] = {c.world.apply({x0, y0, 0}), c.world.apply({x1, y0, 0}),
                                 c.world.apply({x1, y1, 0}), c.world.apply({x0, y1, 0})};
        // The lower two corners take the bottom colour and the upper two the top one;
        // interpolation between the vertices makes the ramp.
        vertex(list, corners[0], u, v, bottom, g.lit, g.fogged, fog);
        vertex(list, corners[1], u, v, bottom, g.lit, g.fogged, fog);
        vertex(list, corners[2], u, v, top, g.lit, g.fogged, fog);
        vertex(list, corners[3], u, v, top, g.lit, g.fogged, fog);
        quad(list, first);
        const bool opaque = g.blend == BlendMode::Alpha && top.a >= 1 && bottom.a >= 1;
        itemDone(list, opaque);
        if (opaque) checkCover(list, corners);
        break;
    }
    case Kind::Mesh: {
        const auto& m = *static_cast<const MeshRenderer*>(c.source);
        const Mesh& mesh = *m.mesh;
        const AtlasRegion& r =
            m.sprite.empty() ? atlas.white() : atlas.region(m.sprite, c.radius * 2 * ppu, c.radius * 2 * ppu);
        useBatch(list, {nullptr, r.page}, m.blend, m.sprite.empty(), big);
        const Color color = rendererColor(m);
        const Color* fog = fogOverride(m, fogStorage);
        // Needs a uv for every vertex, since the loop below reads them by vertex number.
        const bool textured = !m.sprite.empty() && mesh.uvs.size() >= mesh.vertices.size();
        // Without a sprite the mesh is solid; with one but no uvs, it takes the sprite's middle.
        const float cu = m.sprite.empty() ? kSolidUv : (r.u0 + r.u1) * 0.5f;
        const float cv = m.sprite.empty() ? kSolidUv : (r.v0 + r.v1) * 0.5f;
        // Starts from the blend mode and texture, and a single vertex with alpha below 1 turns it
        // off for the whole mesh.
        bool opaque = m.blend == BlendMode::Alpha && r.opaque;
        for (size_t i = 0; i < mesh.vertices.size(); ++i) {
            const Color vc = i < mesh.colors.size() ? multiply(mesh.colors[i], color) : color;
            opaque = opaque && vc.a >= 1;
            float u = cu, v = cv;
            if (textured) {
                u = r.u0 + (r.u1 - r.u0) * mesh.uvs[i].x;
                v = r.v1 + (r.v0 - r.v1) * mesh.uvs[i].y; // uv y up, atlas rows down
            }
            vertex(list, c.world.apply(mesh.vertices[i]), u, v, vc, m.lit, m.fogged, fog);
        }
        const uint32_t count = static_cast<uint32_t>(mesh.vertices.size());
        // An index past the mesh's vertices is pointed at its first one. That keeps the triangle
        // count intact and stops the mesh from reaching vertices of other items.
        for (uint16_t idx : mesh.indices)
            list.indices.push_back(first + (idx < count ? idx : 0));
        list.batches.back().indexCount += static_cast<uint32_t>(mesh.indices.size());
        itemDone(list, opaque);
        break;
    }
    // Particles have no stored state: each one's place, size and colour follow from its number and
    // the emitter's time, so the same time gives the same picture.
    case Kind::Particles: {
        const auto& p = *static_cast<const ParticleEmitter*>(c.source);
        const AtlasRegion& r = atlas.softDot();
        useBatch(list, {nullptr, r.page}, p.additive ? BlendMode::Additive : BlendMode::Alpha, false, false);
        const float now = p.time();
        const float rate = std::max(p.emissionRate, 0.0f);
        // The floor keeps the division by the lifetime below from hitting zero.
        const float life = std::max(p.lifetime, 1e-3f);
        if (rate <= 0) break;
        // Particle i leaves at i / rate; the ones still alive now are drawn.
        const float emitEnd = p.loop ? now : std::min(now, p.duration);
        itemDone(list, false);
        // At rate 10, time 2 and lifetime 0.5, particles 15 to 20 are drawn, six in all. The cap
        // raises the first to last - 47. Once a finished emitter's particles have all expired, the
        // first lies past the last and the loop does not run.
        const auto last = static_cast<int64_t>(std::floor(emitEnd * rate));
        int64_t firstAlive = static_cast<int64_t>(std::ceil((now - life) * rate));
        firstAlive = std::max<int64_t>({firstAlive, 0, last - static_cast<int64_t>(kMaxParticles) + 1});
        for (int64_t i = firstAlive; i <= last; ++i) {
            const float born = static_cast<float>(i) / rate;
            const float age = now - born;
            // Rounding in the floor and ceil can let in a particle just outside its lifetime.
            if (age < 0 || age > life) continue;
            const auto id = static_cast<uint32_t>(i);
            const float angle = hash01(id, 0) * 2 * kPi;
            // The random factor runs from 0.5 to just under 1.5 times the start speed.
            const float speed = p.startSpeed * (0.5f + hash01(id, 1));
            const Vec3 start{(hash01(id, 2) - 0.5f) * p.shapeScale.x, (hash01(id, 3) - 0.5f) * p.shapeScale.y,
                             0};
            // The particle moves in a straight line at constant speed, in the emitter's local
            // space.
            const Vec3 local = start + Vec3{std::cos(angle), std::sin(angle), 0} * (speed * age);
            const float k = age / life;
            // Between 60 and 100 percent of the start size, shrinking to half of that by the end
            // of its life.
            const float size = p.startSize * (0.6f + 0.4f * hash01(id, 4)) * (1 - 0.5f * k);
            Color col = p.startColor;
            // Fades in over the first 0.05 seconds and out over the whole life. At age 0.025 of a
            // 1 second life the factor is 0.975 * 0.5, about 0.49.
            col.a *= (1 - k) * std::min(1.0f, age * 20);
            const Vec3 centre = c.world.apply(local);
            const uint32_t base = static_cast<uint32_t>(list.vertices.size());
            const float h = size * 0.5f;
            // The corners are offset in world space after the transform, so the quads stay upright
            // and the object's rotation and scale move the particles without turning or resizing
            // them.
            vertex(list, centre + Vec3{-h, -h, 0}, r.u0, r.v1, col, false, true, nullptr);
            vertex(list, centre + Vec3{h, -h, 0}, r.u1, r.v1, col, false, true, nullptr);
            vertex(list, centre + Vec3{h, h, 0}, r.u1, r.v0, col, false, true, nullptr);
            vertex(list, centre + Vec3{-h, h, 0}, r.u0, r.v0, col, false, true, nullptr);
            quad(list, base);
        }
        break;
    }
    case Kind::Box: {
        // Tested before useBatch, so a transparent box leaves the open batch alone.
        if (c.boxColor.a <= 0) return false;
        const AtlasRegion& r = atlas.white();
        useBatch(list, {nullptr, r.page}, BlendMode::Alpha, true, big);
        const float u = kSolidUv, v = kSolidUv;
        // The corners lie evenly around the origin, which collect has already moved to the
        // collider's centre.
        const float hx = c.boxSize.x * 0.5f, hy = c.boxSize.y * 0.5f;
        const Vec3 corners[4] = {c.world.apply({-hx, -hy, 0}), c.world.apply({hx, -hy, 0}),
                                 c.world.apply({hx, hy, 0}), c.world.apply({-hx, hy, 0})};
        for (const Vec3& corner : corners)
            vertex(list, corner, u, v, c.boxColor, true, true, nullptr);
        quad(list, first);
        itemDone(list, c.boxColor.a >= 1);
        if (c.boxColor.a >= 1) checkCover(list, corners);
        break;
    }
    }
    return true;
}

// Appends the interface as one pass in screen pixels, turning each of its batches into draw list
// vertices. A scene without a screen layer gets no such pass.
void DrawListBuilder::emitScreen(Engine& engine, SpriteAtlas& atlas, DrawList& list) {
    ScreenLayer* layer = engine.findService<ScreenLayer>();
    if (!layer) return;
    // The mesh is read right below, so it has to be rebuilt for this frame first.
    layer->build();
    const ScreenMesh& mesh = layer->mesh;
    DrawPass pass;
    pass.kind = DrawPass::Kind::Screen;
    pass.viewProjection = Mat4::screen(m_width, m_height);
    pass.firstBatch = static_cast<uint32_t>(list.batches.size());
    const uint32_t passIndex = static_cast<uint32_t>(list.passes.size());
    list.passes.push_back(pass);
    // The interface uses another matrix than the world, so it must not continue a camera's batch.
    m_batchOpen = false;
    const uint32_t vertexCount = static_cast<uint32_t>(mesh.vertices.size());
    for (const ScreenBatch& sb : mesh.batches) {
        // Skips empty batches and those whose range runs past the index array, as the loops below
        // read it unchecked.
        if (sb.indexCount == 0 || sb.firstIndex + sb.indexCount > mesh.indices.size()) continue;
        // The picture and where its uv 0..1 land.
        TextureRef texture;
        float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
        bool opaqueTexture = false;
        // The image is used only if its buffer holds 4 bytes for each pixel of its stated size;
        // otherwise the batch falls back to the atlas.
        if (sb.image && sb.image->width > 0 && sb.image->height > 0 &&
            sb.image->rgba.size() >= static_cast<size_t>(sb.image->width) * sb.image->height * 4) {
            texture.image = sb.image;
        } else {
            float longest = 0;
            if (sb.sprite && !sb.sprite->empty()) {
                // The sprite is rasterised at the size it covers on screen: the bounds of each run of
                // its quads between solid shapes, the largest of them (the atlas keeps the largest
                // size it was asked for anyway).
                float lx = 1e30f, ly = 1e30f, hx = -1e30f, hy = -1e30f;
                auto endRun = [&] {
                    // The bounds start inverted, so a run without vertices fails this test and
                    // adds nothing. A run 200 wide and 20 high asks for 200.
                    if (hx >= lx) longest = std::max({longest, hx - lx, hy - ly});
                    lx = ly = 1e30f;
                    hx = hy = -1e30f;
                };
                for (uint32_t k = 0; k < sb.indexCount; ++k) {
                    const uint32_t idx = mesh.indices[sb.firstIndex + k];
                    if (idx >= vertexCount) continue;
                    const ScreenVertex& sv = mesh.vertices[idx];
                    // A negative u marks a solid vertex. It ends the run, so that textured quads
                    // far apart with a solid shape between them are not measured as one large one.
                    if (sv.u < 0) {
                        endRun();
                        continue;
                    }
                    lx = std::min(lx, sv.x), hx = std::max(hx, sv.x);
                    ly = std::min(ly, sv.y), hy = std::max(hy, sv.y);
                }
                endRun();
            }
            const AtlasRegion& r = (sb.sprite && !sb.sprite->empty())
                                       ? atlas.region(*sb.sprite, longest, longest)
                                       : atlas.white();
            texture.page = r.page;
            opaqueTexture = r.opaque;
            // Sprite uv runs up from the bottom-left; the atlas stores rows from the top.
            u0 = r.u0, v0 = r.v1, u1 = r.u1, v1 = r.v0;
        }
        int clip[4] = {0, 0, 0, 0};
        if (sb.clip) {
            // Rounds outwards so that partly covered pixels stay visible: x 10.4 with width 5.2
            // runs from 10 to 16, a width of 6. An inverted rectangle becomes empty instead of
            // negative.
            clip[0] = static_cast<int>(std::floor(sb.clipRect.x));
            clip[1] = static_cast<int>(std::floor(sb.clipRect.y));
            clip[2] = std::max(0, static_cast<int>(std::ceil(sb.clipRect.x + sb.clipRect.width)) - clip[0]);
            clip[3] = std::max(0, static_cast<int>(std::ceil(sb.clipRect.y + sb.clipRect.height)) - clip[1]);
        }
        const bool plain = !texture.image && (!sb.sprite || sb.sprite->empty());
        useBatch(list, texture, sb.additive ? BlendMode::Additive : BlendMode::Alpha, plain, false, sb.clip,
                 clip);
        // The batch's own vertices, copied once each in first-use order.
        const uint32_t base = static_cast<uint32_t>(list.vertices.size());
        // Finds the lowest and highest vertex the batch uses. That whole range is copied in mesh
        // order, so an index only needs shifting: with lo 40 and base 100, index 42 becomes 102.
        uint32_t lo = UINT32_MAX, hi = 0;
        for (uint32_t k = 0; k < sb.indexCount; ++k) {
            const uint32_t idx = mesh.indices[sb.firstIndex + k];
            lo = std::min(lo, idx);
            hi = std::max(hi, idx);
        }
        // An index past the mesh's vertices drops the batch before any of its geometry is copied.
        if (hi >= vertexCount) continue;
        // Opaque when every vertex is, and every one that reads the texture reads opaque texels.
        bool opaque = !sb.additive;
        for (uint32_t idx = lo; idx <= hi; ++idx) {
            const ScreenVertex& sv = mesh.vertices[idx];
            const bool solid = plain || sv.u < 0;
            // opaqueTexture stays false for a CPU image, so a batch that samples one is blended
            // even if its pixels are solid.
            opaque = opaque && (sv.rgba >> 24) == 255 && (solid || opaqueTexture);
            if (solid)
                list.vertices.push_back({sv.x, sv.y, 0, kSolidUv, kSolidUv, sv.rgba, 0});
            else
                list.vertices.push_back(
                    {sv.x, sv.y, 0, u0 + (u1 - u0) * sv.u, v0 + (v1 - v0) * sv.v, sv.rgba, 0});
        }
        // Kept because the batch may have joined an earlier one; the cover below needs the place
        // of these indices in the whole list.
        const uint32_t firstIndex = static_cast<uint32_t>(list.indices.size());
        for (uint32_t k = 0; k < sb.indexCount; ++k)
            list.indices.push_back(base + mesh.indices[sb.firstIndex + k] - lo);
        list.batches.back().indexCount += sb.indexCount;
        itemDone(list, opaque);
        // An opaque rectangle over the whole screen hides everything before it: the last quad of
        // the batch that is one (a solid one among glyphs too).
        if (!sb.additive && !sb.clip && sb.indexCount % 6 == 0) {
            const float w = static_cast<float>(m_width), h = static_cast<float>(m_height);
            // Walks the quads from last to first and stops at the first match, since the latest
            // one hides the most.
            for (uint32_t k = sb.indexCount; k >= 6; k -= 6) {
                float lx = 1e30f, ly = 1e30f, hx = -1e30f, hy = -1e30f;
                bool quadOpaque = true;
                for (uint32_t j = k - 6; j < k; ++j) {
                    const ScreenVertex& sv = mesh.vertices[mesh.indices[sb.firstIndex + j]];
                    lx = std::min(lx, sv.x), hx = std::max(hx, sv.x);
                    ly = std::min(ly, sv.y), hy = std::max(hy, sv.y);
                    quadOpaque = quadOpaque && (sv.rgba >> 24) == 255 && (plain || sv.u < 0 || opaqueTexture);
                }
                // The bounds must reach past all four screen edges. This is a quick test before
                // the shape itself is checked.
                bool rectangle = quadOpaque && lx <= 0 && ly <= 0 && hx >= w && hy >= h;
                // Two triangles of its corners only, making up the rectangle: area of the pair.
                double area = 0;
                for (uint32_t j = k - 6; rectangle && j < k; j += 3) {
                    const ScreenVertex* t[3];
                    for (uint32_t q = 0; q < 3; ++q) {
                        t[q] = &mesh.vertices[mesh.indices[sb.firstIndex + j + q]];
                        rectangle =
                            rectangle && (t[q]->x == lx || t[q]->x == hx) && (t[q]->y == ly || t[q]->y == hy);
                    }
                    // For a 1000 by 500 rectangle each triangle adds 250000, and the sum of 500000
                    // passes the limit of 499500. If one of them is flat, the sum is half and the
                    // quad is refused.
                    area += std::fabs((t[1]->x - t[0]->x) * (t[2]->y - t[0]->y) -
                                      (t[2]->x - t[0]->x) * (t[1]->y - t[0]->y)) *
                            0.5;
                }
                if (!rectangle || area < static_cast<double>(hx - lx) * (hy - ly) * 0.999) continue;
                // Replaces a cover found in the world, because the interface is drawn over it.
                m_cover.found = true;
                m_cover.pass = passIndex;
                m_cover.batch = static_cast<uint32_t>(list.batches.size() - 1);
                // With the batch's indices starting at 300 and k at 12, the cover begins at 306.
                m_cover.firstIndex = firstIndex + k - 6;
                break;
            }
        }
        // Interface batches are listed without a source component, at depth 0 and sorting order 0.
        list.items.push_back({nullptr, passIndex, static_cast<uint32_t>(list.batches.size() - 1), 0, 0});
    }
    // Counted from the list rather than from the layer's batches, as several of those may have
    // been merged into one.
    list.passes[passIndex].batchCount =
        static_cast<uint32_t>(list.batches.size()) - list.passes[passIndex].firstBatch;
}

} // namespace engine
