/*
 * Exercises the UI building blocks: windows opened by path, timed window events, loading screens,
 * item lists, tabs, small widgets and a window queue. Tests register builder functions as
 * templates or add components directly, then step the frame driver and read the state that
 * results. Much of the library reports back through callbacks, which the tests count to prove that
 * an end is reported the right number of times and at the right moment.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/motion/coroutine_helper.h"
#include "core/ui/ui_event.h"
#include "core/ui/ui_layout_group.h"
#include "core/ui/ui_loading.h"
#include "core/ui/ui_manager.h"
#include "core/ui/ui_widgets.h"
#include "engine/backends/headless/headless_backend.h"
#include "engine/engine.h"
#include "engine/resources.h"

namespace varnik {
namespace {

class TestLoadingManager : public UILoadingManager<TestLoadingManager> {
public:
    // start("Screen") finds its template under this folder, as "Test/Loading/Screen".
    std::string getPath() const override { return "Test/Loading"; }
};

class TestWindow : public UIWindowEvent {};

struct LibraryTest : ::testing::Test {
    engine::Engine engine;
    engine::FrameDriver driver{engine};
    // Registration goes through static calls, so a template left behind could be found by the next
    // test.
    void TearDown() override { engine::Resources::clearTemplates(); }
};

class TestUIManager : public UIManager<TestUIManager> {};

struct CountingWindow : UIWindow {
    // Held per type, because the template counts a build before any window exists. They are not
    // reset, so the checks read totals since the program started.
    static inline int builds = 0, awoken = 0, prebuilt = 0, initialized = 0;
    void awake() override {
        UIWindow::awake();
        ++awoken;
    }
    void prebuild() override { ++prebuilt; }
    void initialize(UIWindowCreateData* createData) override {
        UIWindow::initialize(createData);
        ++initialized;
    }
};

// A window built ahead sleeps (no awake) until its first opening takes it: that opening builds
// nothing and leaves the window where a fresh one goes; once it is gone, the next opening builds.
TEST_F(LibraryTest, AWindowBuiltAheadSleepsUntilItsFirstOpeningTakesIt) {
    constexpr const char* kPath = "Test/Window/Counting";
    engine::Resources::registerTemplate(kPath, [](engine::Transform* parent) -> engine::GameObject& {
        ++CountingWindow::builds;
        engine::GameObject& o = engine::GameObject::create("Counting", parent, true);
        o.addComponent<CountingWindow>();
        return o;
    });
    engine::GameObject& canvas = engine::GameObject::create("Canvas", nullptr, true);
    // The manager finds its canvas by this tag; opened windows become children of it.
    canvas.setTag("TestCanvas");
    TestUIManager& ui = *TestUIManager::instance();
    ui.initialize("TestCanvas", "NoCanvas", "NoBlock");

    ui.prebuildWindow(kPath);
    ui.prebuildWindow(kPath); // built once
    EXPECT_EQ(CountingWindow::builds, 1);
    EXPECT_EQ(CountingWindow::prebuilt, 1);
    EXPECT_EQ(CountingWindow::awoken, 0);
    EXPECT_EQ(ui.prebuiltCount(), 1);

    UIWindowCreateData data;
    CountingWindow* window = ui.openWindow<CountingWindow>(kPath, &data);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(CountingWindow::builds, 1);
    EXPECT_EQ(CountingWindow::awoken, 1);
    EXPECT_EQ(CountingWindow::initialized, 1);
    EXPECT_EQ(ui.prebuiltCount(), 0);
    EXPECT_EQ(window->transform().parent(), &canvas.transform());
    EXPECT_TRUE(window->gameObject().activeInHierarchy());
    // Asked by the last path segment, which is also the object's name, not by the full path.
    EXPECT_TRUE(ui.existWindow("Counting"));

    window->onClose();
    driver.frame(0.02);
    EXPECT_FALSE(ui.existWindow("Counting"));
    ASSERT_NE(ui.openWindow<CountingWindow>(kPath, &data), nullptr);
    EXPECT_EQ(CountingWindow::builds, 2);
}

TEST_F(LibraryTest, EventsCallBackAtOnceWhenTheyCannotRun) {
    engine::GameObject& o = engine::GameObject::create("Window", nullptr, true);
    auto& window = o.addComponent<TestWindow>();
    auto& alpha = o.addComponent<UIAlphaEvent>();
    auto& group = o.addComponent<engine::CanvasGroup>();
    // Alpha goes from 0 to 1 in 0.5 s, so 0.25 s gives about 0.5 and 0.55 s is past the end.
    window.addEvent("Fade", alpha, {&group, 0, 1.0, 0.5f});
    // Runs through the whole test: 0 after the empty key, 1 after the missing one, 2 when the fade
    // ends, 3 on the hidden window, 4 without a group.
    int calls = 0;
    window.runEvent("", &o, [&] { ++calls; }); // an empty key does nothing at all
    EXPECT_EQ(calls, 0);
    window.runEvent("Missing", &o, [&] { ++calls; });
    EXPECT_EQ(calls, 1);
    // A running fade keeps going in real time while the game stands still.
    engine.time().setTimeScale(0);
    window.runEvent("Fade", &o, [&] { ++calls; });
    EXPECT_TRUE(window.isRun("Fade"));
    EXPECT_EQ(window.getRunEventName(), "Fade");
    driver.seconds(0.25);
    EXPECT_NEAR(group.alpha, 0.5f, 0.05f);
    driver.seconds(0.3);
    EXPECT_EQ(calls, 2);
    EXPECT_FLOAT_EQ(group.alpha, 1);
    EXPECT_FALSE(window.isRun());
    // On a hidden window the event is skipped and calls back at once.
    o.setActive(false);
    window.runEvent("Fade", &o, [&] { ++calls; });
    EXPECT_EQ(calls, 3);
    // Without a canvas group the alpha event ends with its callback.
    o.setActive(true);
    auto& bare = o.addComponent<UIAlphaEvent>();
    window.addEvent("Bare", bare, {});
    window.runEvent("Bare", &o, [&] { ++calls; });
    driver.frame();
    EXPECT_EQ(calls, 4);
}

// A window whose transition ends by disposing it, as a close does.
class SelfDisposingWindow : public UIWindowEvent {
public:
    void disposeNow() { Dispose(); }
};

TEST_F(LibraryTest, AnEventWhoseEndDisposesItsWindowEndsTheWalkSafely) {
    engine::GameObject& o = engine::GameObject::create("Window", nullptr, true);
    auto& window = o.addComponent<SelfDisposingWindow>();
    auto& group = o.addComponent<engine::CanvasGroup>();
    // Several events, so that the walk has entries after the one that ends.
    for (const char* key : {"A", "B", "C"})
        window.addEvent(key, o.addComponent<UIAlphaEvent>(), {&group, 0, 1.0, 0.1f});
    int calls = 0;
    // Disposing inside the callback empties the event table while the running events are still
    // being walked. C, due at the same moment, must not be called afterwards, or calls would be 2.
    window.runEvent("A", &o, [&] {
        ++calls;
        window.disposeNow();
    });
    window.runEvent("C", &o, [&] { ++calls; });
    driver.seconds(0.3);
    EXPECT_EQ(calls, 1) << "the walk stops at the window's end";
    EXPECT_FALSE(window.containEvent("A"));
    EXPECT_FALSE(window.isRun());
}

TEST_F(LibraryTest, ScaleEventsPopInAndOut) {
    engine::GameObject& o = engine::GameObject::create("Window", nullptr, true);
    auto& window = o.addComponent<TestWindow>();
    auto& open = o.addComponent<UIOpenScaleEvent>();
    // The scale grows from zero to 1.2 in the first 0.1 s, then settles back to 1 in the next 0.1
    // s and calls back.
    window.addEvent("Open", open, {0.1f, 0.1f, 1.2f});
    bool done = false;
    window.runEvent("Open", &o, [&] { done = true; });
    EXPECT_EQ(o.transform().localScale(), engine::Vec3::zero());
    driver.seconds(0.1);
    EXPECT_NEAR(o.transform().localScale().x, 1.2f, 0.05f);
    driver.seconds(0.15);
    EXPECT_TRUE(done);
    EXPECT_FLOAT_EQ(o.transform().localScale().x, 1);
}

// A screen that takes 0.2 s to show and 0.2 s to hide, so waits of 0.3 s step past one of them and
// 0.6 s past both.
struct Screen : UILoading {
    int shows = 0, hides = 0;

protected:
    engine::Routine coShow() override {
        ++shows;
        co_await engine::waitRealSeconds(0.2);
    }
    engine::Routine coHide() override {
        ++hides;
        co_await engine::waitRealSeconds(0.2);
    }
};

TEST_F(LibraryTest, LoadingScreensRunTheirStepsAndFinishOnceByForce) {
    engine::Resources::registerTemplate(
        "Test/Loading/Screen", [](engine::Transform* p) -> engine::GameObject& {
            engine::GameObject& o = engine::GameObject::create("Screen", p, true);
            o.addComponent<Screen>();
            return o;
        });
    TestLoadingManager& loading = *TestLoadingManager::instance();
    SCOPED_TRACE("step 1: the steps run in turn, each waiting for the one before");
    // Steps run one after another; the second waits until the first reports 1.
    std::vector<int> order;
    // Takes the second step's callback out of the step, so the test decides when that step is
    // done.
    ProgressCallback pending;
    UILoadingCreateData data;
    // Needs no report from the test: an action step counts as done once its function has run.
    data.container->add<LoadingItemAction>([&] { order.push_back(1); });
    struct Later : LoadingItem {
        // Both pointers reach into the test's locals and have to be set before the step is run.
        ProgressCallback* out;
        std::vector<int>* order;
        void run(ProgressCallback p) override {
            // Storing the callback without calling it keeps the step open, and the third step
            // waits.
            order->push_back(2);
            *out = std::move(p);
        }
    };
    auto later = std::make_unique<Later>();
    later->out = &pending;
    later->order = &order;
    data.container->add(std::move(later));
    data.container->add<LoadingItemAction>([&] { order.push_back(3); });
    int done = 0;
    data.doneCallback = [&] { ++done; };
    Screen* s = loading.start<Screen>("Screen", std::move(data));
    ASSERT_NE(s, nullptr);
    SCOPED_TRACE("step 2: a second start of a running name does nothing");
    // A second start of a running name does nothing and its steps never run.
    UILoadingCreateData other;
    other.container->add<LoadingItemAction>([&] { order.push_back(99); });
    // Null tells the caller that the name is already running; the first start goes on undisturbed.
    EXPECT_EQ(loading.start<Screen>("Screen", std::move(other)), nullptr);
    driver.seconds(0.3);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    // Half progress is not completion; only a report of 1 lets the next step run.
    pending(0.5f);
    driver.frames(3);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    pending(1);
    driver.frames(2);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    // The steps are finished but the hide still needs its 0.2 s, so the screen counts as loading.
    EXPECT_EQ(loading.loadingCount(), 1);
    driver.seconds(0.3);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(loading.loadingCount(), 0);

    SCOPED_TRACE("step 3: a screen without hiding stays up until forced, once");
    // Without hiding the screen stays up; forced at once it finishes in the same frame, once.
    UILoadingCreateData stay;
    stay.allowHide = false;
    stay.doneCallback = [&] { ++done; };
    ASSERT_NE(loading.start<Screen>("Screen", std::move(stay)), nullptr);
    // Its empty container finishes, yet with allowHide false the screen neither hides nor calls
    // back.
    driver.seconds(1);
    EXPECT_TRUE(loading.contains("Screen"));
    // true skips the hide: done rises from 1 to 2 inside the call, without a frame.
    loading.forceDone("Screen", true);
    EXPECT_EQ(done, 2);
    EXPECT_FALSE(loading.contains("Screen"));
    loading.forceDone("Screen", true);
    EXPECT_EQ(done, 2);

    SCOPED_TRACE("step 4: forced with its hide it hides first, once");
    // Forced with its hide, it hides first; a second force during the hide is ignored. An
    // empty container shows, hides and finishes.
    UILoadingCreateData hide;
    hide.allowHide = false;
    hide.doneCallback = [&] { ++done; };
    Screen* h = loading.start<Screen>("Screen", std::move(hide));
    // Earlier starts already raised hides on this same screen, so the check compares with the
    // count before.
    const int hidesBefore = h->hides;
    driver.seconds(0.3);
    // false starts the hide at once, so hides rises by one while done stays at 2 until the 0.2 s
    // are over.
    loading.forceDone("Screen", false);
    loading.forceDone("Screen", false);
    loading.forceDone("Screen", true);
    EXPECT_EQ(done, 2);
    EXPECT_EQ(h->hides, hidesBefore + 1);
    driver.seconds(0.3);
    EXPECT_EQ(done, 3);
    SCOPED_TRACE("step 5: an empty container shows, hides and finishes on the one kept screen");
    UILoadingCreateData empty;
    empty.doneCallback = [&] { ++done; };
    Screen* e = loading.start<Screen>("Screen", std::move(empty));
    // Each start ran the one screen kept for its name, shown anew every time.
    EXPECT_EQ(e, s);
    EXPECT_EQ(h, s);
    // First, stay, hide and empty: four shows. The refused second start added none.
    EXPECT_EQ(e->shows, 4);
    driver.seconds(0.6);
    EXPECT_EQ(done, 4);
}

// A screen built ahead waits hidden and not running; its first start shows that same screen and
// runs its steps, and building it again keeps it.
TEST_F(LibraryTest, ALoadingScreenBuiltAheadIsTheOneItsFirstStartShows) {
    engine::Resources::registerTemplate(
        "Test/Loading/Ahead", [](engine::Transform* p) -> engine::GameObject& {
            engine::GameObject& o = engine::GameObject::create("Ahead", p, true);
            o.addComponent<Screen>();
            return o;
        });
    TestLoadingManager& loading = *TestLoadingManager::instance();
    loading.prebuild<Screen>("Ahead");
    loading.prebuild<Screen>("Ahead");
    // contains() and loadingCount() look at running screens, so one that is merely built is left
    // out.
    EXPECT_FALSE(loading.contains("Ahead"));
    EXPECT_EQ(loading.loadingCount(), 0);
    std::vector<Screen*> built;
    // The true includes inactive objects; without it the hidden screen would not be found.
    engine.findObjectsOfType(built, true);
    ASSERT_EQ(built.size(), 1u) << "built once";
    EXPECT_FALSE(built[0]->gameObject().activeSelf());
    int ran = 0;
    UILoadingCreateData data;
    data.container->addAction([&] { ++ran; });
    Screen* s = loading.start<Screen>("Ahead", std::move(data));
    ASSERT_EQ(s, built[0]);
    EXPECT_TRUE(s->gameObject().activeSelf());
    driver.seconds(0.6);
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(loading.loadingCount(), 0);
}

TEST(LoadingContainerTest, AClearedContainerRunsOnlyWhatIsAddedAfter) {
    std::vector<int> order;
    LoadingContainer c;
    // Steps made ahead are spares: none of them runs until an action fills it.
    c.reserveActions(3);
    EXPECT_EQ(c.itemCount(), 0);
    c.addAction([&] { order.push_back(1); });
    c.addAction([&] { order.push_back(2); });
    // An empty callback is accepted, for a caller that does not follow progress.
    c.run(ProgressCallback{});
    c.clear();
    EXPECT_EQ(c.itemCount(), 0);
    // Refilled from the kept steps, and with more than were kept.
    for (int k = 3; k <= 5; ++k)
        c.addAction([&order, k] { order.push_back(k); });
    std::vector<float> progress;
    c.run([&](float p) { progress.push_back(p); });
    // 1 and 2 come from the first run and appear once, so clear() did drop those actions before
    // the second run.
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 5}));
    // Every step reports its own completion as 1; the values are not shares of the whole run.
    EXPECT_EQ(progress, (std::vector<float>{1, 1, 1}));
}

class ItemA : public UILayoutGroupItem {
public:
    int inits = 0;
    void initialize(UILayoutGroupItemCreateData* d) override {
        UILayoutGroupItem::initialize(d);
        ++inits;
    }
};
class ItemB : public UILayoutGroupItem {};

TEST_F(LibraryTest, ListsReuseFittingItemsAndDisposeTheRest) {
    engine::Resources::registerTemplate("Test/ItemA", [](engine::Transform* p) -> engine::GameObject& {
        engine::GameObject& o = engine::GameObject::create("ItemA", p, true);
        o.addComponent<ItemA>();
        return o;
    });
    engine::Resources::registerTemplate("Test/ItemB", [](engine::Transform* p) -> engine::GameObject& {
        engine::GameObject& o = engine::GameObject::create("ItemB", p, true);
        o.addComponent<ItemB>();
        return o;
    });
    engine::GameObject& o = engine::GameObject::create("List", nullptr, true);
    auto& list = o.addComponent<UILayoutGroup>();
    list.setLayoutGroup(&o.addComponent<engine::VerticalLayoutGroup>());
    // The order of these calls sets the index that data refer to: ItemA is 0, ItemB is 1.
    list.addItemPrefab<ItemA>(engine::Resources::loadTemplate("Test/ItemA"), {100, 50});
    list.addItemPrefab<ItemB>(engine::Resources::loadTemplate("Test/ItemB"), {100, 80});
    auto data = [](int prefab) {
        auto d = std::make_shared<UILayoutGroupItemCreateData>();
        d->itemPrefabIndex = prefab;
        return d;
    };
    list.setDatas({data(0), data(0), data(0)});
    list.reload();
    ASSERT_EQ(list.itemCount(), 3);
    auto* first = dynamic_cast<ItemA*>(list.getItemAtDataIndex(0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->parent(), &list);
    // Fewer data: the first items stay (initialised again), the rest go.
    list.setDatas({data(0), data(1)});
    // Item 0 still fits its data and is kept. Item 1 was an ItemA but its data now ask for prefab
    // 1, so an ItemB replaces it; item 2 has no data left.
    list.reload();
    driver.frame();
    ASSERT_EQ(list.itemCount(), 2);
    EXPECT_EQ(list.getItemAtDataIndex(0), first);
    EXPECT_EQ(first->inits, 2);
    EXPECT_NE(dynamic_cast<ItemB*>(list.getItemAtDataIndex(1)), nullptr);
    EXPECT_EQ(o.transform().childCount(), 2);
    EXPECT_EQ(list.getIndex(first), 0);
    // The size comes from the prefab that the data name: index 1 uses ItemB, so 100 by 80. An
    // index past the data gives a default size.
    EXPECT_EQ(list.getItemSize(1), (engine::Vec2{100, 80}));
    EXPECT_EQ(list.getItemSize(5), (engine::Vec2{}));
    list.clearDatas();
    list.reload();
    EXPECT_EQ(list.itemCount(), 0);
}

class CountingTabItem : public UITabItem {
public:
    // Has to be set before the tabs are initialised or selected, since both methods below write
    // through it.
    std::vector<std::string>* log = nullptr;
    void select() override { log->push_back("select " + std::to_string(m_id)); }
    void unselect() override { log->push_back("unselect " + std::to_string(m_id)); }
};

TEST_F(LibraryTest, TabsSelectOneAtATime) {
    engine::GameObject& o = engine::GameObject::create("Tabs", nullptr, true);
    auto& tab = o.addComponent<UITab>();
    std::vector<std::string> log;
    for (int i = 0; i < 3; ++i) {
        engine::GameObject& item = engine::GameObject::create("Tab", &o.transform(), true);
        auto& t = item.addComponent<CountingTabItem>();
        t.m_id = i;
        t.log = &log;
    }
    tab.initialize();
    tab.setTab(1);
    // The first selection has no earlier tab to go by, so all are unselected, the chosen one
    // included, and then tab 1 is selected.
    EXPECT_EQ(log, (std::vector<std::string>{"unselect 0", "unselect 1", "unselect 2", "select 1"}));
    log.clear();
    tab.setTab(1);
    EXPECT_TRUE(log.empty());
    tab.getTabItem<UITabItem>(2)->onClick();
    // From now on a change touches two tabs, the one left and the one entered; the click reaches
    // the group through the item.
    EXPECT_EQ(log, (std::vector<std::string>{"unselect 1", "select 2"}));
    EXPECT_EQ(tab.selectTabItemId(), 2);
}

TEST_F(LibraryTest, TimersGaugesAndRadioButtons) {
    engine::GameObject& o = engine::GameObject::create("Widgets", nullptr, true);
    auto& timer = o.addComponent<UITimer>();
    auto& text = o.addComponent<engine::Text>();
    timer.m_time = &text;
    timer.m_emptyTime = "--:--";
    int calls = 0;
    // Ticks run at 10,000,000 a second, so this date is one second past: the timer calls back on
    // its first frame and shows the empty text.
    timer.initialize(CoroutineHelper::nowTicks() - 10'000'000, [&] { ++calls; });
    driver.frame();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(text.text, "--:--");
    // 125 s ahead reads 02:05, or 02:04 once the clock has moved on a little.
    timer.initialize(CoroutineHelper::nowTicks() + 125 * 10'000'000LL, [&] { ++calls; });
    driver.frame();
    EXPECT_TRUE(text.text == "02:04" || text.text == "02:05") << text.text;

    // On a hidden object a date an hour away is counted once it is shown, not called back at once.
    engine::GameObject& hidden = engine::GameObject::create("HiddenTimer", nullptr, true);
    auto& later = hidden.addComponent<UITimer>();
    auto& laterText = hidden.addComponent<engine::Text>();
    later.m_time = &laterText;
    hidden.setActive(false);
    int laterCalls = 0;
    later.initialize(CoroutineHelper::nowTicks() + 3600 * 10'000'000LL, [&] { ++laterCalls; });
    driver.frame();
    EXPECT_EQ(laterCalls, 0);
    hidden.setActive(true);
    driver.frame();
    EXPECT_EQ(laterCalls, 0);
    // An hour is written as 60 minutes, not as a third field.
    EXPECT_TRUE(laterText.text == "59:59" || laterText.text == "60:00") << laterText.text;

    // A button greyed before its first frame gets its own colours back.
    engine::GameObject& buttonObject = engine::GameObject::create("Button", nullptr, true);
    auto& button = buttonObject.addComponent<UIInteractableButton>();
    auto& face = buttonObject.addComponent<engine::Image>();
    face.color = {0.2f, 0.6f, 1, 1};
    button.m_images = {&face};
    // Greying comes before start() has run. Colours first read in start() would be the grey ones,
    // and the button would never get its blue back.
    button.setInteractable(false);
    driver.frame(); // start() runs here
    button.setInteractable(true);
    EXPECT_EQ(face.color, (engine::Color{0.2f, 0.6f, 1, 1}));

    auto& gauge = o.addComponent<UIGauge>();
    auto& fill = o.addComponent<engine::Image>();
    gauge.m_image = &fill;
    fill.fillAmount = 0;
    // The fill moves by about 1 a second: 0.25 after 0.25 s, and the 0.5 target is reached within
    // 0.75 s.
    gauge.setFillAmount(0.5f, true, 1);
    driver.seconds(0.25);
    EXPECT_NEAR(fill.fillAmount, 0.25f, 0.03f);
    driver.seconds(0.5);
    EXPECT_FLOAT_EQ(fill.fillAmount, 0.5f);

    auto& group = o.addComponent<UIRadioButtonGroup>();
    group.m_on.textColor = {1, 0, 0, 1};
    // The buttons have to exist as children before initialize(), which gathers them and turns the
    // first one on.
    for (int i = 0; i < 3; ++i)
        engine::GameObject::create("Radio", &o.transform(), true).addComponent<UIRadioButton>();
    group.initialize();
    EXPECT_EQ(group.buttons()[0]->status(), UIRadioButton::eStatus::On);
    engine::PointerEventData e;
    group.buttons()[2]->onPointerClick(e);
    EXPECT_EQ(group.buttons()[0]->status(), UIRadioButton::eStatus::Off);
    EXPECT_EQ(group.buttons()[2]->status(), UIRadioButton::eStatus::On);
}

struct FakeQueue : UIWindowQueue {
    // A history that is never cleared; showing, below, is what is on screen now, and the test
    // empties it to play a closing window.
    std::vector<int> opened;
    std::vector<int> showing;
    void openWindow(const QueueData& d) override {
        opened.push_back(d.resourceId);
        showing.push_back(d.resourceId);
    }
    bool existWindow(int id) override {
        return std::find(showing.begin(), showing.end(), id) != showing.end();
    }
    using UIWindowQueue::openWindow;
};

TEST_F(LibraryTest, TheWindowQueueOpensTheNextOnceTheFrontHasGone) {
    engine::GameObject& o = engine::GameObject::create("Runner", nullptr, true);
    auto& runner = o.addComponent<TestWindow>();
    FakeQueue queue;
    queue.initialize(runner);
    queue.enqueue(1, nullptr); // the first opens at once
    queue.enqueue(2, nullptr);
    queue.enqueue(3, nullptr);
    EXPECT_EQ(queue.opened, (std::vector<int>{1}));
    driver.seconds(0.5);
    EXPECT_EQ(queue.opened, (std::vector<int>{1}));
    queue.showing.clear(); // window 1 closed
    // The queue notices the closed front within 0.25 s and opens 2; 3 waits, because 2 is now
    // showing.
    driver.seconds(0.25);
    EXPECT_EQ(queue.opened, (std::vector<int>{1, 2}));
    // Drops window 3, still waiting. With showing emptied afterwards nothing blocks it, yet it
    // stays unopened because the queue no longer runs.
    queue.Dispose();
    queue.showing.clear();
    driver.seconds(0.5);
    EXPECT_EQ(queue.count(), 0u);
    EXPECT_EQ(queue.opened, (std::vector<int>{1, 2}));
}

} // namespace
} // namespace varnik
