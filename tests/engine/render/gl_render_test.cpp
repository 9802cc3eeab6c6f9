// Small known scenes drawn offscreen with the GL ES renderer, checked pixel by pixel.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "engine/render/render_settings.h"
#include "engine/render/screen_blur.h"
#include "engine/render/screen_capture.h"
#include "engine/render/screen_mesh.h"
#include "tests/engine/render/render_fixture.h"
#include "tests/support/log_capture.h"

namespace {

using engine::Color;
using engine::Vec2;
using engine::Vec3;
using rendertest::expectPixel;

// Draws small scenes into an offscreen image and compares single pixels with colours worked out by
// hand. The tests place sprites or interface quads, call frame() and read pixels with at(x, y),
// where row 0 is the top. The view is 10 units across 100 pixels, so a point in the world lands at
// column 50 + 10x and row 50 - 10y. Interface quads are given in pixels counted from the bottom
// instead, so y 25 there is row 75 or so. Changes to the scene show only after the next frame().
class GlRender : public rendertest::OffscreenScene {};

TEST_F(GlRender, OverlappingSpritesDrawBackToFrontThenBySortingOrder) {
    struct Case {
        float redZ, greenZ;
        int redOrder, greenOrder;
        bool greenOnTop;
        const char* what;
    };
    // Green is created second in each case, so the two where red ends on top show that depth and
    // sorting order win over creation order.
    const Case cases[] = {
        {2, 1, 0, 0, true, "the nearer sprite covers the farther one"},
        {1, 2, 0, 0, false, "created later but farther away: drawn first"},
        {1, 1, 0, 1, true, "equal depth: the higher sorting order is drawn last"},
        {1, 1, 1, 0, false, "equal depth: the lower sorting order is drawn first"},
    };
    for (const Case& c : cases) {
        // Red covers columns 30 to 70 and green, one unit to the right, 40 to 80. That leaves a
        // strip belonging to one sprite on each side of the overlap.
        auto& red = sprite({0, 0, c.redZ}, {4, 4}, {1, 0, 0, 1});
        auto& green = sprite({1, 0, c.greenZ}, {4, 4}, {0, 1, 0, 1});
        red.sortingOrder = c.redOrder;
        green.sortingOrder = c.greenOrder;
        frame();
        // Pixel (55, 50) lies in both quads; (35, 50) only in the red one, (70, 50) only in the green.
        if (c.greenOnTop)
            expectPixel(at(55, 50), 0, 255, 0, 2, c.what);
        else
            expectPixel(at(55, 50), 255, 0, 0, 2, c.what);
        expectPixel(at(35, 50), 255, 0, 0, 2, c.what);
        expectPixel(at(70, 50), 0, 255, 0, 2, c.what);
        expectPixel(at(5, 5), 0, 0, 0, 2, "the camera clears to its background");
        // Both go before the next case, or the earlier pair would still be drawn under or over the
        // new one.
        engine::GameObject::destroy(&red.gameObject());
        engine::GameObject::destroy(&green.gameObject());
    }
}

TEST_F(GlRender, FogBlendsLinearlyWithDistanceFromTheCamera) {
    auto& settings = m_engine.service<engine::RenderSettings>();
    settings.fog = true;
    settings.fogColor = {0, 0, 1, 1};
    // The share of fog is (distance - 5) / (15 - 5), held between 0 and 1: 10 units give 0.5, 4
    // units fall below 0 and 16 units go past 1.
    settings.fogStartDistance = 5;
    settings.fogEndDistance = 15;
    // The camera is 10 units in front of z = 0: half way through the fog.
    auto& half = sprite({-2.5f, 0, 0}, {1, 1}, {1, 1, 1, 1});
    auto& near = sprite({0, 0, -6}, {1, 1}, {1, 1, 1, 1});
    auto& far = sprite({2.5f, 0, 6}, {1, 1}, {1, 1, 1, 1});
    auto& clear = sprite({0, 3, 0}, {1, 1}, {1, 1, 1, 1});
    half.fogged = near.fogged = far.fogged = true;
    // Stands as far along z as the half-fogged sprite, so it stays white because of its flag and
    // not because of its distance.
    clear.fogged = false;
    frame();
    // Half white and half blue: red and green drop to about 128, while blue is full in both and
    // stays at 255.
    expectPixel(at(25, 50), 128, 128, 255, 4, "10 units away: half white, half fog");
    expectPixel(at(50, 50), 255, 255, 255, 4, "4 units away: before the fog starts");
    expectPixel(at(75, 50), 0, 0, 255, 4, "16 units away: all fog");
    expectPixel(at(50, 20), 255, 255, 255, 2, "a renderer that is not fogged");
    // A material's own fog colour wins over the scene's.
    half.material = std::make_shared<engine::Material>();
    // Set on one sprite's material while the scene's fog stays blue. The share is still one half,
    // so now red stays full and the other two channels drop.
    half.material->setColor("_FogColor", {1, 0, 0, 1});
    frame();
    expectPixel(at(25, 50), 255, 128, 128, 4, "the material's fog colour");
}

TEST_F(GlRender, GradientsRunFromTheirTopColourToTheirBottomColour) {
    engine::GameObject& o = engine::GameObject::create("Sky");
    auto& g = o.addComponent<engine::GradientRenderer>();
    // Exactly the size of the view, so the gradient's ends fall on the first and last rows.
    g.size = {10, 10};
    g.top = {1, 0, 0, 1};
    g.bottom = {0, 0, 1, 1};
    // Light and fog would both change the colours, and the test is about the ramp alone.
    g.lit = g.fogged = false;
    frame();
    expectPixel(at(50, 0), 255, 0, 0, 4, "top row");
    expectPixel(at(50, 99), 0, 0, 255, 4, "bottom row");
    expectPixel(at(50, 50), 127, 0, 127, 6, "half way");
    // The material's slots win over the renderer's colours.
    g.material = std::make_shared<engine::Material>("Gradient");
    // The renderer's own red and blue stay set, so green and yellow can only come from the
    // material.
    g.material->setColor("_Color1", {0, 1, 0, 1});
    g.material->setColor("_Color2", {1, 1, 0, 1});
    frame();
    expectPixel(at(50, 0), 0, 255, 0, 4, "top from _Color1");
    expectPixel(at(50, 99), 255, 255, 0, 4, "bottom from _Color2");
}

TEST_F(GlRender, LitRenderersTakeTheAmbientAndTheBrightestDirectionalLight) {
    auto& lit = sprite({-2, 0, 0}, {2, 2}, {1, 1, 1, 1});
    lit.lit = true;
    auto& settings = m_engine.service<engine::RenderSettings>();
    settings.ambientLight = {0.25f, 0.25f, 0.25f, 1};
    engine::GameObject& sun = engine::GameObject::create("Sun");
    auto& light = sun.addComponent<engine::Light>();
    light.color = {1, 0.5f, 0, 1};
    light.intensity = 0.5f;
    // A second, weaker light that must not count. If it were added, blue would be 0.25 + 0.1 and
    // come out near 89 instead of 64.
    auto& dim = engine::GameObject::create("Dim").addComponent<engine::Light>();
    dim.color = {0, 0, 1, 1};
    dim.intensity = 0.1f;
    frame();
    // Red is 0.25 + 1 x 0.5 = 0.75, green 0.25 + 0.5 x 0.5 = 0.5 and blue 0.25 + 0, which gives
    // 191, 128 and 64.
    expectPixel(at(30, 50), 191, 128, 64, 3, "ambient + the brighter light's colour x intensity");
    lit.material = std::make_shared<engine::Material>();
    // Has no red at all, so the red channel falls to 0 while the lit green and blue keep their
    // values.
    lit.material->setColor("_Color", {0, 1, 1, 1});
    frame();
    expectPixel(at(30, 50), 0, 128, 64, 3, "_Color multiplies the colour");
}

TEST_F(GlRender, AdditiveSpritesAddTheirLight) {
    sprite({0, 0, 1}, {4, 4}, {0.5f, 0, 0, 1});
    // Nearer than the red sprite, so it is drawn after it and has something to add to. It covers
    // columns 40 to 60 only, which leaves column 35 as plain red.
    auto& glow = sprite({0, 0, 0}, {2, 2}, {0, 0.5f, 0.25f, 1});
    glow.blend = engine::BlendMode::Additive;
    frame();
    // The red below survives at 128 and the glow brings 128 green and 64 blue. Ordinary blending
    // at full alpha would have replaced the red.
    expectPixel(at(50, 50), 128, 128, 64, 3, "red under the glow plus the glow");
    expectPixel(at(35, 50), 128, 0, 0, 2, "beside the glow");
}

TEST_F(GlRender, SvgSpritesAreRasterisedAndBrokenOnesShowThePlaceholder) {
    // Files are written with their extension, while sprites name the same path without it.
    writeResource("Art/Test/Square.svg",
                  R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10" viewBox="0 0 10 10">)"
                  R"(<rect x="0" y="0" width="10" height="5" fill="#00ff00"/>)"
                  R"(<rect x="0" y="5" width="10" height="5" fill="#0000ff"/></svg>)");
    writeResource("Art/Test/Broken.svg", "this is not an svg");
    // Drawn wider than its own proportions: the rasteriser keeps those and rounds the width.
    writeResource("Art/Test/Wide.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="10">)"
                                       R"(<rect width="20" height="10" fill="#ffffff"/></svg>)");
    // Has to exist before the first frame(), since that is where the messages about the missing
    // and broken files are expected.
    testsupport::LogCapture log;
    sprite({-2.5f, 0, 0}, {4, 4}, {1, 1, 1, 1}, "Art/Test/Square");
    // Its pixels are not checked. At 4.8 x 1.9 against the file's 2 to 1, it is there for the
    // counts below, which must stay still even when the drawn shape and the rasterised one differ.
    sprite({0, -4, 0}, {4.8f, 1.9f}, {1, 1, 1, 1}, "Art/Test/Wide");
    sprite({2.5f, 2.5f, 0}, {2, 2}, {1, 1, 1, 1}, "Art/Test/Missing");
    sprite({2.5f, -2.5f, 0}, {2, 2}, {1, 1, 1, 1}, "Art/Test/Broken");
    frame();
    expectPixel(at(25, 40), 0, 255, 0, 3, "the SVG's top half, upright");
    expectPixel(at(25, 60), 0, 0, 255, 3, "the SVG's bottom half");
    expectPixel(at(75, 25), 255, 0, 255, 2, "a missing file draws magenta");
    expectPixel(at(75, 75), 255, 0, 255, 2, "a malformed file draws magenta");
    // Taken after the first frame, once all the sprites have been met, so any increase over the
    // next two frames would be repeated work.
    const long rasterised = m_backend->server().atlas().rasterisations();
    frame();
    frame();
    EXPECT_EQ(m_backend->server().atlas().rasterisations(), rasterised) << "nothing is rasterised twice";
    const auto mentions = [&](const char* path) {
        return std::count_if(log.lines.begin(), log.lines.end(),
                             [&](const std::string& l) { return l.find(path) != std::string::npos; });
    };
    // Three frames have drawn the placeholder by now, so one line means the failure is remembered
    // and not reported per frame.
    EXPECT_EQ(mentions("Art/Test/Missing"), 1) << "logged once with its path";
    EXPECT_EQ(mentions("Art/Test/Broken"), 1);
    EXPECT_EQ(mentions("Art/Test/Square"), 0);
    // The count is for the last frame drawn, not a running total: the first frame's uploads are no
    // longer in it.
    EXPECT_EQ(m_backend->server().stats().uploads, 0) << "a steady scene uploads nothing";
    // A sprite that turns up later goes into the page already on the GPU, as one upload of its part.
    writeResource("Art/Test/Red.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4">)"
                                      R"(<rect width="4" height="4" fill="#ff0000"/></svg>)");
    // Fits in the gap between the two placeholders, rows 40 to 60 at the same column, so the pixel
    // read there belongs to no other sprite.
    sprite({2.5f, 0, 0}, {2, 2}, {1, 1, 1, 1}, "Art/Test/Red");
    frame();
    EXPECT_EQ(m_backend->server().stats().uploads, 1);
    expectPixel(at(75, 50), 255, 0, 0, 2, "the later sprite");
    // Guards against the later upload overwriting the part of the page where the earlier sprites
    // lie.
    expectPixel(at(25, 40), 0, 255, 0, 3, "the first sprite is still there");
}

TEST_F(GlRender, TheScreenLayerDrawsOverTheWorldWithImagesAndClipRectangles) {
    sprite({0, 0, 0}, {10, 10}, {0, 0, 1, 1});
    // A batch holds a pointer to this image, so it must outlive the frames, and changes made to it
    // below are seen by the next one.
    engine::CpuImage image;
    image.width = image.height = 2;
    image.rgba = {255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255};
    image.version = 1;
    // Appends one quad with y counted upwards. Here v is 1 at the bottom and 0 at the top, but the
    // image has a single colour, so the checks do not depend on which way up it is.
    auto quad = [](engine::ScreenMesh& m, float x0, float y0, float x1, float y1, uint32_t rgba) {
        // Indices count from the start of the whole mesh, so each quad has to add the number of
        // vertices already there.
        const auto base = static_cast<uint32_t>(m.vertices.size());
        m.vertices.push_back({x0, y0, 0, 1, rgba});
        m.vertices.push_back({x1, y0, 1, 1, rgba});
        m.vertices.push_back({x1, y1, 1, 0, rgba});
        m.vertices.push_back({x0, y1, 0, 0, rgba});
        for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u})
            m.indices.push_back(base + k);
    };
    auto& layer = m_engine.service<engine::ScreenLayer>();
    layer.builders.push_back([&](engine::ScreenMesh& m) {
        // A red image over the left half, clipped to its lower half.
        engine::ScreenBatch a;
        a.image = &image;
        a.clip = true;
        // The full width and the lower 50 pixels. The quad is 100 high, so its upper half is cut
        // off and the blue sprite shows there.
        a.clipRect = {0, 0, 100, 50};
        // Read before quad() appends, so that it points at this batch's own first index.
        a.firstIndex = static_cast<uint32_t>(m.indices.size());
        quad(m, 0, 0, 50, 100, 0xffffffffu);
        a.indexCount = 6;
        m.batches.push_back(a);
        // A half-transparent white untextured quad over the right half.
        engine::ScreenBatch b;
        b.firstIndex = static_cast<uint32_t>(m.indices.size());
        // The top byte is the alpha, 0x80 or about one half: white over blue gives 128, 128, 255.
        quad(m, 50, 0, 100, 100, 0x80ffffffu);
        b.indexCount = 6;
        m.batches.push_back(b);
    });
    frame();
    expectPixel(at(25, 75), 255, 0, 0, 2, "inside the clip rectangle");
    expectPixel(at(25, 25), 0, 0, 255, 2, "clipped away: the world shows");
    expectPixel(at(75, 50), 128, 128, 255, 3, "white at half alpha over blue");
    const int uploadsFirst = m_backend->server().stats().uploads;
    frame();
    EXPECT_EQ(m_backend->server().stats().uploads, 0) << "the image is uploaded again only when it changes";
    image.rgba[0] = 0;
    // Raised together with the changed byte, and exactly one upload follows. The frame before,
    // with both untouched, made none.
    ++image.version;
    frame();
    EXPECT_EQ(m_backend->server().stats().uploads, 1);
    EXPECT_GE(uploadsFirst, 1);
}

// A solid shape inside an image's batch keeps its own colour: its pixels read no texel (a red
// texel under a green panel would draw it black), and it still draws in order with the image.
TEST_F(GlRender, SolidShapesInAnImagesBatchTakeTheirVertexColour) {
    engine::CpuImage image;
    image.width = image.height = 2;
    image.rgba = {255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255};
    image.version = 1;
    auto quad = [](engine::ScreenMesh& m, float x0, float y0, float x1, float y1, float u, uint32_t rgba) {
        const auto base = static_cast<uint32_t>(m.vertices.size());
        // A negative u is copied to all four corners, in u and v alike, so the whole quad carries
        // the solid mark. Otherwise the quad spans the image from 0 to 1.
        const float u1 = u < 0 ? u : 1, v0 = u < 0 ? u : 1, v1 = u < 0 ? u : 0;
        m.vertices.push_back({x0, y0, u, v0, rgba});
        m.vertices.push_back({x1, y0, u1, v0, rgba});
        m.vertices.push_back({x1, y1, u1, v1, rgba});
        m.vertices.push_back({x0, y1, u, v1, rgba});
        for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u})
            m.indices.push_back(base + k);
    };
    auto& layer = m_engine.service<engine::ScreenLayer>();
    layer.builders.push_back([&](engine::ScreenMesh& m) {
        // All three quads go into one batch, so the image and the panel have to be told apart by
        // their vertices and not by a change of state.
        engine::ScreenBatch b;
        b.image = &image;
        b.firstIndex = static_cast<uint32_t>(m.indices.size());
        quad(m, 0, 0, 100, 100, 0, 0xffffffffu);               // the image over everything
        quad(m, 0, 0, 50, 100, engine::kSolidUv, 0xff00ff00u); // a green panel over its left
        quad(m, 0, 0, 25, 50, 0, 0xffffffffu);                 // the image again on the panel
        // Three quads of six indices, so 18. Subtracting the first index keeps the count right
        // even if the mesh was not empty at the start.
        b.indexCount = static_cast<uint32_t>(m.indices.size()) - b.firstIndex;
        m.batches.push_back(b);
    });
    frame();
    EXPECT_EQ(m_backend->server().stats().drawCalls, 1);
    expectPixel(at(40, 25), 0, 255, 0, 2, "the panel in its own colour");
    expectPixel(at(75, 50), 255, 0, 0, 2, "the image beside it");
    // Row 75 is y 25 or so, inside the third quad. Red here means the batch kept its order; green
    // would mean the panel was drawn last.
    expectPixel(at(10, 75), 255, 0, 0, 2, "the image drawn after the panel lies on it");
}

