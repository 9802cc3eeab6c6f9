// The sprite atlas on its own: what it stages for the GPU, and the list of sprites it prepares
// ahead of need. No GPU involved: the staged pictures are read back from the atlas itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/render/sprite_atlas.h"
#include "engine/resources.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_folder.h"

namespace {

using engine::SpriteAtlas;

// A square SVG: the top half `top`, the bottom half half-transparent `bottom`.
std::string twoTone(const char* top, const char* bottom) {
    return std::string(
               R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">)") +
           R"(<rect x="0" y="0" width="16" height="8" fill=")" + top + R"("/>)" +
           R"(<rect x="0" y="8" width="16" height="8" fill=")" + bottom + R"(" fill-opacity="0.5"/></svg>)";
}

class Atlas : public ::testing::Test {
protected:
    Atlas() : m_previousRoot(engine::Resources::root()) {
        engine::Resources::setRoot(m_root.path());
        for (const char* name : {"A", "B", "C", "D", "E", "F", "G", "H"})
            m_root.write(std::string("Art/") + name + ".svg", twoTone("#ff0000", "#0000ff"));
    }
    ~Atlas() override { engine::Resources::setRoot(m_previousRoot); }

    // The pixel at (x, y) of an upload, counted from its top-left corner (border included).
    const uint8_t* pixel(const SpriteAtlas::Upload& u, int x, int y) const {
        return m_atlas.stagedPixels() + u.offset + (static_cast<size_t>(y) * u.width + x) * 4;
    }
    void writeList(const std::string& text) { m_root.write(SpriteAtlas::kSizesResource, text); }

