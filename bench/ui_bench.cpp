// The interface layer in steady state: a full window of text in three scripts and a 30-item
// scrolling list, laid out, listed and turned into screen geometry every frame with nothing
// changing. Reports the time per frame and the heap allocations per frame.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/alloc_counter.h"
#include "engine/backends/headless/headless_backend.h"
#include "engine/engine.h"
#include "engine/render/screen_mesh.h"
#include "engine/resources.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"

namespace {

// Places a new interface object by its four edges. The offsets are measured from the anchors:
// `offMin` moves the lower left corner and `offMax` the upper right one, so an inset needs a
// positive `offMin` and a negative `offMax`. Anchors {0, 0} to {1, 1} with {48, 48} and {-48, -48}
// leave a 48-unit margin on each side.
engine::GameObject& rect(const char* name, engine::Transform* parent, engine::Vec2 anchorMin,
                         engine::Vec2 anchorMax, engine::Vec2 offMin, engine::Vec2 offMax) {
    engine::GameObject& o = engine::GameObject::create(name, parent, true);
    engine::RectTransform* rt = o.rectTransform();
    rt->setAnchorMin(anchorMin);
    rt->setAnchorMax(anchorMax);
    rt->setOffsetMin(offMin);
    rt->setOffsetMax(offMax);
    return o;
}

// The order matters: `buildWindow` picks both the text and its font by `i % 4`, so the Thai text
// must stay at index 1 and the Japanese one at index 2.
const char* kParagraphs[] = {
    "The sea is wide and the fish is small, but every gem on the way adds up. Dive under the "
    "blowfish, leap over the mines and keep your shield for the marlins.",
    "ทะเลกว้างใหญ่ ปลาตัวเล็กต้องว่ายหลบอันตรายและเก็บอัญมณีให้ได้มากที่สุด",
    "海は広く、魚は小さい。それでも宝石を集めれば、きっと遠くまで泳げるはずです。",
    "<color=#FF6B5B>Best distance</color> <size=56>4,000 m</size> — Лучший результат за сегодня!",
};

void buildWindow(engine::Transform& canvas) {
    engine::GameObject& frame = rect("Frame", &canvas, {0, 0}, {1, 1}, {48, 48}, {-48, -48});
    auto& bg = frame.addComponent<engine::Image>();
    bg.color = {1, 1, 1, 0.92f};
    bg.cornerRadius = 32;
    // Upper half: paragraphs of text, wrapped, with outlines on the heading.
    for (int i = 0; i < 8; ++i) {
        // Offsets run down from the parent's top edge, hence the negative values. Rows are 100
        // high at a pitch of 110, which leaves gaps of 10: row 0 spans -40 to -140, row 7 spans
        // -810 to -910.
        const float top = -40 - static_cast<float>(i) * 110;
        engine::GameObject& t = rect("Text", &frame.transform(), {0, 1}, {1, 1}, {40, top - 100}, {-40, top});
        auto& text = t.addComponent<engine::Text>();
        text.text = kParagraphs[i % 4];
        text.font = i % 4 == 1   ? "NotoSansThai-Regular"
                    : i % 4 == 2 ? "SpoqaHanSansJP-Regular"
                                 : "SpoqaHanSansKR-Regular";
        text.fontSize = 34;
        text.color = {0.08f, 0.22f, 0.27f, 1};
        text.alignment = engine::TextAnchor::UpperLeft;
        // Tests `i`, not `i % 4`, so the same paragraph comes again at row 4 without an outline.
        if (i == 0) text.outlineWidth = 4;
    }
    // Lower half: a scroll view of 30 items, each a rounded button with an icon and two texts.
    engine::GameObject& view = rect("Scroll", &frame.transform(), {0, 0}, {1, 0.5f}, {40, 40}, {-40, -20});
    view.addComponent<engine::Image>().color = {0.9f, 0.95f, 0.97f, 1};
    view.addComponent<engine::Mask>();
    auto& scroll = view.addComponent<engine::ScrollRect>();
    // Both anchors lie on the top edge and the offsets are zero, so the content starts with no
    // height and relies on the size fitter below for it.
    engine::GameObject& content = rect("Content", &view.transform(), {0, 1}, {1, 1}, {0, 0}, {0, 0});
    // With the pivot on the top edge, a change of height extends the content downwards and leaves
    // the first item in place.
    content.rectTransform()->setPivot({0.5f, 1});
    auto& list = content.addComponent<engine::VerticalLayoutGroup>();
    list.spacing = 12;
    list.childControlWidth = true;
    list.childForceExpandWidth = true;
    // At 140 per item and 12 between them, thirty items need 30 * 140 + 29 * 12 = 4548 units.
    content.addComponent<engine::ContentSizeFitter>().verticalFit =
        engine::ContentSizeFitter::Fit::PreferredSize;
    scroll.content = content.rectTransform();
    scroll.viewport = view.rectTransform();
    for (int i = 0; i < 30; ++i) {
        engine::GameObject& item = engine::GameObject::create("Item", &content.transform(), true);
        item.rectTransform()->setSizeDelta({900, 140});
        auto& img = item.addComponent<engine::Image>();
        img.color = {0.17f, 0.7f, 0.64f, 1};
        img.cornerRadius = 24;
        item.addComponent<engine::Button>().targetGraphic = &img;
        // The anchors meet in one point at the middle of the left edge, so the offsets alone give
        // the size: 120 - 20 by 50 + 50, a square of 100.
        engine::GameObject& icon =
            rect("Icon", &item.transform(), {0, 0.5f}, {0, 0.5f}, {20, -50}, {120, 50});
        auto& gauge = icon.addComponent<engine::Image>();
        gauge.type = engine::Image::Type::Filled;
        gauge.fillMethod = engine::Image::FillMethod::Radial360;
        // Runs from 0 for the first item to 29/30 for the last, so no two gauges have the same
        // fill and none is full.
        gauge.fillAmount = static_cast<float>(i) / 30.0f;
        // Stretches with the item but stays clear of its neighbours: the icon ends at 120 from the
        // left, and the count begins 180 from the right.
        engine::GameObject& name = rect("Name", &item.transform(), {0, 0}, {1, 1}, {150, 10}, {-200, -10});
        auto& t = name.addComponent<engine::Text>();
        t.text = "Achievement " + std::to_string(i + 1) + ": swim " + std::to_string((i + 1) * 300) + " m";
        t.fontSize = 40;
        t.alignment = engine::TextAnchor::MiddleLeft;
        engine::GameObject& count = rect("Count", &item.transform(), {1, 0}, {1, 1}, {-180, 10}, {-20, -10});
        auto& c = count.addComponent<engine::Text>();
        c.text = std::to_string((i + 1) * 25) + "/" + std::to_string((i + 1) * 30);
        c.fontSize = 40;
        c.alignment = engine::TextAnchor::MiddleRight;
    }
}

} // namespace