TEST_F(GlRender, TheBlurSoftensAnEdge) {
    // Fills columns 0 to 50, so the edge between white and black runs down the middle of the
    // picture.
    sprite({-2.5f, 0, 0}, {5, 10}, {1, 1, 1, 1});
    frame();
    // Without blur the edge between white and black is one pixel sharp.
    EXPECT_GE(at(48, 50).r, 250);
    EXPECT_LE(at(51, 50).r, 5);
    auto& blur = m_camera->gameObject().addComponent<engine::ScreenBlur>();
    blur.active = true;
    // Half the picture's size each way, so one pixel of the blur's image covers two by two on
    // screen.
    blur.width = blur.height = 50;
    blur.iterations = 2;
    frame();
    // Four pixels to each side of the edge. Without blur the outer two would be plain 255 and 0,
    // so a steady fall across all three shows a ramp.
    const int left = at(46, 50).r, edge = at(50, 50).r, right = at(54, 50).r;
    EXPECT_GT(left, edge);
    EXPECT_GT(edge, right);
    EXPECT_GT(edge, 40) << "the edge is a ramp now";
    EXPECT_LT(edge, 215);
    // Forty pixels from the edge, out of the blur's reach: shrinking the picture and copying it
    // back must not shift its brightness.
    EXPECT_GE(at(10, 50).r, 250) << "far from the edge the picture is unchanged";
    EXPECT_LE(at(90, 50).r, 5);
    EXPECT_EQ(m_backend->server().stats().drawCalls, 1 + 2 + 1)
        << "the sprite straight into the blur's image, two runs, the copy back";
    blur.active = false;
    frame();
    EXPECT_LE(at(51, 50).r, 5) << "switched off, the edge is sharp again";
}

