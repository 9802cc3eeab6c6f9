// The drawing programs kept in the data folder's cache between starts.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/backends/sdl/sdl_backend.h"
#include "engine/camera/camera.h"
#include "engine/engine.h"
#include "engine/render/gl_render_server.h"
#include "engine/render/render_server.h"
#include "engine/render/renderers.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_folder.h"

namespace {

// Checks that programs stored by one backend start are reused by the next, and that files which no
// longer match are compiled and stored again. Calls to start() within a test share one cache
// folder, so each start finds what the earlier ones left. programsFromDisk() tells how many
// programs came from there. The blocks close an earlier backend before the next start reads the
// folder.
class KeptPrograms : public ::testing::Test {
protected:
    std::unique_ptr<engine::SdlBackend> start() {
        engine::SdlBackend::Options options;
        options.offscreen = true;
        options.width = options.height = 20;
        options.programCache = m_folder / "programs";
        std::string error;
        auto backend = engine::SdlBackend::create(options, error);
        if (!backend) ADD_FAILURE() << error;
        return backend;
    }
    std::filesystem::path file(const char* name) const { return m_folder / "programs" / name; }

    // GoogleTest builds a new fixture for each test, so neither test sees programs kept by the
    // other.
    testsupport::TempFolder m_folder{"programs"};
};

TEST_F(KeptPrograms, ALaterStartTakesTheProgramsFromTheCacheAndDrawsWithThem) {
    {
        auto first = start();
        if (!first) GTEST_SKIP() << "no OpenGL ES context can be made on this machine";
        EXPECT_EQ(first->glServer().programsFromDisk(), 0) << "nothing is kept yet";
    }
    for (const char* name : {"textured.program", "plain.program", "image.program"})
        EXPECT_TRUE(std::filesystem::is_regular_file(file(name))) << name;

    engine::Engine engine;
    auto backend = start();
    ASSERT_TRUE(backend);
    // Taken before the move, which leaves backend null; the reference is good only while engine
    // holds the backend.
    engine::SdlBackend& kept = *backend;
    engine.setBackend(std::move(backend));
    EXPECT_EQ(kept.glServer().programsFromDisk(), 3);
    engine::GameObject& cam = engine::GameObject::create("Camera");
    cam.transform().setPosition({0, 0, -10});
    auto& camera = cam.addComponent<engine::Camera>();
    camera.setOrthographic(true);
    camera.setOrthographicSize(5);
    camera.setBackgroundColor({0, 0, 0, 1});
    auto& red = engine::GameObject::create("Red").addComponent<engine::SpriteRenderer>();
    red.size = {5, 5};
    red.color = {1, 0, 0, 1};
    red.lit = red.fogged = false;
    engine.step(1.0 / 60.0);
    engine::CpuImage image;
    ASSERT_TRUE(kept.server().readPixels(image));
    // An orthographic size of 5 shows 10 units over 20 pixels, so the 5-unit sprite covers pixels
    // 5 to 14 both ways. Pixel (10, 10), at byte (10 * 20 + 10) * 4 = 840, is inside it and pixel
    // (0, 0) is outside.
    const uint8_t* centre = &image.rgba[static_cast<size_t>((10 * image.width + 10) * 4)];
    const uint8_t* corner = image.rgba.data();
    EXPECT_EQ(centre[0], 255);
    EXPECT_EQ(centre[1], 0);
    EXPECT_EQ(corner[0], 0) << "the clear colour around the sprite";
    engine::Camera::setScreenSize(1080, 1920);
}

// Damaged, cut short or made by another build: each is ignored and made again, never used.
TEST_F(KeptPrograms, AFileThatDoesNotMatchIsCompiledAgainAndRewritten) {
    {
        auto first = start();
        if (!first) GTEST_SKIP() << "no OpenGL ES context can be made on this machine";
    }
    std::string textured = testsupport::readFile(file("textured.program"));
    ASSERT_GT(textured.size(), 200u);
    // XOR with a value other than zero is sure to change the byte but keeps the length, so the
    // size cannot give this damage away. The check above keeps the index in range.
    textured[textured.size() - 40] ^= 0x5a;
    testsupport::writeFile(file("textured.program"), textured);
    const std::string plain = testsupport::readFile(file("plain.program"));
    testsupport::writeFile(file("plain.program"), plain.substr(0, plain.size() / 2));
    std::string image = testsupport::readFile(file("image.program"));
    image[12] ^= 0x01; // inside the key: the version or the renderer it was made by
    testsupport::writeFile(file("image.program"), image);

    testsupport::LogCapture log;
    {
        auto second = start();
        ASSERT_TRUE(second);
        EXPECT_EQ(second->glServer().programsFromDisk(), 0);
    }
    int mentions = 0;
    for (const std::string& line : log.lines)
        if (line.find("compiled again") != std::string::npos) ++mentions;
    EXPECT_EQ(mentions, 3) << "each file that is not used says why";
    EXPECT_EQ(testsupport::readFile(file("plain.program")).size(), plain.size()) << "written whole again";
    // A third start shows that the rewritten files are accepted; the size check alone does not.
    auto third = start();
    ASSERT_TRUE(third);
    EXPECT_EQ(third->glServer().programsFromDisk(), 3);
}

} // namespace
