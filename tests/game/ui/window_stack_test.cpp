#include <gtest/gtest.h>

#include "game/flow/game_scenes.h"
#include "game/player/player.h"
#include "tests/game/ui/ui_fixture.h"
#include "tests/support/log_capture.h"

namespace tidalo::test {

namespace {

// The back key as the play scene handles it.
void pressBack(UITest& t) {
    t.engine.input().injectKeyTap(engine::Key::Escape);
    t.driver.frame();
    engine::GameObject& o = engine::GameObject::create("BackKey");
    o.setActive(false);
    o.addComponent<PlayScene>().updateEscapeButton();
    engine::GameObject::destroy(&o);
}

std::vector<std::string> names(const GameUIManager& ui) {
    return {ui.navigation().begin(), ui.navigation().end()};
}

} // namespace

TEST_F(UITest, AWindowOpensOverAnotherAndFadesItOutAndBackIn) {
    UIGameWindow* a = open(kA);
    ASSERT_NE(a, nullptr);
    driver.seconds(0.5);
    EXPECT_FLOAT_EQ(alpha(a), 1);
    UIGameWindow* b = open(kB);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->prevWindow(), a);
    EXPECT_TRUE(b->screenBlock()->activeSelf()); // input waits while it fades in
    driver.seconds(0.5);
    // The lower window stays active, faded out and blocked.
    EXPECT_TRUE(a->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(alpha(a), 0);
    EXPECT_TRUE(a->screenBlock()->activeSelf());
    EXPECT_FALSE(b->screenBlock()->activeSelf());
    EXPECT_FLOAT_EQ(alpha(b), 1);
    EXPECT_EQ(ui().topGameWindow(), b);

    b->onClose();
    b->onClose(); // a second request during the fade-out is ignored
    driver.seconds(0.5);
    EXPECT_FALSE(ui().isOpenedByPath(kB));
    EXPECT_FLOAT_EQ(alpha(a), 1);
    EXPECT_FALSE(a->screenBlock()->activeSelf());
    EXPECT_EQ(ui().topGameWindow(), a);
    EXPECT_EQ(GameReport::get().toJson()["windows"], (nlohmann::json{"UITestWindowA", "UITestWindowB"}));
}

TEST_F(UITest, APathOpensOnceAndAMissingTemplateOpensNothing) {
    EXPECT_NE(open(kA), nullptr);
    EXPECT_EQ(open(kA), nullptr);
    EXPECT_EQ(ui().windowCount(), 1);
    EXPECT_EQ(ui().findNavigationCount("UITestWindowA"), 1);
    testsupport::LogCapture logs;
    EXPECT_EQ(open("UI/Window/Nowhere/UINowhereWindow"), nullptr);
    EXPECT_TRUE(logs.contains("UI/Window/Nowhere/UINowhereWindow"));
    EXPECT_EQ(ui().windowCount(), 1);
    EXPECT_EQ(ui().navigation().size(), 1u);
}

TEST_F(UITest, NavigationNamesCountAndForcedCopiesAreNumbered) {
    auto* a = ui().openWindow<UIGameWindow>(kA, nullptr);
    ui().openWindow<UIGameWindow>(kB, nullptr); // without create data the window below is deactivated
    EXPECT_FALSE(a->gameObject().activeSelf());
    EXPECT_EQ(ui().openWindow<UIGameWindow>(kA, nullptr), a); // already open: the same window, named twice
    EXPECT_EQ(ui().findNavigationCount("UITestWindowA"), 2);
    ui().popNavigation("UITestWindowA", nullptr); // first pop: deactivated, still registered
    EXPECT_TRUE(ui().existWindow("UITestWindowA"));
    EXPECT_FALSE(a->gameObject().activeSelf());
    EXPECT_EQ(names(ui()), (std::vector<std::string>{"UITestWindowB", "UITestWindowA"}));
    ui().popNavigation("", nullptr); // pops B: A, now at the head, comes back
    EXPECT_TRUE(a->gameObject().activeSelf());
    ui().popNavigation("UITestWindowA", nullptr);
    EXPECT_FALSE(ui().existWindow("UITestWindowA"));

    // Forced copies are numbered by a serial: a copy opened after a window closed never takes the
    // name of one still open, and each closes by its own name.
    open(kA);
    UIGameWindow* b = open(kB);
    auto forced = std::make_shared<UIGameWindowCreateData>();
    forced->forceInstantiate = true;
    UIGameWindow* first = ui().openWindow<UIGameWindow>(kA, forced.get());
    ASSERT_NE(first, nullptr);
    const std::string firstName = first->gameObject().name();
    EXPECT_EQ(firstName, "UITestWindowA_1");
    driver.seconds(0.5);
    ui().closeLastWindow(b->gameObject().name(), nullptr);
    driver.seconds(0.5);
    auto forcedAgain = std::make_shared<UIGameWindowCreateData>();
    forcedAgain->forceInstantiate = true;
    UIGameWindow* second = ui().openWindow<UIGameWindow>(kA, forcedAgain.get());
    ASSERT_NE(second, nullptr);
    const std::string secondName = second->gameObject().name();
    EXPECT_NE(secondName, firstName);
    driver.seconds(0.5);
    first->onClose();
    driver.seconds(0.5);
    EXPECT_FALSE(ui().existWindow(firstName));
    EXPECT_TRUE(ui().existWindow(secondName));

    // A close request with nothing in the list does nothing, not even its callback.
    ui().closeAllWindow();
    bool ran = false;
    ui().closeLastWindow("UITestWindowA", [&] { ran = true; });
    EXPECT_FALSE(ran);
}

TEST_F(UITest, TimeStandsStillWhileAStoppingWindowIsOpen) {
    open(kA);
    auto stop = std::make_shared<UIGameWindowCreateData>();
    stop->useTimeStop = true;
    UIGameWindow* pause = open(kB, stop);
    EXPECT_EQ(engine.time().timeScale(), 0);
    driver.seconds(0.5); // the fades run in real time
    EXPECT_FLOAT_EQ(alpha(pause), 1);
    auto stop2 = std::make_shared<UIGameWindowCreateData>();
    stop2->useTimeStop = true;
    UIGameWindow* over = open(kC, stop2);
    driver.seconds(0.5);
    over->onClose();
    driver.seconds(0.5);
    EXPECT_EQ(engine.time().timeScale(), 0); // the window below stops time too
    pause->onClose();
    driver.seconds(0.5);
    EXPECT_EQ(engine.time().timeScale(), 1);
}

TEST_F(UITest, TheBackKeyClosesOnlyAnOpenUnlockedTopWindowWithoutALoadingScreen) {
    UIGameWindow* a = open(kA);
    pressBack(*this); // still fading in: ignored
    EXPECT_TRUE(ui().isOpenedByPath(kA));
    driver.seconds(0.5);
    a->setLockEscapeKey(true);
    pressBack(*this);
    driver.seconds(0.5);
    EXPECT_TRUE(ui().isOpenedByPath(kA));
    a->setLockEscapeKey(false);
    varnik::UILoadingCreateData wait;
    wait.allowHide = false;
    ASSERT_NE(GameUILoadingManager::instance()->start<UILoadingWait>(eUILoading::Wait, std::move(wait)),
              nullptr);
    pressBack(*this);
    driver.seconds(0.5);
    EXPECT_TRUE(ui().isOpenedByPath(kA));
    GameUILoadingManager::instance()->forceDone(eUILoading::Wait, true);
    pressBack(*this);
    driver.seconds(0.5);
    EXPECT_FALSE(ui().isOpenedByPath(kA));
    pressBack(*this); // nothing open: nothing happens
}

TEST_F(UITest, TouchingTheBackgroundClosesAWindowThatAllowsIt) {
    UIGameWindow* a = open(kA);
    auto keep = std::make_shared<UIGameWindowCreateData>();
    keep->useTouchBlockEvent = false;
    open(kB, keep);
    driver.seconds(0.5);
    tap({100, 100}); // outside B's frame: B keeps its background
    driver.seconds(0.5);
    EXPECT_TRUE(ui().isOpenedByPath(kB));
    ui().topGameWindow()->onClose();
    driver.seconds(0.5);
    tap({540, 960}); // on A's frame: nothing
    driver.seconds(0.5);
    EXPECT_TRUE(ui().isOpenedByPath(kA));
    tap({100, 100});
    driver.seconds(0.5);
    EXPECT_FALSE(ui().isOpenedByPath(kA));
    (void)a;
}

TEST_F(UITest, AWindowOpenedFromACloseCallbackSitsOnTheWindowBelow) {
    UIGameWindow* a = open(kA);
    auto data = std::make_shared<UIGameWindowCreateData>();
    UIGameWindow* c = nullptr;
    data->closeCallback = [&] { c = open(kC); };
    UIGameWindow* b = open(kB, data);
    driver.seconds(0.5);
    b->onClose();
    driver.seconds(0.5);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->prevWindow(), a);
}

