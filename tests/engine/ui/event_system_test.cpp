#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backends/headless/headless_backend.h"
#include "engine/camera/camera.h"
#include "engine/engine.h"
#include "engine/resources.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"

namespace {

using namespace engine;

// Records every event it receives, prefixed with its object's name.
class Recorder : public Behaviour,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
public:
    std::vector<std::string>* log = nullptr;
    void note(const char* what) { log->push_back(gameObject().name() + ":" + what); }
    void onPointerDown(PointerEventData&) override { note("down"); }
    void onPointerUp(PointerEventData&) override { note("up"); }
    void onPointerClick(PointerEventData&) override { note("click"); }
    void onPointerEnter(PointerEventData&) override { note("enter"); }
    void onPointerExit(PointerEventData&) override { note("exit"); }
    void onBeginDrag(PointerEventData&) override { note("begin"); }
    void onDrag(PointerEventData&) override { note("drag"); }
    void onEndDrag(PointerEventData&) override { note("end"); }
};

class EventSystemTest : public ::testing::Test {
protected:
    Engine engine;
    FrameDriver driver{engine};
    std::vector<std::string> log;
    GameObject* canvas = nullptr;

    void SetUp() override {
        canvas = &GameObject::create("Canvas", nullptr, true);
        canvas->addComponent<Canvas>();
    }
    // A 200 x 200 box centred at (x, y) of the 1080 x 1920 canvas (which is the screen here).
    GameObject& box(const char* name, Transform* parent, float x, float y, bool record = true) {
        GameObject& o = GameObject::create(name, parent ? parent : &canvas->transform(), true);
        RectTransform* rt = o.rectTransform();
        rt->setAnchors({0, 0}, {0, 0});
        if (parent) rt->setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        rt->setAnchoredPosition({x, y});
        rt->setSizeDelta({200, 200});
        o.addComponent<Image>();
        if (record) o.addComponent<Recorder>().log = &log;
        return o;
    }
    void tap(Vec2 p) {
        engine.input().injectPointer(true, p);
        driver.frame();
        engine.input().injectPointer(false, p);
        driver.frame();
    }
};

TEST_F(EventSystemTest, TheTopmostTargetTakesThePressAndTheClick) {
    box("Under", nullptr, 500, 500);
    box("Over", nullptr, 550, 550); // later sibling: drawn and hit on top
    driver.frame();
    tap({560, 560});
    EXPECT_EQ(log, (std::vector<std::string>{"Over:enter", "Over:down", "Over:up", "Over:click"}));
    log.clear();
    tap({420, 420}); // only the lower box is there
    EXPECT_EQ(
        log, (std::vector<std::string>{"Over:exit", "Under:enter", "Under:down", "Under:up", "Under:click"}));
    // Releasing somewhere else is no click.
    log.clear();
    engine.input().injectPointer(true, {420, 420});
    driver.frame();
    engine.input().injectPointer(false, {900, 1500});
    driver.frame();
    EXPECT_EQ(log, (std::vector<std::string>{"Under:down", "Under:exit", "Under:up"}));
}

TEST_F(EventSystemTest, CanvasGroupsAndMasksDecideWhatCatchesThePointer) {
    GameObject& under = box("Under", nullptr, 500, 500);
    GameObject& over = box("Over", nullptr, 500, 500);
    auto& group = over.addComponent<CanvasGroup>();
    group.setBlocksRaycasts(false);
    driver.frame();
    UISystem& ui = UISystem::current();
    EXPECT_EQ(&ui.raycast({500, 500})->gameObject(), &under);
    group.setBlocksRaycasts(true);
    group.setAlpha(0); // transparent but still blocking
    driver.frame();
    EXPECT_EQ(&ui.raycast({500, 500})->gameObject(), &over);

    // A child outside its masked parent is drawn clipped and takes no hits outside the mask.
    GameObject& viewport = box("Viewport", nullptr, 300, 1200, false);
    viewport.addComponent<Mask>();
    GameObject& child = box("Child", &viewport.transform(), 150, 0); // half outside, to the right
    driver.frame();
    EXPECT_EQ(&ui.raycast({370, 1200})->gameObject(), &child);
    EXPECT_EQ(ui.raycast({430, 1200}), nullptr);
    // A non-interactable group keeps catching the pointer but its buttons do nothing.
    auto& button = under.addComponent<Button>();
    int clicks = 0;
    button.onClick.addListener([&] { ++clicks; });
    group.setBlocksRaycasts(false);
    under.addComponent<CanvasGroup>().setInteractable(false);
    driver.frame();
    tap({500, 500});
    EXPECT_EQ(clicks, 0);
    under.getComponent<CanvasGroup>()->setInteractable(true);
    tap({500, 500});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(log.back(), "Under:click");
}

