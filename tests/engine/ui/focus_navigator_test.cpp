// Moving a visible focus between the buttons of the interface without a pointer (a gamepad's
// stick or d-pad, the arrow keys), and pressing the focused one.
#include <gtest/gtest.h>

#include <string>

#include "engine/backends/headless/headless_backend.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"

namespace {

using namespace engine;

class FocusNavigatorTest : public ::testing::Test {
protected:
    Engine engine;
    FrameDriver driver{engine};
    GameObject* canvas = nullptr;

    void SetUp() override {
        canvas = &GameObject::create("Canvas", nullptr, true);
        canvas->addComponent<Canvas>();
    }
    // A 200 x 140 picture centred at (x, y) of the 1080 x 1920 canvas (the screen here).
    GameObject& box(const char* name, float x, float y) {
        GameObject& o = GameObject::create(name, &canvas->transform(), true);
        RectTransform* rt = o.rectTransform();
        rt->setAnchors({0, 0}, {0, 0});
        rt->setAnchoredPosition({x, y});
        rt->setSizeDelta({200, 140});
        o.addComponent<Image>();
        return o;
    }
    Button& button(const char* name, float x, float y) {
        GameObject& o = box(name, x, y);
        auto& b = o.addComponent<Button>();
        b.targetGraphic = o.getComponent<Image>();
        return b;
    }
    void key(Key k) {
        engine.input().injectKeyTap(k);
        driver.frame();
    }
    std::string focused() {
        Selectable* s = UISystem::current().focus().focused(UISystem::current());
        return s ? s->gameObject().name() : "none";
    }
};

TEST_F(FocusNavigatorTest, ArrowsWalkTheButtonsByDirectionFromTheTopmostAndEnterPressesTheFocusedOne) {
    //   A(200,1700)   B(600,1700)
    //   C(200,1300)   D(600,1300)
    int pressedB = 0;
    button("A", 200, 1700);
    button("B", 600, 1700).onClick.addListener([&] { ++pressedB; });
    button("C", 200, 1300);
    button("D", 600, 1300);
    driver.frame();
    EXPECT_EQ(focused(), "none") << "nothing is focused before a key asks";
    key(Key::Down);
    EXPECT_EQ(focused(), "A") << "the first arrow focuses the topmost, leftmost button";
    struct Step {
        Key key;
        const char* expected;
    };
    for (const Step& s : {Step{Key::Right, "B"}, Step{Key::Down, "D"}, Step{Key::Left, "C"},
                          Step{Key::Up, "A"}, Step{Key::Up, "A"} /* nothing above: the focus stays */,
                          Step{Key::Left, "A"}, Step{Key::Right, "B"}}) {
        key(s.key);
        EXPECT_EQ(focused(), s.expected);
    }
    key(Key::Enter);
    EXPECT_EQ(pressedB, 1);
}

TEST_F(FocusNavigatorTest, StraightAheadBeatsANearerButtonFarToTheSide) {
    button("Start", 200, 1700);
    button("Below", 200, 1000); // 700 straight down
    button("Aside", 800, 1500); // 200 down but 600 to the side
    driver.frame();
    key(Key::Down);
    ASSERT_EQ(focused(), "Start");
    key(Key::Down);
    EXPECT_EQ(focused(), "Below");
}

TEST_F(FocusNavigatorTest, ButtonsATapCouldNotReachAreSkippedAndLoseTheFocus) {
    button("Top", 540, 1700);
    Button& off = button("Off", 540, 1400);
    off.interactable = false;
    button("Covered", 540, 1100);
    box("Cover", 540, 1100); // a later sibling over it, as a window over the lobby
    button("Bottom", 540, 800);
    driver.frame();
    key(Key::Down);
    ASSERT_EQ(focused(), "Top");
    key(Key::Down);
    EXPECT_EQ(focused(), "Bottom") << "the switched-off and the covered buttons are passed over";

    // A window opening over the focused button takes the focus away: Enter presses nothing.
    int pressed = 0;
    off.interactable = true;
    off.onClick.addListener([&] { ++pressed; });
    key(Key::Up);
    ASSERT_EQ(focused(), "Off") << "switched on again, it is the nearest above";
    GameObject& window = box("Window", 540, 1400);
    driver.frame();
    EXPECT_EQ(focused(), "none");
    key(Key::Enter);
    EXPECT_EQ(pressed, 0);
    window.setActive(false);
    driver.frame();
    EXPECT_EQ(focused(), "Off") << "uncovered, it is the focus again";
    key(Key::Enter);
    EXPECT_EQ(pressed, 1);
}

TEST_F(FocusNavigatorTest, EnterFlipsAFocusedToggle) {
    GameObject& o = box("Switch", 540, 960);
    auto& toggle = o.addComponent<Toggle>();
    toggle.targetGraphic = o.getComponent<Image>();
    driver.frame();
    key(Key::Right);
    ASSERT_EQ(focused(), "Switch");
    const bool before = toggle.isOn();
    key(Key::Enter);
    EXPECT_NE(toggle.isOn(), before);
}

} // namespace