TEST_F(UITest, MessageWindowsAnswerAndCloseOnce) {
    int yes = 0, no = 0, closed = 0;
    auto data = std::make_shared<UIMessageWindowCreateData>();
    data->messageType = UIMessageWindowCreateData::eType::YesNo;
    data->desc = "Quit the run?";
    data->yesCallback = [&] { ++yes; };
    data->noCallback = [&] { ++no; };
    data->closeCallback = [&] { ++closed; };
    UIMessageWindow* w = WindowHelper::openMessageWindow(data);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->descText()->text, "Quit the run?");
    driver.seconds(0.5);
    w->onClickYes();
    driver.seconds(0.5);
    EXPECT_EQ(yes, 1);
    EXPECT_EQ(no, 0);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(ui().isOpenedByPath(eWindow::MessageWindow));

    // A timed message waits in game time: not while the game stands still.
    auto toast = std::make_shared<UIMessageWindowCreateData>();
    toast->messageType = UIMessageWindowCreateData::eType::Toast;
    toast->closeToastDuration = 1;
    ASSERT_NE(WindowHelper::openMessageWindow(toast), nullptr);
    engine.time().setTimeScale(0);
    driver.seconds(2);
    EXPECT_TRUE(ui().isOpenedByPath(eWindow::MessageWindow));
    engine.time().setTimeScale(1);
    driver.seconds(1.6);
    EXPECT_FALSE(ui().isOpenedByPath(eWindow::MessageWindow));

    // A toast runs out in real time, also while the game stands still.
    engine.time().setTimeScale(0);
    int toastClosed = 0;
    ASSERT_NE(WindowHelper::openToastWindow(
                  "Saved", [&] { ++toastClosed; }, 1),
              nullptr);
    driver.seconds(1.8);
    EXPECT_FALSE(ui().isOpenedByPath(eWindow::ToastWindow));
    EXPECT_EQ(toastClosed, 1);
}