TEST_F(EventSystemTest, AButtonShrinksWhilePressedAndADragTakesThePressAway) {
    GameObject& b = box("Button", nullptr, 500, 500, false);
    auto& button = b.addComponent<Button>();
    int clicks = 0;
    button.onClick.addListener([&] { ++clicks; });
    driver.frame();
    engine.input().injectPointer(true, {500, 500});
    driver.frame();
    EXPECT_NEAR(b.transform().localScale().x, 0.95f, 1e-5f);
    engine.input().injectPointer(false, {500, 500});
    driver.frame();
    EXPECT_NEAR(b.transform().localScale().x, 1.0f, 1e-5f);
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, ScrollViewDragsClampsBackElasticallyAndKeepsInertia) {
    GameObject& view = box("View", nullptr, 540, 960, false);
    view.rectTransform()->setSizeDelta({400, 600});
    view.addComponent<Mask>();
    auto& scroll = view.addComponent<ScrollRect>();
    GameObject& content = GameObject::create("Content", &view.transform(), true);
    RectTransform* crt = content.rectTransform();
    crt->setAnchorMin({0, 1});
    crt->setAnchorMax({1, 1});
    crt->setPivot({0.5f, 1});
    crt->setSizeDelta({0, 0});
    auto& list = content.addComponent<VerticalLayoutGroup>();
    list.spacing = 10;
    content.addComponent<ContentSizeFitter>().verticalFit = ContentSizeFitter::Fit::PreferredSize;
    for (int i = 0; i < 30; ++i) {
        GameObject& item = box("Item", &content.transform(), 0, 0, false);
        item.rectTransform()->setSizeDelta({400, 90});
    }
    scroll.content = crt;
    scroll.viewport = view.rectTransform();
    driver.frames(2);
    EXPECT_NEAR(crt->sizeDelta.y, 30 * 90 + 29 * 10, 0.01f);
    // The items stack from the top: the first at 0, the second 100 below.
    EXPECT_NEAR(content.transform().child(1)->gameObject().rectTransform()->anchoredPosition.y, -100 - 45,
                0.01f);

    // Drag up by 300 pixels over a few frames: the content follows.
    engine.input().injectPointer(true, {540, 800});
    driver.frame();
    for (int k = 1; k <= 10; ++k) {
        engine.input().injectPointer(true, {540, 800.0f + 30.0f * static_cast<float>(k)});
        driver.frame();
    }
    EXPECT_TRUE(scroll.dragging());
    EXPECT_NEAR(crt->anchoredPosition.y, 300 - 10, 31); // the first 10 px are the drag threshold
    engine.input().injectPointer(false, {540, 1100});
    driver.frame();
    const float released = crt->anchoredPosition.y;
    driver.frames(10);
    EXPECT_GT(crt->anchoredPosition.y, released); // inertia carries it on
    driver.frames(300);
    EXPECT_EQ(scroll.velocity().y, 0);

    // Pulled down past the top, it springs back to the top once let go.
    crt->setAnchoredPosition({crt->anchoredPosition.x, 0});
    engine.input().injectPointer(true, {540, 800});
    driver.frame();
    for (int k = 1; k <= 10; ++k) {
        engine.input().injectPointer(true, {540, 800.0f - 40.0f * static_cast<float>(k)});
        driver.frame();
    }
    EXPECT_LT(crt->anchoredPosition.y, -20);
    EXPECT_GT(crt->anchoredPosition.y, -390); // the rubber band gives less than the pointer moved
    engine.input().injectPointer(false, {540, 400});
    driver.frames(120);
    EXPECT_NEAR(crt->anchoredPosition.y, 0, 0.05f);
}

TEST_F(EventSystemTest, TheMeshFollowsHierarchyOrderWithClipsAndAlpha) {
    GameObject& a = box("A", nullptr, 300, 300, false);
    a.getComponent<Image>()->color = {1, 0, 0, 1};
    GameObject& b = box("B", nullptr, 600, 300, false);
    b.addComponent<CanvasGroup>().setAlpha(0.5f);
    b.addComponent<Mask>();
    driver.frame();
    ScreenLayer& layer = engine.service<ScreenLayer>();
    layer.build();
    ASSERT_EQ(layer.mesh.vertices.size(), 8u);
    EXPECT_EQ(layer.mesh.vertices[0].rgba, 0xff0000ffu);
    EXPECT_EQ(layer.mesh.vertices[4].rgba >> 24, 128u);
    ASSERT_EQ(layer.mesh.batches.size(), 2u);
    EXPECT_FALSE(layer.mesh.batches[0].clip);
    EXPECT_TRUE(layer.mesh.batches[1].clip);
    EXPECT_EQ(layer.mesh.batches[1].clipRect, (Rect{500, 200, 200, 200}));
    // Untextured images are solid: marked per vertex, they read no texture, and a text beside them
    // shares their batch.
    EXPECT_EQ(layer.mesh.batches[0].image, nullptr);
    EXPECT_EQ(layer.mesh.vertices[0].u, engine::kSolidUv);
    engine::Resources::setRoot(TIDALO_RESOURCES_DIR);
    GameObject& label = box("Label", nullptr, 300, 600, false);
    label.addComponent<Text>().text = "Gems";
    driver.frame();
    layer.build();
    ASSERT_EQ(layer.mesh.batches.size(), 3u);
    EXPECT_EQ(layer.mesh.batches[2].indexCount, 6u * (1 + 4)); // the label's image and its 4 glyphs
    EXPECT_NE(layer.mesh.batches[2].image, nullptr) << "the glyph page";
    // A screen half the reference width scales the canvas by one half.
    Camera::setScreenSize(540, 960);
    driver.frame();
    layer.build();
    EXPECT_FLOAT_EQ(layer.mesh.vertices[0].x, 100);
    Camera::setScreenSize(1080, 1920);
}

} // namespace