TEST_F(GlRender, LayerCamerasDrawInOrderAndSeeOnlyTheirLayers) {
    // A background camera for layer 3 that clears; the main camera sees the rest over it.
    engine::GameObject& backObject = engine::GameObject::create("BackCamera");
    backObject.transform().setPosition({0, 0, -10});
    auto& back = backObject.addComponent<engine::Camera>();
    back.setOrthographic(true);
    // Gives this camera a view 10 units high from the same position as the main one, so both map
    // the world to the same pixels.
    back.setOrthographicSize(5);
    back.setBackgroundColor({0, 0, 0, 1});
    back.cullingMask = 1u << 3;
    back.drawOrder = -1;
    // The exact complement of the other mask, so neither sprite is drawn twice.
    m_camera->cullingMask = ~(1u << 3);
    m_camera->clearsColor = false;
    auto& strip = sprite({0, 0, 50}, {10, 2}, {1, 0, 0, 1}); // far behind, but drawn by the first camera
    strip.gameObject().setLayer(3);
    // A column ten units high crossing the strip at the centre, which gives one pixel where the
    // cameras overlap and, at column 20, one where only the strip lies.
    sprite({0, 0, 0}, {2, 10}, {0, 1, 0, 1});
    frame();
    expectPixel(at(50, 50), 0, 255, 0, 2, "the main camera draws over the layer camera");
    expectPixel(at(20, 50), 255, 0, 0, 2, "the strip from the layer camera");
    // The strip is still drawn by the first camera, but the second now clears before drawing.
    // Column 20, where the main camera has nothing of its own, turns black.
    m_camera->clearsColor = true;
    frame();
    expectPixel(at(20, 50), 0, 0, 0, 2, "a clearing camera wipes what came before");
}

} // namespace