TEST_F(UITest, TheFishIgnoresAPressOverAButton) {
    auto data = std::make_shared<UIMessageWindowCreateData>();
    data->messageType = UIMessageWindowCreateData::eType::Ok;
    auto keep = std::static_pointer_cast<UIGameWindowCreateData>(data);
    UIMessageWindow* w = WindowHelper::openMessageWindow(data);
    ASSERT_NE(w, nullptr);
    driver.seconds(0.5);
    // The OK button sits at the bottom middle of the frame.
    const engine::Rect ok = w->gameObject()
                                .transform()
                                .find("Frame")
                                ->find("Ok")
                                ->gameObject()
                                .getComponent<engine::Image>()
                                ->screenRect();
    const engine::Vec2 onButton{ok.x + ok.width / 2, ok.y + ok.height / 2};
    engine.input().injectPointer(true, onButton);
    driver.frame();
    EXPECT_FALSE(Player::isInputHeld());
    engine.input().injectPointer(false, onButton);
    driver.seconds(0.5);
    EXPECT_FALSE(ui().isOpenedByPath(eWindow::MessageWindow)); // the press was the button's
    driver.frame();
    engine.input().injectPointer(true, onButton);
    driver.frame();
    EXPECT_TRUE(Player::isInputHeld()); // nothing there any more: the fish takes it
    engine.input().injectPointer(false, onButton);
    driver.frame();
}

