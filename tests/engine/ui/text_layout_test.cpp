#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/backends/headless/headless_backend.h"
#include "engine/engine.h"
#include "engine/resources.h"
#include "engine/ui/font_engine.h"

namespace {

using engine::FontEngine;
using engine::TextAnchor;
using engine::TextLayout;
using engine::TextSettings;

class TextLayoutTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Resources::setRoot(TIDALO_RESOURCES_DIR); }

    TextSettings settings(const char* font, std::string_view text, float width, float height = 2000) {
        TextSettings s;
        s.font = font;
        s.text = text;
        s.fontSize = 40;
        s.width = width;
        s.height = height;
        s.alignment = TextAnchor::UpperLeft;
        return s;
    }
    float unwrappedWidth(const char* font, std::string_view text) {
        TextSettings s = settings(font, text, 100000);
        s.wrap = false;
        TextLayout l;
        FontEngine::current().layout(s, l);
        return l.width;
    }
    static std::u32string line(const TextLayout& l, size_t i) {
        const auto& ln = l.lines.at(i);
        std::u32string t =
            l.chars.substr(static_cast<size_t>(ln.firstChar), static_cast<size_t>(ln.charCount));
        while (!t.empty() && (t.back() == U' ' || t.back() == U'\n'))
            t.pop_back();
        return t;
    }
};

// Each case: a width that just holds `firstLine` (plus a little), and what the first two lines are.
TEST_F(TextLayoutTest, WrapsLatinThaiAndJapaneseWhereTheirScriptsAllow) {
    struct Case {
        const char* font;
        const char* text;
        const char* fitting; // the first line must be exactly this
        const char32_t* first;
        const char32_t* second;
    };
    const Case cases[] = {
        {"NotoSans-Regular", "one two three", "one two", U"one two", U"three"},
        // A word longer than the rest of the line moves down whole.
        {"NotoSans-Regular", "fish swim deep", "fish swim de", U"fish swim", U"deep"},
        {"SpoqaHanSansKR-Regular", "Привет, мир рыб", "Привет, мир", U"Привет, мир", U"рыб"},
        // Thai runs its words together: the dictionary breaker splits between them.
        {"NotoSansThai-Regular", "ภาษาไทยง่าย", "ภาษาไทย", U"ภาษาไทย", U"ง่าย"},
        // Japanese breaks between characters, but never before a closing mark.
        {"SpoqaHanSansJP-Regular", "今日はいい天気ですね。", "今日はいい天気ですね", U"今日はいい天気です",
         U"ね。"},
        {"SpoqaHanSansJP-Regular", "魚が泳ぎます", "魚が泳", U"魚が泳", U"ぎます"},
        // A katakana word moves down whole when a break before it fits...
        {"SpoqaHanSansJP-Regular", "新しいショップです", "新しいショッ", U"新しい", U"ショップです"},
        // ...and is cut only when it is wider than the line by itself.
        {"SpoqaHanSansJP-Regular", "コインショップ", "コインショ", U"コイン", U"ショップ"},
    };
    for (const Case& c : cases) {
        const float width = unwrappedWidth(c.font, c.fitting) + 0.5f;
        TextLayout l;
        FontEngine::current().layout(settings(c.font, c.text, width), l);
        ASSERT_GE(l.lines.size(), 2u) << c.text;
        EXPECT_EQ(line(l, 0), std::u32string(c.first)) << c.text;
        EXPECT_EQ(line(l, 1), std::u32string(c.second)) << c.text;
        for (const auto& ln : l.lines)
            EXPECT_LE(ln.width, width + 0.01f) << c.text;
    }
}

TEST_F(TextLayoutTest, ThaiMarksStayOnTheirLetters) {
    // Vowel and tone marks stack over their consonant: they draw but take no advance of their own.
    TextLayout l;
    FontEngine::current().layout(settings("NotoSansThai-Regular", "ที่นี่", 1000), l);
    ASSERT_EQ(l.lines.size(), 1u);
    EXPECT_EQ(l.glyphs.size(), 6u);
    const float withMarks = unwrappedWidth("NotoSansThai-Regular", "ที่นี่");
    const float bare = unwrappedWidth("NotoSansThai-Regular", "ทน");
    EXPECT_NEAR(withMarks, bare, 0.5f);
}