// Scene building and warm-up come before the `state` loop, so they are not timed. Each call builds
// its own engine and window and has to warm up again.
static void BM_SteadyWindowFrame(benchmark::State& state) {
    engine::Resources::setRoot(TIDALO_RESOURCES_DIR);
    engine::Engine engine;
    engine::GameObject& canvas = engine::GameObject::create("Canvas", nullptr, true);
    canvas.addComponent<engine::Canvas>();
    buildWindow(canvas.transform());
    engine::ScreenLayer& layer = engine.service<engine::ScreenLayer>();
    // Warm-up: layouts made, glyphs rasterised, buffers at their steady size.
    for (int i = 0; i < 30; ++i) {
        engine.step(1.0 / 60.0);
        layer.build();
    }
    // Read after the warm-up so that first-time allocations stay out of the result. The counter
    // covers the whole program, so whatever else allocates during the loop is included.
    const long before = bench::allocations();
    long frames = 0;
    for (auto _ : state) {
        engine.step(1.0 / 60.0);
        layer.build();
        ++frames;
    }
    // The division is done in double, so rare allocations still show: 5 in 1000 frames gives
    // 0.005. The right side is evaluated before the counter entry is created, which keeps that
    // entry's own allocations out of the difference.
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(bench::allocations() - before) / static_cast<double>(frames));
    state.counters["graphics"] = static_cast<double>(engine::UISystem::current().drawnCount());
    // The mesh still holds the last frame built, so these sizes describe one frame and are not
    // sums over the run.
    state.counters["vertices"] = static_cast<double>(layer.mesh.vertices.size());
    state.counters["batches"] = static_cast<double>(layer.mesh.batches.size());
}
BENCHMARK(BM_SteadyWindowFrame)->Unit(benchmark::kMicrosecond);