namespace {
std::shared_ptr<UIGameWindowCreateData> kept() {
    auto d = std::make_shared<UIGameWindowCreateData>();
    d->isAlwaysOnMemory = true;
    return d;
}
} // namespace

TEST_F(UITest, KeptWindowsComeBackInNavigationOrderAndTheBackKeyStillClosesTheTop) {
    UIGameWindow* a = open(kA, kept());
    UIGameWindow* b = open(kB, kept());
    driver.seconds(0.5);
    b->onClose();
    driver.seconds(0.5);
    EXPECT_FALSE(b->gameObject().activeSelf()) << "kept, hidden";
    EXPECT_EQ(names(ui()), (std::vector<std::string>{"UITestWindowA"}));
    // Opened again: the same window, on top, over A, faded in like a new one.
    EXPECT_EQ(open(kB, kept()), b);
    EXPECT_EQ(names(ui()), (std::vector<std::string>{"UITestWindowB", "UITestWindowA"}));
    EXPECT_EQ(b->prevWindow(), a);
    EXPECT_FLOAT_EQ(alpha(b), 0);
    driver.seconds(0.5);
    EXPECT_FLOAT_EQ(alpha(b), 1);
    EXPECT_FLOAT_EQ(alpha(a), 0);
    UIGameWindow* c = open(kC, kept());
    driver.seconds(0.5);
    EXPECT_EQ(names(ui()), (std::vector<std::string>{"UITestWindowC", "UITestWindowB", "UITestWindowA"}));
    // The back key closes from the top down, each window below coming back.
    pressBack(*this);
    driver.seconds(0.5);
    EXPECT_EQ(ui().topGameWindow(), b);
    EXPECT_FLOAT_EQ(alpha(b), 1);
    pressBack(*this);
    driver.seconds(0.5);
    EXPECT_EQ(ui().topGameWindow(), a);
    EXPECT_FLOAT_EQ(alpha(a), 1);
    EXPECT_EQ(names(ui()), (std::vector<std::string>{"UITestWindowA"}));
    // C comes back over A now, not over B.
    EXPECT_EQ(open(kC, kept()), c);
    EXPECT_EQ(c->prevWindow(), a);
    EXPECT_EQ(ui().windowCount(), 2);
}

TEST_F(UITest, CloseCallbacksRunOnceInTheOrderTheyWereGiven) {
    std::vector<int> order;
    auto data = kept();
    data->closeCallback = [&] { order.push_back(1); };
    UIGameWindow* w = open(kA, data);
    driver.seconds(0.5);
    EXPECT_TRUE(w->addCloseAction([&] { order.push_back(2); }));
    EXPECT_TRUE(w->addCloseAction([&] { order.push_back(3); }));
    w->onClose([&] { order.push_back(4); }, 0);
    w->onClose([&] { order.push_back(99); }, 0); // during the closing fade: ignored
    driver.seconds(0.5);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
    // Opened again without a close callback: nothing of the last opening runs again.
    order.clear();
    EXPECT_EQ(open(kA, kept()), w);
    driver.seconds(0.5);
    w->onClose([&] { order.push_back(5); }, 0);
    driver.seconds(0.5);
    EXPECT_EQ(order, (std::vector<int>{5}));
    // A full queue refuses one more and says so; those queued still run.
    order.clear();
    open(kA, kept());
    driver.seconds(0.5);
    for (int i = 0; i < varnik::UIWindow::kMaxPendingCloseActions; ++i)
        EXPECT_TRUE(w->addCloseAction([&order, i] { order.push_back(i); }));
    testsupport::LogCapture logs;
    EXPECT_FALSE(w->addCloseAction([&] { order.push_back(-1); }));
    EXPECT_TRUE(logs.contains("close callbacks"));
    w->onClose();
    driver.seconds(0.5);
    EXPECT_EQ(order.size(), static_cast<size_t>(varnik::UIWindow::kMaxPendingCloseActions));
    EXPECT_EQ(order.front(), 0);
}