    testsupport::TempFolder m_root{"atlas"};
    std::filesystem::path m_previousRoot;
    SpriteAtlas m_atlas;
};

TEST_F(Atlas, APictureIsStagedOnceWithItsBorderAndNoPageIsKeptOnTheCpu) {
    // The built-in regions wait for the first frame.
    ASSERT_EQ(m_atlas.pageCount(), 1u);
    EXPECT_EQ(m_atlas.uploads().size(), 3u);
    m_atlas.clearUploads();

    const engine::AtlasRegion& r = m_atlas.region("Art/A", 30, 20);
    ASSERT_FALSE(r.placeholder);
    EXPECT_EQ(r.width, 32) << "its longer side stepped up to a power of two";
    ASSERT_EQ(m_atlas.uploads().size(), 1u);
    const SpriteAtlas::Upload u = m_atlas.uploads()[0];
    EXPECT_EQ(u.width, r.width + 4);
    EXPECT_EQ(u.height, r.height + 4);
    // The region's texture coordinates lie inside the upload, half a texel in from the picture.
    const float page = SpriteAtlas::kPageSize;
    EXPECT_FLOAT_EQ(r.u0 * page, static_cast<float>(u.x + 2) + 0.5f);
    EXPECT_FLOAT_EQ(r.v1 * page, static_cast<float>(u.y + u.height - 2) - 0.5f);
    // Top rows red and opaque, bottom rows premultiplied half blue; the border repeats the edge.
    for (const auto& [x, y] : {std::pair{0, 0}, {2, 2}, {u.width - 1, 5}}) {
        const uint8_t* p = pixel(u, x, y);
        EXPECT_EQ(p[0], 255);
        EXPECT_EQ(p[3], 255);
    }
    for (const auto& [x, y] : {std::pair{0, u.height - 1}, {10, u.height - 3}}) {
        const uint8_t* p = pixel(u, x, y);
        EXPECT_EQ(p[0], 0);
        EXPECT_NEAR(p[2], 128, 1) << "premultiplied by its alpha";
        EXPECT_NEAR(p[3], 128, 1);
    }
    EXPECT_FALSE(r.opaque);

    m_atlas.clearUploads();
    EXPECT_TRUE(m_atlas.uploads().empty());
    m_atlas.region("Art/A", 32, 32);
    EXPECT_TRUE(m_atlas.uploads().empty()) << "the same size again is already on the page";
    m_atlas.region("Art/A", 33, 10);
    EXPECT_EQ(m_atlas.uploads().size(), 1u) << "larger on screen: rasterised again";
}

TEST_F(Atlas, StagedPicturesNeverOverlapAndStayOnTheirPage) {
    for (int round = 0; round < 3; ++round) {
        for (const char* name : {"Art/A", "Art/B", "Art/C", "Art/D", "Art/E", "Art/F", "Art/G", "Art/H"})
            m_atlas.region(name, static_cast<float>(60 << round), 10);
    }
    const auto& ups = m_atlas.uploads();
    ASSERT_EQ(ups.size(), 3u + 8u * 3u);
    for (size_t i = 0; i < ups.size(); ++i) {
        const auto& a = ups[i];
        EXPECT_LT(a.page, m_atlas.pageCount());
        EXPECT_GE(a.x, 0);
        EXPECT_GE(a.y, 0);
        EXPECT_LE(a.x + a.width, SpriteAtlas::kPageSize);
        EXPECT_LE(a.y + a.height, SpriteAtlas::kPageSize);
        for (size_t j = i + 1; j < ups.size(); ++j) {
            const auto& b = ups[j];
            const bool apart = a.page != b.page || a.x + a.width <= b.x || b.x + b.width <= a.x ||
                               a.y + a.height <= b.y || b.y + b.height <= a.y;
            EXPECT_TRUE(apart) << "uploads " << i << " and " << j;
        }
    }
}

TEST_F(Atlas, ListedSpritesArePreparedAheadAtTheirPlannedSize) {
    // Shares of a 1000-pixel screen: 0.1 is 100 pixels (128 rasterised), 0.5 is 512.
    writeList("# sizes\n"
              "Art/A 0.1\n"
              "Art/B 0.5   # the largest\n"
              "\n"
              "Art/C 0.03\n"
              "Art/D 0.2\n"
              "Art/E 0.2\n"
              "Art/F 0.2\n"
              "Art/G 0.2\n"
              "Art/H 0.2\n"
              "Art/Missing 0.2\n");
    m_atlas.clearUploads();
    m_atlas.prepare(1000);
    EXPECT_TRUE(m_atlas.uploads().empty()) << "the first frame only draws what it needs";
    EXPECT_EQ(m_atlas.unprepared(), 9u);

    // Largest first, and about a 512-pixel square's worth a frame: the 512 alone, then the 256s
    // four at a time.
    testsupport::LogCapture log;
    m_atlas.prepare(1000);
    ASSERT_EQ(m_atlas.uploads().size(), 1u);
    EXPECT_EQ(m_atlas.uploads()[0].width, 512 + 4);
    m_atlas.clearUploads();
    m_atlas.prepare(1000);
    EXPECT_EQ(m_atlas.uploads().size(), 4u);
    for (int frame = 0; frame < 3; ++frame)
        m_atlas.prepare(1000);
    EXPECT_EQ(m_atlas.unprepared(), 0u);
    EXPECT_TRUE(log.contains("Art/Missing")) << "a listed sprite that is gone is logged";
    m_atlas.clearUploads();

    // Drawn small now, the listed sprite already has its size: nothing is rasterised again.
    const long rasterised = m_atlas.rasterisations();
    EXPECT_EQ(m_atlas.region("Art/A", 20, 20).width, 128);
    EXPECT_EQ(m_atlas.rasterisations(), rasterised);
    EXPECT_TRUE(m_atlas.uploads().empty());

    // A taller screen plans the list larger, and preparing starts over at once with the largest.
    m_atlas.prepare(2000);
    EXPECT_EQ(m_atlas.unprepared(), 7u);
    for (int frame = 0; frame < 8; ++frame)
        m_atlas.prepare(2000);
    EXPECT_EQ(m_atlas.unprepared(), 0u);
    EXPECT_EQ(m_atlas.region("Art/A", 20, 20).width, 256);
}

TEST_F(Atlas, ABadListLineIsSkippedWithItsLineNumber) {
    writeList("Art/A 0.1\n"
              "Art/B\n"
              "Art/C zero\n"
              "../Art/D 0.2\n"
              "Art/E -1\n"
              "Art/F 0.1x\n"
              "Art/G 0.3\n");
    testsupport::LogCapture log;
    m_atlas.prepare(1000);
    for (int line = 2; line <= 6; ++line)
        EXPECT_TRUE(log.contains(":" + std::to_string(line) + ": ")) << "line " << line;
    EXPECT_EQ(log.lines.size(), 5u);
    EXPECT_EQ(m_atlas.unprepared(), 2u) << "the good lines still count";
}

TEST_F(Atlas, TheSizesSeenAreWrittenInTheListsFormat) {
    writeList("Art/B 0.25\n");
    m_atlas.prepare(1000);
    m_atlas.region("Art/A", 120, 300);
    m_atlas.region("Art/A", 50, 80);
    m_atlas.region("Art/B", 10, 10);
    m_atlas.region("Art/Missing", 10, 10);
    EXPECT_EQ(m_atlas.sizesText(), "Art/A 0.3\nArt/B 0.25\n")
        << "the largest share each was asked for, the list's own kept; what cannot be read left out";

    // What it writes reads back as the same plan.
    m_root.write(SpriteAtlas::kSizesResource, m_atlas.sizesText());
    SpriteAtlas again;
    again.prepare(1000);
    EXPECT_EQ(again.unprepared(), 2u);
    again.prepare(1000);
    EXPECT_EQ(again.region("Art/A", 1, 1).width, 512);
}

} // namespace