TEST_F(TextLayoutTest, AlignsLinesInTheirRectangle) {
    const float w = unwrappedWidth("NotoSans-Regular", "Gem");
    struct Case {
        TextAnchor anchor;
        float left;
        int row;
    };
    const Case cases[] = {{TextAnchor::UpperLeft, 0, 0},        {TextAnchor::MiddleCenter, (500 - w) / 2, 1},
                          {TextAnchor::LowerRight, 500 - w, 2}, {TextAnchor::UpperRight, 500 - w, 0},
                          {TextAnchor::MiddleLeft, 0, 1},       {TextAnchor::LowerCenter, (500 - w) / 2, 2}};
    for (const Case& c : cases) {
        TextSettings s = settings("NotoSans-Regular", "Gem", 500, 300);
        s.alignment = c.anchor;
        TextLayout l;
        FontEngine::current().layout(s, l);
        ASSERT_EQ(l.lines.size(), 1u);
        EXPECT_NEAR(l.lines[0].left, c.left, 0.01f) << static_cast<int>(c.anchor);
        // The line's box sits at the top, the middle or the bottom of the 300 tall rectangle.
        float glyphTop = -1e9f, glyphBottom = 1e9f;
        for (const auto& g : l.glyphs) {
            glyphTop = std::max(glyphTop, g.y1);
            glyphBottom = std::min(glyphBottom, g.y0);
        }
        if (c.row == 0) {
            EXPECT_GT(glyphTop, 300 - l.height);
        } else if (c.row == 1) {
            EXPECT_NEAR((glyphTop + glyphBottom) / 2, 150, l.height * 0.35f);
        } else {
            EXPECT_LT(glyphBottom, l.height);
        }
    }
}

TEST_F(TextLayoutTest, BestFitTakesTheLargestSizeThatFits) {
    const char* text = "A long message that has to fit into a small box somehow";
    TextSettings s = settings("NotoSans-Regular", text, 400, 160);
    s.bestFit = true;
    s.minSize = 10;
    s.maxSize = 80;
    TextLayout l;
    FontEngine::current().layout(s, l);
    EXPECT_TRUE(l.fits);
    EXPECT_GT(l.usedSize, 10);
    EXPECT_LT(l.usedSize, 80);
    EXPECT_LE(l.height, 160.01f);
    // One size up does not fit.
    TextSettings bigger = s;
    bigger.bestFit = false;
    bigger.fontSize = l.usedSize + 1;
    TextLayout b;
    FontEngine::current().layout(bigger, b);
    EXPECT_TRUE(!b.fits || b.height > 160);
    // A short text in a big box stops at the largest size.
    TextSettings small = settings("NotoSans-Regular", "Hi", 1000, 1000);
    small.bestFit = true;
    small.maxSize = 64;
    FontEngine::current().layout(small, l);
    EXPECT_EQ(l.usedSize, 64);
}

TEST_F(TextLayoutTest, ColourAndSizeTagsStyleTheirSpans) {
    TextLayout l;
    TextSettings s = settings("NotoSans-Regular", "<color=#FF0000>ab</color>c<size=80>d</size>e<b>", 2000);
    FontEngine::current().layout(s, l);
    EXPECT_EQ(l.chars, U"abcde<b>");
    ASSERT_EQ(l.glyphs.size(), 8u);
    EXPECT_EQ(l.glyphs[0].color, (engine::Color{1, 0, 0, 1}));
    EXPECT_EQ(l.glyphs[1].color, (engine::Color{1, 0, 0, 1}));
    EXPECT_EQ(l.glyphs[2].color, engine::Color::white());
    const float dHeight = l.glyphs[3].y1 - l.glyphs[3].y0;
    const float eHeight = l.glyphs[4].y1 - l.glyphs[4].y0;
    EXPECT_GT(dHeight, eHeight * 1.4f);
    // Without rich text the tags are text.
    s.richText = false;
    FontEngine::current().layout(s, l);
    EXPECT_EQ(l.chars.size(), std::string_view("<color=#FF0000>ab</color>c<size=80>d</size>e<b>").size());
}

TEST_F(TextLayoutTest, MissingGlyphsDrawTheFallbackBoxAndNewlinesBreak) {
    TextLayout l;
    FontEngine::current().layout(settings("NotoSans-Regular",
                                          "a\xF4\x8F\xBF\xBD"
                                          "b\nc",
                                          2000),
                                 l);
    EXPECT_EQ(l.lines.size(), 2u);
    EXPECT_EQ(l.glyphs.size(), 4u); // a, the box, b, c
    EXPECT_EQ(l.chars[1], FontEngine::kFallbackGlyph);
    // Broken UTF-8 reads as replacement characters, never past the end.
    FontEngine::current().layout(settings("NotoSans-Regular", "x\xE0\xB8", 2000), l);
    EXPECT_EQ(l.chars.size(), 2u);
    // An unknown font draws with the fallback faces.
    FontEngine::current().layout(settings("NoSuchFont", "gem", 2000), l);
    EXPECT_EQ(l.glyphs.size(), 3u);
}

