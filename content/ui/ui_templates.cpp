/*
 * Builds the message windows, toasts and loading screens in code and registers their builder
 * functions with engine::Resources under string paths. A builder takes the parent transform,
 * assembles the nodes below it, hands pointers to the finished parts to the window or screen
 * component, and returns the root object. Separately, buildSceneCanvases creates the two canvases
 * and the screen blocker, which carry tags. The builders keep no state of their own, so what links
 * the parts is the pointers stored in the components.
 */
#include "content/ui/ui_templates.h"

#include <string>
#include <type_traits>

#include "core/ui/ui_widgets.h"
#include "engine/resources.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"
#include "game/data/localization/font_manager.h"
#include "game/flow/scene_names.h"
#include "game/ui/e_window.h"
#include "game/ui/game_ui_loading_manager.h"
#include "game/ui/screen_fit.h"
#include "game/ui/ui_build.h"
#include "game/ui/ui_message_window.h"

namespace tidalo::content {

namespace {

using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::Vec2;

// The interface's colours and builders (art direction) are shared with the game's windows.
using uib::image;
using uib::kCoral;
using uib::kInk;
using uib::kShade;
using uib::kTeal;
using uib::node;
using uib::panel;
using uib::picture;
using uib::place;
using uib::stretch;
using uib::text;

// A message button along the bottom of the frame, its label a symbol.
engine::Button& answerButton(engine::Transform* frame, const char* name, Color c, float x, float width,
                             const char* symbol) {
    // uib::button hands the label back through its last argument, and the symbol is written to it
    // straight after.
    engine::Text* label = nullptr;
    engine::Button& b = uib::button(frame, name, c, {0.5f, 0}, {x, 110}, {width, uib::kTouchHeight}, &label);
    label->text = symbol;
    return b;
}

// Builds all four buttons whatever the message needs. Close and Ok share the centre spot and also
// overlap the Yes and No pair: Ok spans -180 to 180, Yes 20 to 360. A message is therefore
// readable only with one of the single buttons or the pair showing. withIcon changes just the
// frame height and the text inset, while the icon itself depends on W, so the two must agree.
template <class W> GameObject& messageWindow(engine::Transform* parent, const char* name, bool withIcon) {
    const uib::WindowShell shell = uib::windowShell(parent, name, &kShade);
    GameObject& frameObj = panel(&shell.root->transform(), "Frame", {900, withIcon ? 860.0f : 700.0f});
    auto& window = uib::finishWindow<W>(shell, frameObj.rectTransform());
    engine::Transform* frame = &frameObj.transform();
    // Decided at compile time, so the access to m_imgIcon is not compiled for the other window
    // type.
    if constexpr (std::is_same_v<W, UIImageMessageWindow>) {
        GameObject& icon = uib::at("Icon", frame, {0.5f, 1}, {0, -170}, {200, 200});
        window.m_imgIcon = &image(icon, Color::white());
    }
    GameObject& desc = node("Desc", frame);
    RectTransform* rt = desc.rectTransform();
    // With the anchors on the frame's corners the offsets act as insets. With an icon the text
    // gets 900 - 144 = 756 by 860 - 230 - 300 = 330 units; without one, 756 by 374. The icon
    // reaches 270 below the top edge, so the inset of 300 leaves 30 under it.
    rt->setAnchorMin({0, 0});
    rt->setAnchorMax({1, 1});
    rt->setOffsetMin({72, 230});
    rt->setOffsetMax({-72, withIcon ? -300.0f : -96.0f});
    auto& descText = text(desc, uib::kBody, kInk);
    engine::Button& close = answerButton(frame, "Close", kTeal, 0, 360, "\u2716");
    engine::Button& ok = answerButton(frame, "Ok", kCoral, 0, 360, "\u2714");
    engine::Button& yes = answerButton(frame, "Yes", kCoral, 190, 340, "\u2714");
    engine::Button& no = answerButton(frame, "No", kTeal, -190, 340, "\u2716");
    // The four buttons have the same type, so swapping two of them here would still compile.
    window.setMessageParts(&close, &ok, &yes, &no, &descText);
    return *shell.root;
}

// As in messageWindow, withIcon must match W: the flag sizes the pill and shifts the text, the
// type adds the icon.
template <class W> GameObject& toastWindow(engine::Transform* parent, const char* name, bool withIcon) {
    const uib::WindowShell shell = uib::windowShell(parent, name, nullptr);
    GameObject& pill =
        uib::at("Frame", &shell.root->transform(), {0.5f, 0.25f}, {0, 0}, {860, withIcon ? 220.0f : 150.0f});
    image(pill, uib::kToast, 48);
    GameObject& desc = node("Desc", &pill.transform());
    stretch(desc, 24);
    // Has to follow stretch, which sets the even inset of 24. The icon spans 30 to 190 from the
    // left edge, so text starting at 200 clears it by 10.
    if (withIcon) desc.rectTransform()->setOffsetMin({200, 24});
    auto& t = text(desc, uib::kBody, Color::white());
    auto& window = uib::finishWindow<W>(shell, pill.rectTransform());
    window.m_desc = &t;
    if constexpr (std::is_same_v<W, UIImageToastWindow>) {
        GameObject& icon = uib::at("Icon", &pill.transform(), {0, 0.5f}, {110, 0}, {160, 160});
        window.m_imgIcon = &image(icon, Color::white());
    }
    return *shell.root;
}

// Loading screens: a black panel and a pulsing indicator.
template <class S> GameObject& panelLoading(engine::Transform* parent, const char* name) {
    GameObject& root = node(name, parent);
    stretch(root);
    GameObject& black = node("Black", &root.transform());
    stretch(black);
    image(black, Color::black());
    auto& blackGroup = black.addComponent<engine::CanvasGroup>();
    // Both groups start fully transparent, so a newly built screen shows nothing until its alpha
    // is raised.
    blackGroup.setAlpha(0);
    GameObject& loading = node("Loading", &root.transform());
    stretch(loading);
    auto& loadingGroup = loading.addComponent<engine::CanvasGroup>();
    loadingGroup.setAlpha(0);
    // The dots sit at x = -60, 0 and 60, and their pulse times are 0.6, 0.75 and 0.9, so they
    // drift out of step instead of blinking together.
    for (int i = 0; i < 3; ++i) {
        GameObject& dot = node("Dot", &loading.transform());
        place(dot, {0.5f, 0.5f}, {static_cast<float>(i - 1) * 60.0f, -120}, {36, 36});
        auto& img = image(dot, kTeal, 18);
        auto& pulse = dot.addComponent<varnik::UIPingPongAlpha>();
        pulse.m_pingPongTime = 0.6f + 0.15f * static_cast<float>(i);
        pulse.m_graphic = &img;
    }
    auto& screen = root.addComponent<S>();
    screen.m_blackPanel = &blackGroup;
    // Every screen type except UILoadingFade is handed the indicator's group; the assignment is
    // not compiled for that one.
    if constexpr (!std::is_same_v<S, UILoadingFade>) screen.m_loadingPanel = &loadingGroup;
    return root;
}

GameObject& circleLoading(engine::Transform* parent) {
    GameObject& root = node(eUILoading::CircleFade, parent);
    stretch(root);
    GameObject& circle = node("Circle", &root.transform());
    // Starts as a 2 x 2 speck in the middle. The screen component receives the rect as well as the
    // group, giving it access to both the size and the opacity.
    place(circle, {0.5f, 0.5f}, {0, 0}, {2, 2});
    auto& iris = circle.addComponent<engine::IrisImage>();
    iris.color = Color::black();
    auto& group = circle.addComponent<engine::CanvasGroup>();
    group.setAlpha(0);
    auto& screen = root.addComponent<UILoadingCircleFade>();
    screen.m_rectCirclePanel = circle.rectTransform();
    screen.m_cvCirclePanel = &group;
    return root;
}

// Takes a plain function pointer, so the lambdas passed in cannot capture anything. That is why
// each one spells out its own object name.
void add(const std::string& path, GameObject& (*build)(engine::Transform*)) {
    engine::Resources::registerTemplate(path, build);
}

} // namespace

engine::GameObject& buildSceneCanvases(engine::Transform& sceneRoot) {
    GameObject& root = node("RootCanvas", &sceneRoot);
    root.setTag(eTag::RootCanvas);
    root.addComponent<engine::Canvas>().sortingOrder = 0;
    root.addComponent<CanvasMatchWidthOrHeight>();
    GameObject& box = node("MessageBoxCanvas", &sceneRoot);
    box.setTag(eTag::MessageBoxCanvas);
    // The gap between 0 and 100 leaves room for canvases that should sort between the windows and
    // the message boxes.
    box.addComponent<engine::Canvas>().sortingOrder = 100;
    box.addComponent<CanvasMatchWidthOrHeight>();
    // Placed under the message box canvas, so it sorts above the windows of the root canvas as
    // well.
    GameObject& block = node("ScreenBlock", &box.transform());
    block.setTag(eTag::ScreenBlock);
    stretch(block);
    block.addComponent<engine::RaycastArea>();
    block.addComponent<engine::CanvasGroup>();
    return root;
}

void registerUITemplates() {
    add(eWindow::MessageWindow, [](engine::Transform* p) -> GameObject& {
        return messageWindow<UIMessageWindow>(p, "UIMessageWindow", false);
    });
    // Same type and layout as MessageWindow; only the path and the root's name differ.
    add(eWindow::UpdateMessageWindow, [](engine::Transform* p) -> GameObject& {
        return messageWindow<UIMessageWindow>(p, "UIUpdateMessageWindow", false);
    });
    add(eWindow::ImageMessageWindow, [](engine::Transform* p) -> GameObject& {
        return messageWindow<UIImageMessageWindow>(p, "UIImageMessageWindow", true);
    });
    add(eWindow::ToastWindow, [](engine::Transform* p) -> GameObject& {
        return toastWindow<UIToastWindow>(p, "UIToastWindow", false);
    });
    add(eWindow::ImageToastWindow, [](engine::Transform* p) -> GameObject& {
        return toastWindow<UIImageToastWindow>(p, "UIImageToastWindow", true);
    });
    registerLobbyWindowTemplates();
    installWindowHooks();
    // The eUILoading constants serve twice, as the end of the path and as the name of the root
    // object.
    const std::string loading = "UI/UILoading/";
    add(loading + eUILoading::Scene, [](engine::Transform* p) -> GameObject& {
        return panelLoading<UILoadingScene>(p, eUILoading::Scene);
    });
    add(loading + eUILoading::Wait,
        [](engine::Transform* p) -> GameObject& { return panelLoading<UILoadingWait>(p, eUILoading::Wait); });
    add(loading + eUILoading::Fade,
        [](engine::Transform* p) -> GameObject& { return panelLoading<UILoadingFade>(p, eUILoading::Fade); });
    add(loading + eUILoading::CircleFade,
        [](engine::Transform* p) -> GameObject& { return circleLoading(p); });
    // Included here, so one call to registerUITemplates covers the run's windows too.
    registerRunWindowTemplates();
}

} // namespace tidalo::content
