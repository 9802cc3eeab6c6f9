// The draw list the scene becomes, checked through the null renderer: no GPU involved.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/camera/camera.h"
#include "engine/engine.h"
#include "engine/particles/particle_emitter.h"
#include "engine/render/draw_list_builder.h"
#include "engine/render/render_server.h"
#include "engine/render/renderers.h"
#include "engine/render/screen_blur.h"
#include "engine/render/screen_mesh.h"
#include "engine/ui/graphic.h"

namespace {

using engine::Color;
using engine::DrawList;
using engine::DrawPass;
using engine::GameObject;
using engine::SpriteRenderer;
using engine::Vec3;

// Builds small scenes and checks the draw list they turn into. sprite() puts objects into the
// engine's scene, build() has the builder fill m_list from the engine and gives it to the null
// server, and the tests read the server's record of it. Most tests go through several stages,
// changing the scene and calling build() again, so each stage starts from what the one before left
// behind. A result that must outlast the next build() has to be copied first, as the particle test
// does with its vertices.
class NullDrawList : public ::testing::Test {
protected:
    // The camera stands at z -10 and the sprites sit at larger z, so a larger z means farther
    // away. The 200 x 400 screen set here has to match the size build() passes to the builder.
    NullDrawList() {
        GameObject& cam = GameObject::create("Camera");
        cam.transform().setPosition({0, 0, -10});
        m_camera = &cam.addComponent<engine::Camera>();
        engine::Camera::setScreenSize(200, 400);
    }
    // The screen size belongs to the Camera class and not to one camera, so it outlives the
    // fixture and would leak into later tests in the same process if it were not set back.
    ~NullDrawList() override { engine::Camera::setScreenSize(1080, 1920); }

    // Leaves the sprite path and colour at their defaults, which the batching tests count on as
    // white, opaque and without a picture. The returned reference lets a test change one property
    // in the same statement.
    SpriteRenderer& sprite(const char* name, Vec3 position, int order = 0) {
        GameObject& o = GameObject::create(name);
        o.transform().setPosition(position);
        auto& s = o.addComponent<SpriteRenderer>();
        s.sortingOrder = order;
        return s;
    }

    // Runs the whole path for one frame without advancing time: only m_engine.step() does that, so
    // two calls in a row see the same scene.
    const DrawList& build() {
        m_builder.build(m_engine, m_server.atlas(), 200, 400, m_list);
        m_server.draw(m_list);
        return m_server.lastList();
    }

    // Gives the names in drawing order, reading the server's last list, so build() has to run
    // first. Items with no source renderer are skipped because there is no object to name.
    std::vector<std::string> drawnNames() {
        std::vector<std::string> names;
        for (const auto& item : m_server.lastList().items)
            if (item.source) names.push_back(item.source->gameObject().name());
        return names;
    }