TEST_F(TextLayoutTest, LayoutDoesNotDependOnTheScreensPixelScale) {
    // What a window draws at 1.5 pixels per unit breaks and aligns exactly as headless at 1.
    const char* texts[] = {"The quick brown fox jumps over the lazy dog again and again",
                           "ภาษาไทยง่ายนิดเดียว ไม่ยาก", "今日はいい天気ですね。明日も晴れるでしょう。"};
    const char* fonts[] = {"NotoSans-Regular", "NotoSansThai-Regular", "SpoqaHanSansJP-Regular"};
    for (int i = 0; i < 3; ++i) {
        TextSettings s = settings(fonts[i], texts[i], 320);
        TextLayout a, b;
        FontEngine::current().layout(s, a);
        s.pixelScale = 1.5f;
        FontEngine::current().layout(s, b);
        ASSERT_EQ(a.lines.size(), b.lines.size());
        for (size_t k = 0; k < a.lines.size(); ++k) {
            EXPECT_EQ(a.lines[k].firstChar, b.lines[k].firstChar);
            EXPECT_FLOAT_EQ(a.lines[k].width, b.lines[k].width);
            EXPECT_FLOAT_EQ(a.lines[k].baseline, b.lines[k].baseline);
        }
        EXPECT_FLOAT_EQ(a.height, b.height);
    }
}

// A text refilled in place (a list row) keeps its buffers: a new text that fits lays out again in
// the room the glyphs and the text already have, and an unchanged one is not laid out again.
TEST_F(TextLayoutTest, ARefilledTextKeepsItsBuffersAndAnUnchangedOneItsLayout) {
    engine::Engine engine;
    engine::GameObject& row = engine::GameObject::create("row", nullptr, true);
    engine::Text& label = row.addComponent<engine::Text>();
    label.font = "NotoSans-Regular";
    label.text = "Collect 1200 coins in one run";
    const TextLayout& first = label.layoutFor(600, 80);
    ASSERT_GT(first.glyphs.size(), 20u);
    const auto* glyphs = first.glyphs.data();
    const char* text = label.text.data();
    const long made = label.layoutCount();

    label.text = "Collect 1200 coins in one run";
    label.layoutFor(600, 80);
    EXPECT_EQ(label.layoutCount(), made) << "unchanged: the layout stands";

    for (const char* refill : {"Swim 5000 m", "Dodge 30 mines in a row", "Revive twice"}) {
        label.text = refill;
        const TextLayout& again = label.layoutFor(600, 80);
        EXPECT_FALSE(again.glyphs.empty()) << refill;
        EXPECT_EQ(again.glyphs.data(), glyphs) << refill;
        EXPECT_EQ(label.text.data(), text) << refill;
    }
    EXPECT_EQ(label.layoutCount(), made + 3);
}

} // namespace

namespace {

// Glyph pages hold straight colour, as every interface image does (the renderer premultiplies on
// upload): a glyph's edge is white at partial alpha, never grey, or text would get a dark fringe.
TEST_F(TextLayoutTest, GlyphPagesHoldWhiteWithCoverageAsAlpha) {
    TextLayout l;
    FontEngine::current().layout(settings("NotoSans-Regular", "O", 1000), l);
    ASSERT_EQ(l.glyphs.size(), 1u);
    const engine::LaidGlyph& g = l.glyphs[0];
    ASSERT_NE(g.page, nullptr);
    const engine::CpuImage& page = *g.page;
    const int x0 = static_cast<int>(g.u0 * page.width), x1 = static_cast<int>(g.u1 * page.width);
    const int y0 = static_cast<int>(std::min(g.v0, g.v1) * page.height);
    const int y1 = static_cast<int>(std::max(g.v0, g.v1) * page.height);
    int edges = 0, notWhite = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint8_t* p = &page.rgba[(static_cast<size_t>(y) * page.width + x) * 4];
            if (p[3] == 0) continue;
            if (p[3] < 255) ++edges;
            if (p[0] != 255 || p[1] != 255 || p[2] != 255) ++notWhite;
        }
    EXPECT_GT(edges, 0);
    EXPECT_EQ(notWhite, 0);
}

} // namespace