TEST_F(UITest, AKeptWindowWithoutItsTemplateOrOfTheWrongKindLeavesNothingBehind) {
    open(kA, kept());
    const int canvasChildren = ui().getCanvas()->transform().childCount();
    testsupport::LogCapture logs;
    EXPECT_EQ(open("UI/Window/Nowhere/UINowhereWindow", kept()), nullptr);
    // A template whose root is not a window of the asked kind.
    engine::Resources::registerTemplate("UI/Window/Test/UIPlain",
                                        [](engine::Transform* parent) -> engine::GameObject& {
                                            return engine::GameObject::create("Plain", parent, true);
                                        });
    EXPECT_EQ(open("UI/Window/Test/UIPlain", kept()), nullptr);
    EXPECT_TRUE(logs.contains("UI/Window/Nowhere/UINowhereWindow"));
    EXPECT_TRUE(logs.contains("UI/Window/Test/UIPlain"));
    driver.frame();
    EXPECT_EQ(ui().getCanvas()->transform().childCount(), canvasChildren);
    EXPECT_EQ(names(ui()), (std::vector<std::string>{"UITestWindowA"}));
    EXPECT_EQ(ui().keptWindow("UINowhereWindow"), nullptr);
    EXPECT_EQ(ui().keptWindow("UIPlain"), nullptr);
    EXPECT_EQ(ui().windowCount(), 1);
    EXPECT_EQ(ui().topGameWindow(), ui().getWindowByPath<UIGameWindow>(kA));
}

TEST_F(UITest, AWindowDestroyedDuringItsTransitionsLeavesTheirTweensNothingToEnd) {
    UIGameWindow* a = open(kA);
    driver.seconds(0.5);
    // B's events fade B in and A out; B goes before they end.
    UIGameWindow* b = open(kB);
    driver.frames(3);
    engine::GameObject::destroy(&b->gameObject());
    driver.seconds(0.5);
    // A is the top again, shown and reachable: the back key closes it.
    EXPECT_TRUE(a->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(alpha(a), 1);
    EXPECT_FALSE(a->screenBlock()->activeSelf());
    EXPECT_EQ(names(ui()), (std::vector<std::string>{"UITestWindowA"}));
    EXPECT_EQ(ui().topGameWindow(), a);
    pressBack(*this);
    driver.seconds(0.5);
    EXPECT_FALSE(ui().isOpenedByPath(kA));
    // A window made afterwards gets events of its own and its transitions end as usual.
    ui().closeAllWindow();
    UIGameWindow* c = open(kC);
    driver.seconds(0.5);
    EXPECT_FLOAT_EQ(alpha(c), 1);
    EXPECT_FALSE(c->screenBlock()->activeSelf());
}

namespace {
// A window that keeps itself in memory, whoever opens it.
class SelfKeptWindow : public UIGameWindow {
public:
    void initialize(varnik::UIWindowCreateData* createData) override {
        UIGameWindow::initialize(createData);
        setAlwaysOnMemory(true);
        ++openings;
    }
    int openings = 0;
};
} // namespace

TEST_F(UITest, AWindowThatKeepsItselfIsOpenedAgainFromMemory) {
    engine::Resources::registerTemplate(
        "UI/Window/Test/UISelfKept", [](engine::Transform* parent) -> engine::GameObject& {
            engine::GameObject& root = engine::GameObject::create("W", parent, true);
            root.addComponent<SelfKeptWindow>();
            return root;
        });
    auto* w = ui().tryOpenWindow<SelfKeptWindow>("UI/Window/Test/UISelfKept",
                                                 std::make_shared<UIGameWindowCreateData>());
    ASSERT_NE(w, nullptr);
    driver.seconds(0.5);
    w->onClose();
    driver.seconds(0.5);
    EXPECT_FALSE(ui().isOpenedByPath("UI/Window/Test/UISelfKept"));
    EXPECT_FALSE(w->gameObject().activeSelf());
    EXPECT_EQ(ui().tryOpenWindow<SelfKeptWindow>("UI/Window/Test/UISelfKept",
                                                 std::make_shared<UIGameWindowCreateData>()),
              w);
    EXPECT_TRUE(w->gameObject().activeSelf());
    EXPECT_EQ(w->openings, 2);
}

} // namespace tidalo::test
