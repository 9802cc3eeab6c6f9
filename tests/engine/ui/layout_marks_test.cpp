/*
 * Checks that the interface's incremental layout gives the same result as a full one. Each test
 * starts from a small settled tree of panels, changes something, lets the marked parts be laid out
 * again and reads the node list of the current UISystem. That list is copied into plain entries
 * and compared with the list made after the whole canvas is marked changed. Other checks count how
 * many nodes a refresh placed and measure a pill that is sized by its text.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/backends/headless/headless_backend.h"
#include "engine/engine.h"
#include "engine/resources.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

namespace {

using namespace engine;

// What one entry of the interface list says, compared field by field.
struct Entry {
    const Graphic* graphic;
    UIDrawContext ctx;
    bool hit, draw;
    bool operator==(const Entry& o) const {
        // The matrix is compared byte by byte, so a carried-over placement has to match a fresh
        // one exactly, not just within a tolerance. The clip rectangle counts only when clipping
        // is on.
        return graphic == o.graphic &&
               std::memcmp(&ctx.toScreen, &o.ctx.toScreen, sizeof ctx.toScreen) == 0 &&
               ctx.rect == o.ctx.rect && ctx.alpha == o.ctx.alpha && ctx.clip == o.ctx.clip &&
               (!ctx.clip || ctx.clipRect == o.ctx.clipRect) && ctx.pixelScale == o.ctx.pixelScale &&
               hit == o.hit && draw == o.draw;
    }
};

class LayoutMarksTest : public ::testing::Test {
protected:
    // Declared before the driver, which is built from a reference to it; members are constructed
    // in declaration order.
    Engine engine;
    FrameDriver driver{engine};
    GameObject* canvas = nullptr;
    GameObject* left = nullptr;
    GameObject* right = nullptr;
    GameObject* leaf = nullptr;
    Text* label = nullptr;

    void SetUp() override {
        Resources::setRoot(TIDALO_RESOURCES_DIR);
        canvas = &GameObject::create("Canvas", nullptr, true);
        canvas->addComponent<Canvas>();
        left = &box("Left", canvas, {300, 900}, {500, 1500});
        right = &box("Right", canvas, {800, 900}, {500, 1500});
        leaf = &box("Leaf", left, {0, 300}, {200, 200});
        box("Other", right, {0, 300}, {200, 200});
        // A pill sized by its label's text, inside a masked, faded group.
        GameObject& pill = box("Pill", right, {0, -300}, {100, 100});
        // The group controls the label's width and the fitter takes the pill's width from the
        // group, so a change of text has to travel up from the label to its parent.
        pill.addComponent<HorizontalLayoutGroup>().childControlWidth = true;
        pill.addComponent<ContentSizeFitter>().horizontalFit = ContentSizeFitter::Fit::PreferredSize;
        // The mask and the half alpha give the nodes below this panel an inherited clip and fade,
        // so an entry that lost either would differ from the full layout's.
        right->addComponent<Mask>();
        right->addComponent<CanvasGroup>().setAlpha(0.5f);
        GameObject& text = GameObject::create("Label", &pill.transform(), true);
        text.rectTransform()->setSizeDelta({100, 60});
        label = &text.addComponent<Text>();
        label->text = "Go";
        label->wrap = false;
        // Lets the text-driven sizes settle, so that a test begins with no layout work pending.
        driver.frames(3);
    }
    GameObject& box(const char* name, GameObject* parent, Vec2 at, Vec2 size) {
        GameObject& o = GameObject::create(name, &parent->transform(), true);
        RectTransform* rt = o.rectTransform();
        // Direct children of the canvas are placed from its lower left corner. Deeper boxes keep
        // the default anchors and sit relative to their parent's centre: Leaf at (0, 300) in Left
        // at (300, 900) is centred at (300, 1200).
        if (parent == canvas) rt->setAnchors({0, 0}, {0, 0});
        rt->setAnchoredPosition(at);
        rt->setSizeDelta(size);
        o.addComponent<Image>();
        return o;
    }
    static std::vector<Entry> entries() {
        std::vector<Entry> out;
        // Copies the values out, because the next refresh may change the nodes. The graphic is
        // kept as a bare pointer, for identity only.
        for (const UISystem::Node& n : UISystem::current().nodes())
            out.push_back({n.graphic.get(), n.ctx, n.hit(), n.draw});
        return out;
    }
    // The list as a full layout from scratch makes it.
    std::vector<Entry> fromScratch() {
        // Marking the root makes the next refresh place the whole tree, not just the changed
        // paths.
        canvas->transform().markLayoutChanged();
        UISystem::current().refresh();
        return entries();
    }
};

TEST_F(LayoutMarksTest, SteadyFramesPlaceNothingAndAChangePlacesOnlyItsPath) {
    UISystem& ui = UISystem::current();
    const size_t drawn = ui.drawnCount();
    ui.refresh();
    EXPECT_EQ(ui.placedCount(), 0u);
    EXPECT_EQ(ui.drawnCount(), drawn);

    // Moves the leaf's centre to (300, 600), the point the raycast at the end of this test probes.
    leaf->rectTransform()->setAnchoredPosition({0, -300});
    ui.refresh();
    // Only the leaf: the canvas and the panel above it keep what they made and handed down.
    EXPECT_EQ(ui.placedCount(), 1u);
    EXPECT_EQ(ui.drawnCount(), drawn);
    // Writing a value it already holds marks nothing.
    leaf->rectTransform()->setAnchoredPosition({0, -300});
    ui.refresh();
    EXPECT_EQ(ui.placedCount(), 0u);
    // The carried-over entries are the ones a full layout makes, and taps land by them.
    const std::vector<Entry> carried = entries();
    // The carried list was copied beforehand, since fromScratch() lays the live one out again.
    EXPECT_EQ(carried, fromScratch());
    EXPECT_EQ(ui.raycast({300, 600}), leaf->getComponent<Graphic>());
}

// Every kind of change reaches the next pass: after each, the list equals a full layout's.
TEST_F(LayoutMarksTest, EveryKindOfChangeIsLaidOutAgain) {
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // The cases run in order on one tree and their changes add up: "activate" undoes "deactivate",
    // and the text cases need the label to outlive "destroy".
    const std::vector<Case> cases = {
        {"local position",
         [&] {
             leaf->transform().setLocalPosition({40, 10, 0});
         }},
        {"scale",
         [&] {
             left->transform().setLocalScale({0.5f, 0.5f, 1});
         }},
        {"turn",
         [&] {
             leaf->transform().setLocalEulerAngles({0, 0, 30});
         }},
        {"size",
         [&] {
             left->rectTransform()->setSizeDelta({400, 1200});
         }},
        {"anchors",
         [&] {
             leaf->rectTransform()->setAnchors({0, 0}, {1, 0.5f});
         }},
        {"pivot",
         [&] {
             leaf->rectTransform()->setPivot({0, 1});
         }},
        {"offsets",
         [&] {
             leaf->rectTransform()->setOffsetMax({30, 30});
         }},
        // The masked, faded panel above keeps its own placement: its clip and alpha must still
        // reach the child laid out again below it.
        {"moved below a masked group",
         [&] {
             // Child 0 is "Other", created before the pill. Its centre goes from (800, 1200) to
             // (820, 1150).
             right->transform().child(0)->gameObject().rectTransform()->setAnchoredPosition({20, 250});
         }},
        {"deactivate", [&] { leaf->setActive(false); }},
        {"activate", [&] { leaf->setActive(true); }},
        {"disable graphic", [&] { leaf->getComponent<Graphic>()->setEnabled(false); }},
        {"enable graphic", [&] { leaf->getComponent<Graphic>()->setEnabled(true); }},
        {"group alpha", [&] { right->getComponent<CanvasGroup>()->setAlpha(0); }},
        {"group blocks", [&] { right->getComponent<CanvasGroup>()->setBlocksRaycasts(false); }},
        {"group ignores parents", [&] { right->getComponent<CanvasGroup>()->setIgnoreParentGroups(true); }},
        {"raycast target", [&] { leaf->getComponent<Graphic>()->raycastTarget = false; }},
        {"add group", [&] { left->addComponent<CanvasGroup>().setAlpha(0.25f); }},
        {"mask off", [&] { right->getComponent<Mask>()->setEnabled(false); }},
        {"re-parent", [&] { leaf->transform().setParent(&right->transform(), false); }},
        {"sibling order", [&] { left->transform().setAsLastSibling(); }},
        {"new child",
         [&] {
             box("New", left, {0, 0}, {50, 50});
         }},
        {"destroy", [&] { GameObject::destroy(&right->transform().child(0)->gameObject()); }},
        {"text", [&] { label->text = "A much longer label"; }},
        {"text size", [&] { label->fontSize = 60; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        driver.frame();
        // Taken before the full layout, which would otherwise hide a change the marks had missed.
        const std::vector<Entry> incremental = entries();
        EXPECT_EQ(incremental, fromScratch());
    }
}

TEST_F(LayoutMarksTest, AFittedTextResizesItsPillWhenItChanges) {
    RectTransform* pill = label->transform().parent()->gameObject().rectTransform();
    const float before = pill->sizeDelta.x;
    label->text = "A much longer label";
    driver.frame();
    EXPECT_GT(pill->sizeDelta.x, before + 100);
    // With wrapping off and the pill fitted to its content, its width is exactly the label's
    // preferred width.
    EXPECT_FLOAT_EQ(pill->sizeDelta.x, label->preferredWidth());
}

} // namespace
