/*
 * Exercises the engine core through its public interface: object lifecycle and hook order, world
 * placement, scene switching, input edges, resource path checks and stored preferences. The
 * object, scene and input tests build a fresh Engine and drive it frame by frame with a
 * FrameDriver. Behaviours write into the shared g_events list, which is then compared with an
 * exact expected sequence. That list is global and outlives each engine, so a test that compares
 * it has to clear it first. The preference tests use no engine: they point the platform's data
 * path at a temporary folder before they touch the shared Preferences instance.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/backends/headless/headless_backend.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/platform.h"
#include "engine/preferences.h"
#include "engine/resources.h"
#include "engine/scene_graph.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_folder.h"

using namespace engine;

namespace {
// Entries stay until somebody clears them, also across tests in one process: the handle test below
// fills the list and never empties it.
std::vector<std::string> g_events;

// Writes one entry per hook in the form id:hook, so a whole frame can be compared as one vector.
// Give instances their own ids when several run in one test, or their entries can't be told apart.
struct Hooks : Behaviour {
    std::string id;
    explicit Hooks(std::string n = "h") : id(std::move(n)) {}
    void awake() override { g_events.push_back(id + ":awake"); }
    void onEnable() override { g_events.push_back(id + ":enable"); }
    void start() override { g_events.push_back(id + ":start"); }
    void fixedUpdate() override { g_events.push_back(id + ":fixed"); }
    void update() override { g_events.push_back(id + ":update"); }
    void lateUpdate() override { g_events.push_back(id + ":late"); }
    void onDisable() override { g_events.push_back(id + ":disable"); }
    void onDestroy() override { g_events.push_back(id + ":destroy"); }
};
} // namespace

TEST(GameObjectTest, LifecycleHooksRunInOrderAndOnlyWhileActive) {
    g_events.clear();
    Engine engine;
    FrameDriver driver(engine);
    // Fixed delta and frame time are both 0.02, so one fixed step falls in the frame and h:fixed
    // shows up once.
    engine.time().setFixedDeltaTime(0.02);
    GameObject& go = GameObject::create("a");
    go.addComponent<Hooks>();
    driver.frame(0.02);
    EXPECT_EQ(g_events,
              (std::vector<std::string>{"h:awake", "h:enable", "h:start", "h:fixed", "h:update", "h:late"}));
    g_events.clear();
    // The disable entry is all that is logged although a full frame follows, so an inactive object
    // gets neither fixed nor frame hooks.
    go.setActive(false);
    driver.frame(0.02);
    EXPECT_EQ(g_events, (std::vector<std::string>{"h:disable"}));
    g_events.clear();
    // The object is disabled already, so destruction adds no second disable entry. No frame runs
    // before the check, which ties the hook to the destroy call itself.
    GameObject::destroy(&go);
    EXPECT_EQ(g_events, (std::vector<std::string>{"h:destroy"}));
}

namespace {
// Frame hook only, with a task to run inside it.
struct Stepper : Behaviour {
    std::string id;
    // Runs inside the next update and is then dropped; empty means the update only logs.
    std::function<void()> task;
    explicit Stepper(std::string n) : id(std::move(n)) {}
    void update() override {
        g_events.push_back(id);
        // The task is taken out of the member before it is called. It therefore fires in one frame
        // only, and it may set a new task without overwriting the function that is running.
        if (task) std::exchange(task, nullptr)();
    }
};
// Has a start but no update, so it needs the frame pass once, to be started, and not after that.
struct Quiet : Behaviour {
    void start() override { g_events.push_back("quiet:start"); }
};
} // namespace

// The frame pass visits the survive-scene-switch set first, then the active scene, in the order
// objects joined and components were added; changes made inside the pass behave as a walk of the
// scene would see them: ahead of the pass they count at once, objects made during it wait a frame.
TEST(GameObjectTest, HookPassesKeepSceneOrderThroughChangesMadeInsideThem) {
    g_events.clear();
    Engine engine;
    FrameDriver driver(engine);
    GameObject& a = GameObject::create("a");
    auto& a1 = a.addComponent<Stepper>("a1");
    GameObject& b = GameObject::create("b");
    auto& b1 = b.addComponent<Stepper>("b1");
    b.addComponent<Quiet>();
    auto& b2 = b.addComponent<Stepper>("b2");
    GameObject& c = GameObject::create("c");
    auto& c1 = c.addComponent<Stepper>("c1");
    // Disabled before its first frame, c1 is missing from the first pass and from the frame list,
    // whose four entries are keep, a1, b1 and b2.
    c1.setEnabled(false);
    GameObject& keep = GameObject::create("keep");
    keep.addComponent<Stepper>("keep");
    // Made last, keep still runs first, because this call moves it into the set that the pass
    // visits before the active scene.
    GameObject::dontDestroyOnLoad(keep);
    driver.frame(1.0 / 60);
    EXPECT_EQ(g_events, (std::vector<std::string>{"keep", "a1", "b1", "quiet:start", "b2"}));
    // Started and without a frame hook, the quiet one is off the frame list.
    EXPECT_EQ(engine.listedCount(kHookFrame), 4u);

    g_events.clear();
    a1.task = [&] {
        c1.setEnabled(true);                                 // ahead: runs this pass
        b2.setEnabled(false);                                // ahead: skipped
        GameObject::create("d").addComponent<Stepper>("d1"); // made now: next frame
    };
    b1.task = [&] { b.addComponent<Stepper>("b3"); }; // on the object being visited: runs now
    driver.frame(1.0 / 60);
    // b2 is gone from here on, as nothing enables it again. d1 was made during the pass and first
    // shows up in the next one.
    EXPECT_EQ(g_events, (std::vector<std::string>{"keep", "a1", "b1", "b3", "c1"}));

    g_events.clear();
    // c1 runs after a1, so the pass is already beyond a when this task switches a1 off and on, and
    // a1 is not run twice. The move into the surviving set also comes too late for this pass: c1
    // is logged once, in its old place.
    c1.task = [&] {
        a1.setEnabled(false);
        a1.setEnabled(true);              // behind the pass: waits for the next one
        GameObject::dontDestroyOnLoad(c); // moves into the set that ran already
    };
    driver.frame(1.0 / 60);
    EXPECT_EQ(g_events, (std::vector<std::string>{"keep", "a1", "b1", "b3", "c1", "d1"}));
    g_events.clear();
    driver.frame(1.0 / 60);
    // c1 now follows keep, having joined the surviving set after it. a1 is back at its old place
    // in the scene: being disabled and enabled again does not send it to the end.
    EXPECT_EQ(g_events, (std::vector<std::string>{"keep", "c1", "a1", "b1", "b3", "d1"}));

    g_events.clear();
    // Takes b1, b3 and the disabled b2 along. With keep inactive as well, c1, a1 and d1 are left,
    // three both in the log and on the frame list.
    GameObject::destroy(&b);
    keep.setActive(false);
    driver.frame(1.0 / 60);
    EXPECT_EQ(g_events, (std::vector<std::string>{"c1", "a1", "d1"}));
    EXPECT_EQ(engine.listedCount(kHookFrame), 3u);
}

// Look-only behaviours start but are not stepped when the session draws nothing.
// A tree built ahead under an inactive holder sleeps (no awake, no hooks); rejoined and moved out,
// it runs its hooks after objects made in between, in the order its own objects were made, as a
// tree built at that moment would.
TEST(GameObjectTest, ATreeBuiltAheadAndRejoinedRunsAsIfMadeThen) {
    g_events.clear();
    Engine engine;
    FrameDriver driver(engine);
    GameObject& shelf = GameObject::create("shelf");
    // Switched off before anything is put under it, so the tree below is asleep from its first
    // moment.
    shelf.setActive(false);
    GameObject& root = GameObject::create("later", &shelf.transform());
    root.addComponent<Hooks>("later");
    GameObject& child = GameObject::create("laterChild", &root.transform());
    child.addComponent<Hooks>("laterChild");
    GameObject::create("between").addComponent<Hooks>("between");
    driver.frame(0.02);
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "later:awake"), 0);
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "between:update"), 1);

    // Made ahead, the tree would run before "between"; rejoined, it runs after it.
    engine.activeScene().rejoin(root);
    // Leaving the inactive holder wakes the tree at once: later:awake has to be logged before
    // another frame is driven. The false keeps the local placement instead of the world one.
    root.transform().setParent(nullptr, false);
    EXPECT_NE(std::find(g_events.begin(), g_events.end(), "later:awake"), g_events.end());
    g_events.clear();
    driver.frame(0.02);
    // Only the order of updates matters here. Filtering them out also keeps the check free of
    // start entries and of however many fixed steps the default fixed delta puts into the frame.
    std::vector<std::string> updates;
    for (const std::string& e : g_events)
        if (e.ends_with(":update")) updates.push_back(e);
    EXPECT_EQ(updates, (std::vector<std::string>{"between:update", "later:update", "laterChild:update"}));
}

TEST(GameObjectTest, LookOnlyBehavioursAreNotSteppedWhenLooksAreOff) {
    g_events.clear();
    Engine engine;
    engine.setLooksStepped(false);
    // Ten seconds is far more than the three frames of 1/60 s driven here, so no fixed step comes
    // due and no look:fixed entry can appear.
    engine.time().setFixedDeltaTime(10);
    FrameDriver driver(engine);
    GameObject& o = GameObject::create("o");
    auto& look = o.addComponent<Hooks>("look");
    look.setLookOnly(true);
    o.addComponent<Stepper>("game");
    driver.frame(1.0 / 60);
    driver.frame(1.0 / 60);
    // The look behaviour wakes, is enabled and starts as usual; only its update and late entries
    // are missing, while the Stepper on the same object runs in both frames.
    EXPECT_EQ(g_events,
              (std::vector<std::string>{"look:awake", "look:enable", "look:start", "game", "game"}));
    g_events.clear();
    // Clearing the flag brings a started behaviour back without a second start. It updates at its
    // component position, before game, and its late hook comes after all the updates.
    look.setLookOnly(false);
    driver.frame(1.0 / 60);
    EXPECT_EQ(g_events, (std::vector<std::string>{"look:update", "game", "look:late"}));
}

TEST(GameObjectTest, HandlesReadAsNoneOnceDestroyedWithChildren) {
    Engine engine;
    GameObject& parent = GameObject::create("parent");
    GameObject& child = GameObject::create("child", &parent.transform());
    // One handle each for the parent, its child and a component on the child: a single destroy
    // call on the parent has to empty all three.
    Ref<GameObject> p(&parent), c(&child);
    Ref<Hooks> h(&child.addComponent<Hooks>("c"));
    GameObject::destroy(&parent);
    EXPECT_FALSE(p);
    EXPECT_FALSE(c);
    EXPECT_FALSE(h);
    // The handles must read as none straight away, while the object count is asked for only after
    // a frame has run.
    FrameDriver(engine).frame();
    EXPECT_EQ(engine.activeScene().objectCount(), 0u);
}

// Destroying walks the children as they take themselves off: hooks that destroy a sibling or move
// one elsewhere leave every child destroyed exactly once (or, moved away, alive), in order.
TEST(GameObjectTest, ChildHooksThatDestroyOrMoveSiblingsDuringDestructionAreHandled) {
    // Acts on its siblings from inside its own destroy hook. The siblings are held as handles, so
    // one that is gone reads as null and its step is skipped. moveTo is a plain pointer, so that
    // transform has to outlive the hooks.
    struct Meddler : Behaviour {
        Ref<GameObject> destroyOnDestroy;
        Transform* moveTo = nullptr;
        Ref<GameObject> moveOnDestroy;
        std::string id;
        void onDestroy() override {
            g_events.push_back(id + ":destroy");
            if (GameObject* o = destroyOnDestroy.get()) GameObject::destroy(o);
            if (GameObject* o = moveOnDestroy.get()) o->transform().setParent(moveTo);
        }
    };
    g_events.clear();
    Engine engine;
    GameObject& root = GameObject::create("root");
    GameObject& elsewhere = GameObject::create("elsewhere");
    std::vector<GameObject*> kids;
    std::vector<Meddler*> hooks;
    for (int i = 0; i < 5; ++i) {
        kids.push_back(&GameObject::create("kid" + std::to_string(i), &root.transform()));
        hooks.push_back(&kids.back()->addComponent<Meddler>());
        hooks.back()->id = "kid" + std::to_string(i);
    }
    hooks[0]->destroyOnDestroy = kids[3]; // a later sibling goes early
    hooks[1]->destroyOnDestroy = kids[0]; // one already on its way out
    hooks[1]->moveOnDestroy = kids[4];    // a later sibling leaves the parent
    hooks[1]->moveTo = &elsewhere.transform();
    // A handle is needed here, since the plain pointers in kids and hooks can't tell whether their
    // objects are still alive after the destroy.
    Ref<GameObject> moved(kids[4]);
    // kid0 logs and destroys kid3, which logs next. kid1 logs, finds nothing left to do for kid0
    // and moves kid4 away. kid2 logs last: kid3 has had its turn and kid4 is no longer a child.
    GameObject::destroy(&root);
    EXPECT_EQ(g_events,
              (std::vector<std::string>{"kid0:destroy", "kid3:destroy", "kid1:destroy", "kid2:destroy"}));
    EXPECT_TRUE(moved) << "moved away before its turn, it lives on under its new parent";
    EXPECT_EQ(moved->transform().parent(), &elsewhere.transform());
    FrameDriver(engine).frame();
    // The two are elsewhere and kid4, now its child.
    EXPECT_EQ(engine.activeScene().objectCount(), 2u);
}

TEST(GameObjectTest, DeactivatingAParentDisablesChildrenAndWorldTransformsCompose) {
    Engine engine;
    GameObject& parent = GameObject::create("parent");
    GameObject& child = GameObject::create("child", &parent.transform());
    parent.transform().setPosition({10, 0, 0});
    parent.transform().setLocalEulerAngles({0, 0, 90});
    child.transform().setLocalPosition({1, 0, 0});
    // The parent stands at (10, 0) turned by 90 degrees about z, so the child's local (1, 0) turns
    // into (0, 1) and its world position is (10, 1).
    const Vec3 world = child.transform().position();
    EXPECT_NEAR(world.x, 10, 1e-4);
    EXPECT_NEAR(world.y, 1, 1e-4);
    parent.setActive(false);
    // The parent's state reaches the child only through the hierarchy; the child's own flag stays
    // set.
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
    // With the world placement kept, the child holds its y of 1 and takes over the parent's 90
    // degrees as its own. It is active again because its own flag was never cleared and no
    // inactive parent is above it.
    child.transform().setParent(nullptr, true);
    EXPECT_TRUE(child.activeInHierarchy());
    EXPECT_NEAR(child.transform().position().y, 1, 1e-4);
    EXPECT_NEAR(child.transform().eulerAngles().z, 90, 1e-3);
}

// World placements are remembered between reads: every change anywhere up the chain must show in
// the next read, exactly as a walk of the parents from scratch gives it.
TEST(GameObjectTest, WorldPlacementReadsFollowEveryChangeUpTheChain) {
    Engine engine;
    GameObject& root = GameObject::create("root");
    GameObject& a = GameObject::create("a", &root.transform());
    GameObject& b = GameObject::create("b", &a.transform());
    GameObject& c = GameObject::create("c", &b.transform());
    GameObject& other = GameObject::create("other");
    other.transform().setPosition({-4, 2, 1});
    other.transform().setLocalEulerAngles({0, 30, 10});
    c.transform().setLocalPosition({1, 2, 3});
    // Multiplies the local rotations from the topmost transform down to t; the order matters, as
    // quaternion products do not commute. The position is taken through the parent's
    // transformPoint.
    auto fromScratch = [](const Transform& t) {
        std::vector<const Transform*> chain;
        for (const Transform* p = &t; p; p = p->parent())
            chain.push_back(p);
        Quat rotation = chain.back()->localRotation();
        // Starts below the topmost entry, which is already in rotation, and ends at t. For a chain
        // of four, i takes 2, 1 and 0; for a chain of one the loop is skipped.
        for (size_t i = chain.size() - 1; i-- > 0;)
            rotation = rotation * chain[i]->localRotation();
        const Vec3 position = t.parent() ? t.parent()->transformPoint(t.localPosition()) : t.localPosition();
        return std::pair{position, rotation};
    };
    // The tree is not reset between entries, so each change builds on the ones before it. Turning
    // other, for example, only tests something while b hangs below it.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"root moves",
         [&] {
             root.transform().setPosition({5, -1, 0});
         }},
        {"a turns",
         [&] {
             a.transform().setLocalEulerAngles({0, 0, 35});
         }},
        {"root scales",
         [&] {
             root.transform().setLocalScale({2, 0.5f, 1});
         }},
        {"c moves locally",
         [&] {
             c.transform().setLocalPosition({-3, 0.25f, 7});
         }},
        {"b moves in the world",
         [&] {
             b.transform().setPosition({0.5f, 9, -2});
         }},
        {"a turns in the world", [&] { a.transform().setRotation(Quat::euler(10, 20, 30)); }},
        {"b changes parents", [&] { b.transform().setParent(&other.transform(), true); }},
        {"the new parent turns",
         [&] {
             other.transform().setLocalEulerAngles({0, 0, -60});
         }},
        {"b goes back, placement kept locally", [&] { b.transform().setParent(&root.transform(), false); }},
        {"b leaves every parent", [&] { b.transform().setParent(nullptr, true); }},
    };
    for (const auto& [what, change] : changes) {
        // Read first, so a stale remembered placement would be there to be returned.
        (void)c.transform().position();
        (void)c.transform().rotation();
        (void)b.transform().position();
        change();
        // b is the transform that several changes act on directly; c hangs below it and has to
        // pick up changes made further up.
        for (const Transform* t : {&b.transform(), &c.transform()}) {
            const auto [position, rotation] = fromScratch(*t);
            EXPECT_EQ(t->position(), position) << what << " " << t->gameObject().name();
            EXPECT_EQ(t->rotation(), rotation) << what << " " << t->gameObject().name();
        }
    }
}

TEST(SceneTest, SwitchingScenesKeepsSurvivorsAndFindsByTypeAndTag) {
    Engine engine;
    FrameDriver driver(engine);
    engine.scenes().add("A", [] { GameObject::create("inA").setTag("Marker"); });
    engine.scenes().add("B", [] { GameObject::create("inB").addComponent<Hooks>("b"); });
    // This only asks for the switch. The frame driven next carries it out, and only then can the
    // marker be found.
    engine.loadScene("A");
    driver.frame();
    ASSERT_NE(engine.findWithTag("Marker"), nullptr);
    GameObject& keeper = GameObject::create("keeper");
    GameObject::dontDestroyOnLoad(keeper);
    Ref<GameObject> marker(engine.findWithTag("Marker"));
    engine.loadScene("B");
    EXPECT_TRUE(marker); // the switch happens at the end of the frame
    driver.frame();
    EXPECT_FALSE(marker);
    EXPECT_EQ(engine.activeSceneName(), "B");
    EXPECT_NE(engine.find("keeper"), nullptr);
    EXPECT_NE(engine.findObjectOfType<Hooks>(), nullptr);

    auto op = engine.loadSceneAsync("A");
    int frames = 0;
    // The cap of ten frames keeps a load that never finishes from hanging the test; the isDone
    // check then fails instead.
    while (!op->isDone && frames < 10) {
        driver.frame();
        ++frames;
    }
    EXPECT_TRUE(op->isDone);
    // An async load has to spread over more than one frame, unlike loadScene, which is done by the
    // end of the first.
    EXPECT_GT(frames, 1);
    EXPECT_EQ(engine.activeSceneName(), "A");
}

TEST(InputTest, PointerAndKeyEdgesLastOneFrame) {
    Engine engine;
    FrameDriver driver(engine);
    // The press is injected once and not repeated. In the second frame the button still reads as
    // held, while its down edge is gone.
    engine.input().injectPointer(true, {5, 5});
    driver.frame();
    EXPECT_TRUE(engine.input().getMouseButton(0));
    EXPECT_TRUE(engine.input().getMouseButtonDown(0));
    EXPECT_FALSE(engine.input().getMouseButton(1));
    driver.frame();
    EXPECT_TRUE(engine.input().getMouseButton(0));
    EXPECT_FALSE(engine.input().getMouseButtonDown(0));
    engine.input().injectPointer(false);
    // A tap needs no separate release: the key-up edge is there after one frame and gone after the
    // next.
    engine.input().injectKeyTap(Key::Escape);
    driver.frame();
    EXPECT_TRUE(engine.input().getMouseButtonUp(0));
    EXPECT_TRUE(engine.input().getKeyUp(Key::Escape));
    driver.frame();
    EXPECT_FALSE(engine.input().getKeyUp(Key::Escape));
}

TEST(ResourcesTest, PathsFromDataNeverLeaveTheRoot) {
    for (const char* bad : {"", "/etc/passwd", "../secret", "Table/../../x", "a//b", "a\\b", "./a", "C:x"})
        EXPECT_FALSE(Resources::isSafePath(bad)) << bad;
    // A dot inside a name is accepted, as in a.b/c; the refused paths have it as a whole segment.
    for (const char* good : {"Table/ItemTable", "Settings/GameSettings", "a.b/c"})
        EXPECT_TRUE(Resources::isSafePath(good)) << good;
    // Given to the loader, a climbing path has to come back as an empty result.
    EXPECT_FALSE(Resources::loadText("../CMakeLists").has_value());
}

TEST(PreferencesTest, StoredNumbersOutOfRangeReadAsUnsetWithAWarning) {
    const testsupport::TempFolder temp{"prefs-range"};
    // Comes first, so that filePath and reload below both work inside the temporary folder.
    Platform::setPersistentDataPath(temp.path());
    auto& prefs = Preferences::instance();
    // The two getters do not convert into each other: with 2147483647 stored, getFloat gives its
    // default of 42. The smallest int is written as -2147483647 - 1 because 2147483648 alone does
    // not fit an int literal.
    const struct {
        const char* stored;
        std::optional<int> asInt;     // what getInt reads, none when the key reads as unset
        std::optional<float> asFloat; // likewise getFloat
    } cases[] = {
        {"2147483647", 2147483647, std::nullopt},
        {"-2147483648", -2147483647 - 1, std::nullopt},
        {"2147483648", std::nullopt, std::nullopt},
        {"4294967297", std::nullopt, std::nullopt}, // would wrap to 1
        {"-2147483649", std::nullopt, std::nullopt},
        {"18446744073709551615", std::nullopt, std::nullopt}, // would wrap to -1
        {"3.0e38", std::nullopt, 3.0e38f},
        {"1e39", std::nullopt, std::nullopt},
        {"-1e39", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // reload opens it. The second key shows that one bad number does not spoil the rest of the
        // file.
        std::ofstream(Preferences::filePath()) << "{\"value\": " << c.stored << ", \"other\": 5}";
        // Made anew for each case and before reload, so a warning from an earlier case can't count
        // for this one.
        testsupport::LogCapture log;
        prefs.reload();
        EXPECT_EQ(prefs.getInt("other"), 5) << c.stored;
        // Neither getter can read the number, so it is out of range and the key must look absent.
        // A number good for one getter counts as present, even though the other falls back to its
        // default.
        const bool unset = !c.asInt && !c.asFloat;
        EXPECT_EQ(prefs.hasKey("value"), !unset) << c.stored;
        EXPECT_EQ(prefs.getInt("value", 42), c.asInt.value_or(42)) << c.stored;
        EXPECT_EQ(prefs.getFloat("value", 42), c.asFloat.value_or(42)) << c.stored;
        // Checked both ways: a number out of range has to warn, and a readable one must not.
        EXPECT_EQ(log.contains("\"value\" is "), unset) << c.stored;
    }
    prefs.reload();
}

TEST(PreferencesTest, ValuesSurviveAReloadAndTheFileIsReplacedWhole) {
    const testsupport::TempFolder temp{"prefs"};
    const auto dir = temp / "data"; // made by the first save
    Platform::setPersistentDataPath(dir);
    auto& prefs = Preferences::instance();
    // The instance is shared with other tests, so it is reloaded against the new folder, which
    // does not exist yet, before values are set.
    prefs.reload();
    prefs.setInt("count", 3);
    prefs.setString("name", "fish");
    ASSERT_TRUE(prefs.save());
    // Without this reload the checks below could be answered from memory and would say nothing
    // about the saved file.
    prefs.reload();
    EXPECT_EQ(prefs.getInt("count"), 3);
    EXPECT_EQ(prefs.getString("name"), "fish");
    EXPECT_EQ(prefs.getInt("missing", 7), 7);
    // No temporary file is left behind.
    int files = 0;
    for (auto& e : std::filesystem::directory_iterator(dir))
        files += e.is_regular_file();
    EXPECT_EQ(files, 1);
    // A damaged file starts empty instead of failing.
    std::ofstream(Preferences::filePath()) << "{not json";
    // Opening the stream has cut the saved file down to the broken text. The count read earlier
    // must go as well: a failed parse may not leave old values in memory.
    prefs.reload();
    EXPECT_FALSE(prefs.hasKey("count"));
}
