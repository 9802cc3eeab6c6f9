/*
 * Gives rendering tests a small world whose picture they can read pixel by pixel. SetUp points
 * resources at a temporary folder, hands an offscreen backend to the engine and adds a camera. A
 * test then adds sprites, calls frame() to draw and read back, and looks at the result with at(),
 * which reads the image the last frame() stored.
 */
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/backends/sdl/sdl_backend.h"
#include "engine/camera/camera.h"
#include "engine/engine.h"
#include "engine/render/render_server.h"
#include "engine/render/renderers.h"
#include "engine/resources.h"
#include "tests/support/temp_folder.h"

namespace rendertest {

// A 100 × 100 offscreen frame looked at by an orthographic camera 10 units tall: one world unit
// is ten pixels and the world's origin is the centre of the picture.
class OffscreenScene : public ::testing::Test {
protected:
    static constexpr int kSize = 100;

    void SetUp() override {
        // Saved before anything can skip the test: TearDown runs after a skip in SetUp too, and
        // would otherwise put back an empty root.
        m_previousRoot = engine::Resources::root();
        engine::Resources::setRoot(m_root);
        engine::SdlBackend::Options options;
        options.offscreen = true;
        options.width = options.height = kSize;
        std::string error;
        auto backend = engine::SdlBackend::create(options, error);
        if (!backend) GTEST_SKIP() << "no OpenGL ES context can be made on this machine: " << error;
        // The engine takes ownership in the next line, so this plain pointer must not outlive
        // m_engine or be deleted.
        m_backend = backend.get();
        m_engine.setBackend(std::move(backend));
        engine::GameObject& cam = engine::GameObject::create("Camera");
        cam.transform().setPosition({0, 0, -10});
        m_camera = &cam.addComponent<engine::Camera>();
        m_camera->setOrthographic(true);
        m_camera->setOrthographicSize(5);
        m_camera->setBackgroundColor({0, 0, 0, 1});
    }

    void TearDown() override {
        engine::Camera::setScreenSize(1080, 1920);
        engine::Resources::setRoot(m_previousRoot);
    }

    void writeResource(const std::string& path, const std::string& text) { m_root.write(path, text); }

    engine::SpriteRenderer& sprite(engine::Vec3 position, engine::Vec2 size, engine::Color color,
                                   std::string path = "") {
        engine::GameObject& o = engine::GameObject::create("Sprite");
        o.transform().setPosition(position);
        auto& s = o.addComponent<engine::SpriteRenderer>();
        s.size = size;
        s.color = color;
        s.sprite = std::move(path);
        s.lit = false;
        s.fogged = false;
        return s;
    }

    // Runs a frame and reads it back.
    const engine::CpuImage& frame() {
        m_engine.step(1.0 / 60.0);
        // ASSERT_TRUE cannot stand in a function that returns a value, so a failed read is
        // recorded and the test goes on. The next call overwrites the image returned here.
        EXPECT_TRUE(m_backend->server().readPixels(m_image));
        return m_image;
    }

public:
    // The pixel `x` from the left and `y` from the top, as 0..255 channels.
    struct Pixel {
        int r, g, b;
    };

protected:
    Pixel at(int x, int y) const {
        // Rows run from the top, four bytes a pixel: at(50, 20) starts at (20 * 100 + 50) * 4 =
        // 8200. Both coordinates must be within 0 to 99.
        const uint8_t* p = &m_image.rgba[static_cast<size_t>((y * m_image.width + x) * 4)];
        return {p[0], p[1], p[2]};
    }

    engine::Engine m_engine;
    engine::SdlBackend* m_backend = nullptr;
    engine::Camera* m_camera = nullptr;
    engine::CpuImage m_image;
    testsupport::TempFolder m_root{"render"};
    std::filesystem::path m_previousRoot;
};

inline void expectPixel(OffscreenScene::Pixel p, int r, int g, int b, int tolerance, const char* what) {
    EXPECT_NEAR(p.r, r, tolerance) << what;
    EXPECT_NEAR(p.g, g, tolerance) << what;
    EXPECT_NEAR(p.b, b, tolerance) << what;
}

} // namespace rendertest