    // Declared first, so it exists before the constructor body creates the camera and is destroyed
    // after the list, whose items point at renderers in its scenes.
    engine::Engine m_engine;
    engine::Camera* m_camera = nullptr;
    engine::NullRenderServer m_server;
    engine::DrawListBuilder m_builder;
    DrawList m_list;
};

// Depth decides first: z 5, then the three at z 3, then z 1. Among those three the two with order
// -1 come before the one with 2, and the tie between them falls back to creation order.
TEST_F(NullDrawList, ItemsAreSortedBackToFrontThenBySortingOrderThenByCreation) {
    sprite("near", {0, 0, 1});
    sprite("far", {0, 0, 5});
    sprite("middle-high", {0, 0, 3}, 2);
    sprite("middle-low", {0, 0, 3}, -1);
    sprite("middle-low-later", {0, 0, 3}, -1);
    build();
    EXPECT_EQ(drawnNames(),
              (std::vector<std::string>{"far", "middle-low", "middle-low-later", "middle-high", "near"}));
}

// The draw list reads a registry kept up as objects change, not a walk of the scenes; its order
// must stay the walk's, since equal depths and sorting orders draw in it.
TEST_F(NullDrawList, TheRegistryKeepsTheOrderOfAWalkOfTheScenes) {
    // What a walk of every object finds: visible renderers of active objects, scene by scene.
    auto walked = [&] {
        // This is the slow but plain answer the registry is compared with. It adds one name per
        // visible renderer, so an object with two of them would appear twice, just as it would
        // give two items.
        std::vector<std::string> names;
        // The persistent scene comes first, which is why an object moved there by
        // dontDestroyOnLoad jumps ahead of older ones.
        for (engine::SceneGraph* graph : {&m_engine.persistentScene(), &m_engine.activeScene()})
            for (size_t i = 0; i < graph->slotCount(); ++i) {
                const GameObject* o = graph->slot(i);
                // A slot may be empty, or hold an object that is destroyed but not yet removed;
                // neither may count. activeInHierarchy() also leaves out children of an inactive
                // parent.
                if (!o || !o->isAlive() || !o->activeInHierarchy()) continue;
                for (const auto& c : o->components())
                    if (auto* r = dynamic_cast<const engine::Renderer*>(c.get());
                        r && r->isAlive() && r->visible)
                        names.push_back(o->name());
            }
        return names;
    };
    // These are plain pointers. Once a step has destroyed s[4], s[5] or s[0], no later step may
    // touch that entry.
    std::vector<SpriteRenderer*> s;
    // All eight share depth 2 and sorting order 0, so nothing but the walk's order can separate
    // them and any slip in the registry shows up in the names.
    for (const char* name : {"a", "b", "c", "d", "e", "f", "g", "h"})
        s.push_back(&sprite(name, {0, 0, 2}));
    // Has the sprites' depth but no renderer yet, so when it gets one in a later step it ties with
    // them.
    GameObject& holder = GameObject::create("holder");
    holder.transform().setPosition({0, 0, 2});
    GameObject& parent = GameObject::create("parent");

    struct Step {
        const char* what;
        std::function<void()> change;
    };
    // The steps build on one another, so their order matters: each change acts on the scene left
    // by all earlier ones, and the names expected at the end are the sum of them.
    const Step steps[] = {
        {"deactivate", [&] { s[1]->gameObject().setActive(false); }},
        {"reactivate", [&] { s[1]->gameObject().setActive(true); }},
        {"under an inactive parent",
         [&] {
             // The parent is switched off before the children move under it, so they vanish
             // through the change of parent alone, with no setActive call of their own.
             parent.setActive(false);
             s[2]->transform().setParent(&parent.transform());
             s[3]->transform().setParent(&parent.transform());
         }},
        {"parent back on", [&] { parent.setActive(true); }},
        {"out from under it", [&] { s[2]->transform().setParent(nullptr); }},
        {"destroy an object", [&] { GameObject::destroy(&s[4]->gameObject()); }},
        {"destroy a renderer", [&] { GameObject::destroy(s[5]); }},
        {"renderer added late", [&] { holder.addComponent<SpriteRenderer>(); }},
        {"hidden", [&] { s[6]->visible = false; }},
        {"kept across scene switches", [&] { GameObject::dontDestroyOnLoad(s[7]->gameObject()); }},
        {"made while another is destroyed",
         [&] {
             // The object "a" is only marked as destroyed when "late" is created, since it goes at
             // the end of the frame. The new sprite must still come last and not turn up in the
             // place "a" had.
             GameObject::destroy(&s[0]->gameObject());
             sprite("late", {0, 0, 2});
         }},
    };
    // The two orders have to agree before anything changes, otherwise a failure in the loop could
    // not be blamed on its step.
    build();
    EXPECT_EQ(drawnNames(), walked());
    for (const Step& step : steps) {
        step.change();
        build();
        EXPECT_EQ(drawnNames(), walked()) << step.what;
        // Destroyed objects go at the end of the frame; the order holds across it too.
        m_engine.step(0.0);
        build();
        EXPECT_EQ(drawnNames(), walked()) << step.what << ", a frame later";
    }
    // Spelled out so that the registry and the walk cannot both be wrong in the same way. "h"
    // leads from the persistent scene, "a" and "e" were destroyed, "f" lost its renderer and "g"
    // is hidden.
    EXPECT_EQ(drawnNames(), (std::vector<std::string>{"h", "b", "c", "d", "holder", "late"}));
}

// Each sprite but the first fails for one reason. With the camera at z -10, "behind" lies 10 units
// at its back and "beyond far plane" 5010 units ahead, while "invisible" is within view and is
// dropped for its flag alone.
TEST_F(NullDrawList, ThingsOutOfViewOrBehindTheCameraAreNotDrawn) {
    sprite("seen", {0, 0, 0});
    sprite("behind", {0, 0, -20});
    sprite("far right", {200, 0, 0});
    sprite("beyond far plane", {0, 0, 5000});
    sprite("invisible", {0, 1, 0}).visible = false;
    GameObject::create("inactive").addComponent<SpriteRenderer>().gameObject().setActive(false);
    build();
    EXPECT_EQ(drawnNames(), (std::vector<std::string>{"seen"}));
}

TEST_F(NullDrawList, SpritesOfOnePageAndBlendShareOneDrawCall) {
    // Spreads the sprites over five columns, ten rows and seven depths, so the single call
    // expected below cannot come from equal depths.
    for (int i = 0; i < 50; ++i)
        sprite("s",
               {static_cast<float>(i % 5) - 2, static_cast<float>(i / 5) - 5, static_cast<float>(i % 7)});
    const DrawList& one = build();
    EXPECT_EQ(one.drawCalls(), 1);
    EXPECT_EQ(one.items.size(), 50u);
    EXPECT_EQ(one.indices.size(), 50u * 6);
    // Alternating blend modes in drawing order split the run into batches.
    auto& glow = sprite("glow", {0, 0, 0.5f});
    // At z 0.5 the glow falls between the sprites at z 1 to 6 and the eight at z 0 (i = 0, 7, ...,
    // 49). Drawing order may not change, so the ordinary sprites cannot be joined across it: 42
    // behind, the glow, 8 in front.
    glow.blend = engine::BlendMode::Additive;
    const DrawList& split = build();
    EXPECT_EQ(split.drawCalls(), 3) << "sprites behind, the glow, the sprite in front of it";
    EXPECT_EQ(split.batches[1].blend, engine::BlendMode::Additive);
}

TEST_F(NullDrawList, CamerasDrawInOrderThroughTheirCullingMasks) {
    GameObject& layerObject = GameObject::create("LayerCamera");
    layerObject.transform().setPosition({0, 0, -10});
    auto& layerCamera = layerObject.addComponent<engine::Camera>();
    // Sees layer 4 only, and the main camera's mask is the exact complement, so each sprite lands
    // in one pass and not in both.
    layerCamera.cullingMask = 1u << 4;
    // Created after the main camera but drawn before it: the draw order decides, not the creation
    // order.
    layerCamera.drawOrder = -1;
    m_camera->cullingMask = ~(1u << 4);
    // The second camera must keep what the first one drew; if it cleared, the strip would be
    // wiped.
    m_camera->clearsColor = false;
    sprite("strip", {0, 0, 0}).gameObject().setLayer(4);
    sprite("fish", {0, 0, 0});
    const DrawList& list = build();
    ASSERT_EQ(list.passes.size(), 2u);
    EXPECT_EQ(list.passes[0].camera, &layerCamera);
    EXPECT_TRUE(list.passes[0].clearsColor);
    EXPECT_EQ(list.passes[1].camera, m_camera);
    EXPECT_FALSE(list.passes[1].clearsColor);
    ASSERT_EQ(list.items.size(), 2u);
    EXPECT_EQ(list.items[0].source->gameObject().name(), "strip");
    // An item's pass is an index into the list's passes, so 0 here is the layer camera checked
    // above.
    EXPECT_EQ(list.items[0].pass, 0u);
    EXPECT_EQ(list.items[1].source->gameObject().name(), "fish");
    EXPECT_EQ(list.items[1].pass, 1u);
    layerCamera.setEnabled(false);
    EXPECT_EQ(build().passes.size(), 1u) << "a disabled camera draws nothing";
}

TEST_F(NullDrawList, BlurAndScreenPassesFollowTheWorld) {
    auto& blur = m_camera->gameObject().addComponent<engine::ScreenBlur>();
    blur.active = true;
    blur.width = 100;
    blur.height = 200;
    blur.iterations = 2;
    // The layer is a service shared through the engine, so a builder added here runs in each later
    // build() of this test. It captures locals by reference, which therefore have to outlive those
    // builds.
    auto& layer = m_engine.service<engine::ScreenLayer>();
    int builds = 0;
    layer.builders.push_back([&](engine::ScreenMesh& m) {
        ++builds;
        m.vertices.assign(4, engine::ScreenVertex{});
        m.indices = {0, 1, 2, 0, 2, 3};
        // Both batches cover the same six indices with the same state. Only their state matters
        // here: with no difference between them they must come out as one.
        m.batches.push_back({nullptr, nullptr, false, {}, false, 0, 6});
        m.batches.push_back({nullptr, nullptr, false, {}, false, 0, 6});
    });
    sprite("s", {0, 0, 0});
    const DrawList& list = build();
    ASSERT_EQ(list.passes.size(), 3u);
    EXPECT_EQ(list.passes[0].kind, DrawPass::Kind::World);
    EXPECT_EQ(list.passes[1].kind, DrawPass::Kind::Blur);
    EXPECT_EQ(list.passes[1].blurWidth, 100);
    EXPECT_EQ(list.passes[1].blurIterations, 2);
    EXPECT_EQ(list.passes[2].kind, DrawPass::Kind::Screen);
    EXPECT_EQ(builds, 1) << "the interface is rebuilt once per frame";
    EXPECT_EQ(list.passes[2].batchCount, 1u) << "two interface batches with the same state merge";
    // The world is seen only blurred: drawn straight into the blur's image, nothing is copied down.
    EXPECT_TRUE(list.passes[0].drawnSmall);
    EXPECT_FALSE(list.passes[2].drawnSmall);
    // One call for the world, three for the blur with two iterations, and one for the merged
    // interface batch.
    EXPECT_EQ(list.drawCalls(), 1 + 3 + 1);
    blur.active = false;
    EXPECT_FALSE(build().passes[0].drawnSmall) << "without the blur the world is drawn whole";
}

TEST_F(NullDrawList, OpaqueBatchesAreMarkedAndWhatCannotShowIsLeftOut) {
    sprite("solid", {0, 0, 4});
    // Dropped before it becomes an item, not merely drawn without effect, so its name is missing
    // from the list as well.
    sprite("clear", {0.2f, 0, 3}).color.a = 0;
    const DrawList& plain = build();
    EXPECT_EQ(drawnNames(), std::vector<std::string>{"solid"}) << "no alpha, nothing to draw";
    ASSERT_EQ(plain.batches.size(), 1u);
    EXPECT_TRUE(plain.batches[0].opaque) << "white and fully opaque";

    // Blends the same way as "solid" and so joins its batch. The opaque mark is for the whole
    // batch, which loses it as soon as one item lets something show through.
    sprite("half", {0.4f, 0, 2}).color.a = 0.5f;
    EXPECT_FALSE(build().batches[0].opaque) << "one translucent item makes its batch blend";
    auto& glow = sprite("glow", {0.6f, 0, 1});
    glow.blend = engine::BlendMode::Additive;
    const DrawList& mixed = build();
    ASSERT_EQ(mixed.batches.size(), 2u);
    // The glow's own alpha is still full, so the blend mode alone has to deny the mark.
    EXPECT_FALSE(mixed.batches[1].opaque) << "additive light never hides anything";
}

// Gradients, boxes and white sprites take their colour from their vertices: their batches read no
// texture. Behind a picture, a small one rides along in the picture's batch; one that fills much of
// the screen is worth a call of its own.
TEST_F(NullDrawList, PlainBatchesHoldOnlyWhatSamplesNoPicture) {
    GameObject& sky = GameObject::create("sky");
    sky.transform().setPosition({0, 0, 6});
    sky.addComponent<engine::GradientRenderer>();
    // Neither the gradient nor the white sprite reads a texture, so the two share one plain batch
    // although they are different kinds of renderer.
    sprite("white", {0, 0, 5});
    const DrawList& plain = build();
    ASSERT_EQ(plain.batches.size(), 1u);
    EXPECT_TRUE(plain.batches[0].plain);

    // Names a picture that does not exist. The placeholder shown for it is still a texture, so the
    // batch may not be plain.
    sprite("picture", {0, 0, 4}).sprite = "Art/None/Missing";
    sprite("small white in front", {0, 0, 3});
    const DrawList& joined = build();
    ASSERT_EQ(joined.batches.size(), 2u);
    EXPECT_TRUE(joined.batches[0].plain);
    EXPECT_FALSE(joined.batches[1].plain) << "a picture, even the placeholder, is read";
    // Two quads of six indices each: the picture and the white sprite in front of it.
    EXPECT_EQ(joined.batches[1].indexCount, 12u) << "the small white sprite joins it";

    GameObject& sea = GameObject::create("sea");
    sea.transform().setPosition({0, 0, 2});
    // Large enough on screen to be worth a call of its own, unlike the small white sprite that was
    // taken into the picture's batch.
    sea.addComponent<engine::GradientRenderer>().size = {6, 6};
    const DrawList& split = build();
    ASSERT_EQ(split.batches.size(), 3u);
    EXPECT_TRUE(split.batches[2].plain) << "a gradient over much of the screen is drawn plain";
    // Under a blur the world is drawn small: the gradient is not worth its call there.
    auto& blur = m_camera->gameObject().addComponent<engine::ScreenBlur>();
    blur.active = true;
    blur.width = 100;
    blur.height = 200;
    // The gradient goes back into the picture's batch: the plain one behind, and one for
    // everything from the picture forward.
    EXPECT_EQ(build().batches.size(), 2u);
}

TEST_F(NullDrawList, AnOpaqueLayerOverTheWholeScreenHidesEverythingBeforeIt) {
    auto& blur = m_camera->gameObject().addComponent<engine::ScreenBlur>();
    blur.active = true;
    blur.width = 50;
    blur.height = 100;
    blur.iterations = 2;
    sprite("far", {0, 0, 5});
    auto& glow = sprite("glow", {0, 0, 4});
    glow.blend = engine::BlendMode::Additive;
    // Half transparent and in front of the additive glow, so it neither hides the others nor joins
    // "far" across the change of blend mode. That gives the three batches.
    sprite("near", {0, 0, 1}).color.a = 0.5f;
    const DrawList& open = build();
    EXPECT_EQ(open.drawCalls(), 3 + 3) << "three batches and the blur";

    // A translucent full-screen quad hides nothing; an opaque one hides the world and its blur.
    auto& layer = m_engine.service<engine::ScreenLayer>();
    // Captured by reference, so changing it between builds turns the same quad from translucent to
    // opaque without a second builder.
    uint32_t alpha = 0x80u;
    layer.builders.push_back([&](engine::ScreenMesh& m) {
        const uint32_t rgba = alpha << 24 | 0xffffffu;
        // Overshoots the 200 x 400 screen by 5 on each side, so the quad surely covers every
        // pixel.
        m.vertices = {
            {-5, -5, 0, 0, rgba}, {205, -5, 1, 0, rgba}, {205, 405, 1, 1, rgba}, {-5, 405, 0, 1, rgba}};
        m.indices = {0, 1, 2, 0, 2, 3};
        m.batches.push_back({nullptr, nullptr, false, {}, false, 0, 6});
    });
    EXPECT_EQ(build().drawCalls(), 3 + 3 + 1);
    alpha = 0xffu;
    const DrawList& covered = build();
    EXPECT_EQ(covered.drawCalls(), 1) << "only the layer on top is drawn";
    // Covered passes stay in the list and are only marked, so the indices of the passes after them
    // do not shift.
    EXPECT_TRUE(covered.passes[0].covered);
    EXPECT_TRUE(covered.passes[1].covered);
    EXPECT_FALSE(covered.passes[2].covered);
    // The quad counts only as far as the screen reaches: with its overhang, 210 x 410 over 200 x
    // 400 would give about 1.08 and miss the tolerance.
    EXPECT_NEAR(covered.coverage(), 1.0, 0.01);

    // The same for a world gradient that fills the view in front of the rest.
    alpha = 0x80u;
    blur.active = false;
    GameObject& wall = GameObject::create("wall");
    // Lies between "near" at z 1 and the other two at z 4 and 5, so it may hide those two but not
    // the sprite in front of it.
    wall.transform().setPosition({0, 0, 2});
    auto& gradient = wall.addComponent<engine::GradientRenderer>();
    gradient.size = {100, 100};
    gradient.lit = false;
    const DrawList& behindWall = build();
    EXPECT_EQ(behindWall.drawCalls(), 2) << "the wall with the sprite in front of it, and the screen layer";
    gradient.size = {1, 1};
    // "far", the glow, the small quad joined with "near", and the screen layer.
    EXPECT_EQ(build().drawCalls(), 4) << "a small opaque quad hides nothing whole";
}

// Interface panels are solid: they ride in the batch of the glyphs around them (one call, the same
// order) but their vertices are marked so that no texel is read for them; a run of nothing but
// solid shapes is drawn plain, and without blending when it is opaque.
TEST_F(NullDrawList, SolidInterfaceShapesShareTheGlyphsBatchButReadNoTexel) {
    // Batches keep a pointer to this image, so it has to stay alive through all the builds below.
    engine::CpuImage glyphs;
    glyphs.width = glyphs.height = 4;
    glyphs.rgba.assign(4 * 4 * 4, 255);
    const engine::UIAffine identity;
    const uint32_t opaque = engine::packUIColor(Color::white());
    auto& layer = m_engine.service<engine::ScreenLayer>();
    // Holds what the interface draws in the current stage. It must be set before the next build(),
    // because calling an empty std::function throws.
    std::function<void(engine::UIMeshWriter&)> populate;
    layer.builders.push_back([&](engine::ScreenMesh& m) {
        engine::UIMeshWriter out(m);
        populate(out);
    });
    // Covers the whole 200 x 400 screen with no image. The rectangle passed to setState matters
    // only when clip is true, which makes the state differ from the glyphs'.
    auto solid = [&](engine::UIMeshWriter& out, bool clip = false) {
        out.setState(nullptr, nullptr, clip, {0, 0, 100, 100});
        out.quad(identity, {0, 0}, {200, 400}, {0, 0}, {1, 1}, opaque);
    };
    auto glyph = [&](engine::UIMeshWriter& out) {
        out.setState(&glyphs, nullptr, false, {});
        out.quad(identity, {10, 10}, {20, 20}, {0.25f, 0.25f}, {0.5f, 0.5f}, opaque);
    };

    // Text, a panel, text again: one batch, the panel's vertices marked, the glyphs' not.
    populate = [&](engine::UIMeshWriter& out) {
        glyph(out);
        solid(out);
        glyph(out);
    };
    const DrawList& mixed = build();
    ASSERT_EQ(mixed.batches.size(), 1u);
    const engine::DrawBatch& b = mixed.batches[0];
    EXPECT_EQ(b.texture.image, &glyphs);
    EXPECT_FALSE(b.plain);
    EXPECT_FALSE(b.opaque) << "the glyphs' texels are not known to be opaque";
    ASSERT_EQ(mixed.vertices.size(), 12u);
    for (size_t i = 0; i < mixed.vertices.size(); ++i) {
        // Three quads of four vertices: the panel is the second, so it owns vertices 4 to 7.
        // Negative u and v are its mark, and the comparison also fails if a glyph carries it.
        const bool panel = i >= 4 && i < 8;
        EXPECT_EQ(mixed.vertices[i].u < 0, panel) << "vertex " << i;
        EXPECT_EQ(mixed.vertices[i].v < 0, panel) << "vertex " << i;
    }
    EXPECT_FLOAT_EQ(mixed.vertices[0].u, 0.25f) << "a glyph keeps its atlas coordinates";

    // A panel first takes the texture that follows; a clip of its own is a batch of its own.
    populate = [&](engine::UIMeshWriter& out) {
        solid(out);
        glyph(out);
        solid(out, true);
    };
    const DrawList& adopted = build();
    ASSERT_EQ(adopted.batches.size(), 2u);
    EXPECT_EQ(adopted.batches[0].texture.image, &glyphs);
    // Panel and glyph together, two quads of six indices. The batch began without a texture and
    // took the glyphs' when they followed.
    EXPECT_EQ(adopted.batches[0].indexCount, 12u);
    EXPECT_TRUE(adopted.batches[1].plain);
    EXPECT_TRUE(adopted.batches[1].opaque) << "solid and fully opaque: drawn without blending";

    // A full-screen opaque panel hides what is under it even inside the glyphs' batch.
    populate = [&](engine::UIMeshWriter& out) {
        glyph(out);
        solid(out);
    };
    sprite("behind", {0, 0, 0});
    const DrawList& covering = build();
    EXPECT_TRUE(covering.passes[0].covered);
    // Batch 0 belongs to the sprite in the world. In the interface batch the glyph's six indices
    // are gone because it was drawn before the panel that covers it.
    EXPECT_EQ(covering.batches[1].indexCount, 6u) << "only the panel is left to draw";
}

TEST_F(NullDrawList, ParticleBurstsAreRepeatableFromTheEmitterValues) {
    auto make = [&](const char* name) -> engine::ParticleEmitter& {
        GameObject& o = GameObject::create(name);
        auto& p = o.addComponent<engine::ParticleEmitter>();
        p.emissionRate = 40;
        p.duration = 2;
        return p;
    };
    make("a");
    // At 40 particles a second one is born every 0.025 s, and 0.25 s is well within the emitter's
    // duration of 2, so it is still emitting when the list is built.
    m_engine.step(0.25);
    const DrawList& first = build();
    ASSERT_EQ(first.items.size(), 1u);
    // A copy and not a reference, because the next build() would otherwise be compared with
    // itself.
    const std::vector<engine::DrawVertex> vertices = first.vertices;
    EXPECT_EQ(vertices.size(), 4u * 11) << "born at 0, 1/40, ..., 10/40 s: eleven alive at 0.25 s";
    EXPECT_EQ(first.batches[0].blend, engine::BlendMode::Additive);
    // No step in between, so the emitter's time is unchanged and each particle must come out at
    // exactly the same x. A random value drawn while building would break this.
    const DrawList& again = build();
    ASSERT_EQ(again.vertices.size(), vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i)
        EXPECT_EQ(again.vertices[i].x, vertices[i].x);
}

TEST_F(NullDrawList, SteadyFramesNeitherRasteriseNorGrow) {
    for (int i = 0; i < 20; ++i)
        sprite("s", {static_cast<float>(i % 4), static_cast<float>(i / 4), 0});
    build();
    // Where the sprite list is found, its sprites are prepared over the first frames: steady means after
    // them.
    for (int i = 0; i < 1000 && m_server.atlas().unprepared() > 0; ++i)
        build();
    // m_list is reused from build to build, so an unchanged capacity means its vertices were never
    // reallocated during the ten frames.
    const size_t capacity = m_list.vertices.capacity();
    const long rasterised = m_server.atlas().rasterisations();
    for (int i = 0; i < 10; ++i)
        build();
    EXPECT_EQ(m_list.vertices.capacity(), capacity);
    EXPECT_EQ(m_server.atlas().rasterisations(), rasterised);
}

} // namespace