namespace {

TEST_F(GlRender, TheScreenshotKeyWritesTheInGameFileFromTheNextFrame) {
    sprite({0, 0, 0}, {4, 4}, {1, 1, 0, 1});
    const auto file = m_root / "data" / "Screenshot_Tidalo.png";
    // Must be set before the key is handled and the frame drawn, since this is where the picture
    // goes.
    m_engine.service<engine::ScreenCapture>().inGameFile = file;
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_F12;
    // The key press only leaves a request behind. The picture has to come from a drawn frame, so
    // the file may not exist until frame() has run.
    m_backend->handleEvent(m_engine, key);
    EXPECT_FALSE(std::filesystem::exists(file)) << "written when a frame is drawn";
    frame();
    ASSERT_TRUE(std::filesystem::exists(file));
    SDL_Surface* png = IMG_Load(file.string().c_str());
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->w, kSize);
    EXPECT_EQ(png->h, kSize);
    // The loaded surface has whatever format the decoder picked. RGBA32 fixes the bytes in the
    // order red, green, blue, alpha on any platform, so they can be read one by one.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_RGBA32, 0);
    // Row 50, column 50. The pitch is the length of a row in bytes and may be more than four times
    // the width, so it must be used to step down the rows.
    const auto* centre = static_cast<const uint8_t*>(rgba->pixels) + 50 * rgba->pitch + 50 * 4;
    EXPECT_EQ(centre[0], 255);
    EXPECT_EQ(centre[1], 255);
    EXPECT_EQ(centre[2], 0);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(png);
}

} // namespace

namespace {

TEST_F(GlRender, ScreenSpritesStandUprightWithUvFromTheBottomLeft) {
    writeResource("Art/Test/Half.svg",
                  R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10" viewBox="0 0 10 10">)"
                  R"(<rect x="0" y="0" width="10" height="5" fill="#00ff00"/>)"
                  R"(<rect x="0" y="5" width="10" height="5" fill="#0000ff"/></svg>)");
    // The batch stores the address of this string, so it has to live until the frame is drawn and
    // cannot be a temporary.
    const std::string path = "Art/Test/Half";
    m_engine.service<engine::ScreenLayer>().builders.push_back([&](engine::ScreenMesh& m) {
        // The corner at (20, 20) is the bottom left and has u and v 0; v grows upwards with y.
        m.vertices = {{20, 20, 0, 0, 0xffffffffu},
                      {80, 20, 1, 0, 0xffffffffu},
                      {80, 80, 1, 1, 0xffffffffu},
                      {20, 80, 0, 1, 0xffffffffu}};
        m.indices = {0, 1, 2, 0, 2, 3};
        engine::ScreenBatch b;
        b.sprite = &path;
        b.indexCount = 6;
        m.batches.push_back(b);
    });
    frame();
    // Row 35 is about y 65, above the quad's middle at 50, so it must show the green that comes
    // first in the file. A flipped v would swap the two colours.
    expectPixel(at(50, 35), 0, 255, 0, 3, "the sprite's top half at the top of the screen");
    expectPixel(at(50, 65), 0, 0, 255, 3, "its bottom half below");
}

} // namespace
