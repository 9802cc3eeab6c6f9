/*
 * Checks how pools make, lend and take back copies of a template. A template is registered under a
 * path, createPool() builds a pool named by the last part of that path, and pop() lends a
 * component of a copy. Dispose() on a Thing leads through pushPool() to the manager, which finds
 * the pool by the name the copy carries. An engine is set up before anything is registered or
 * created.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/services/pool/object_pool_manager.h"
#include "engine/backends/headless/headless_backend.h"
#include "engine/resources.h"
#include "engine/ui/canvas_group.h"

namespace varnik {
namespace {

class TestPools : public ObjectPoolManager<TestPools> {};

class Thing : public BasePool {
protected:
    void pushPool() override {
        // Without a manager there is nowhere to go back to, so the copy is left as it is.
        if (TestPools* pools = TestPools::instance()) pools->push(*this);
    }
};

struct Marker : engine::Component {};

constexpr const char* kThing = "Test/Pool/Thing";

void registerThing() {
    engine::Resources::registerTemplate(kThing, [](engine::Transform* parent) -> engine::GameObject& {
        engine::GameObject& o = engine::GameObject::create("built", parent);
        o.addComponent<Thing>();
        o.addComponent<Marker>();
        return o;
    });
}

ObjectPool& create(int initCount, int maxCount, bool isUi = false, bool isAsync = false) {
    TestPools::instance()->createPool(kThing, initCount, maxCount, isUi, isAsync);
    return *TestPools::instance()->getPool("Thing");
}

// Counts free and lent copies but not sleeping spares: a pool with initial count 1 and bound 4
// gives 1 here although four were built.
int copies(const ObjectPool& pool) {
    return pool.getFreeCount() + pool.getPopCount();
}

class ObjectPoolTest : public testing::Test {
protected:
    void SetUp() override { registerThing(); }
    TestPools& pools() { return *TestPools::instance(); }

    engine::Engine engine;
    engine::FrameDriver driver{engine};
};

TEST(ObjectPoolBounds, BoundLimitsCopiesAndGrowthGoesByTwo) {
    struct Case {
        int initCount, maxCount, pops;
        std::vector<int> copiesAfterPop; // copies made after each pop
        int handedOut;
    };
    // Traced for {1, 4, 5}: the first pop takes the initial copy, the second finds none free and
    // adds two (3), the third takes the one left, the fourth may add just one more (4) and the
    // fifth gets nothing.
    const Case cases[] = {
        {5, 0, 3, {0, 0, 0}, 0},        // bound 0: nothing ever made
        {5, 3, 4, {3, 3, 3, 3}, 3},     // initial count above the bound
        {0, -1, 5, {2, 2, 4, 4, 6}, 5}, // no bound: two more whenever empty
        {1, 4, 5, {1, 3, 3, 4, 4}, 4},  // growth stops at the bound
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("init " + std::to_string(c.initCount) + " max " + std::to_string(c.maxCount));
        // A fresh engine per case, as the cases share one pool name and a second createPool() for
        // a name keeps the first pool.
        engine::Engine local;
        registerThing();
        ObjectPool& pool = create(c.initCount, c.maxCount);
        // A negative bound means none and must not enter the minimum: {0, -1} expects 0 where a
        // plain min would give -1.
        EXPECT_EQ(copies(pool), std::min(c.initCount, c.maxCount < 0 ? c.initCount : c.maxCount));
        int handedOut = 0;
        for (int i = 0; i < c.pops; ++i) {
            if (pool.pop<Thing>()) ++handedOut;
            EXPECT_EQ(copies(pool), c.copiesAfterPop[static_cast<size_t>(i)]) << "pop " << i;
        }
        EXPECT_EQ(handedOut, c.handedOut);
        EXPECT_EQ(pool.getPopCount(), c.handedOut);
    }
}

namespace {
struct Counted : Thing {
    static inline int builds = 0, awoken = 0;
    void awake() override { ++awoken; }
};
} // namespace

// A bounded pool builds what it may grow into at once, asleep; growing wakes those copies instead
// of building, and each woken copy is awake and handed out as a built one would be.
TEST_F(ObjectPoolTest, GrowingUpToTheBoundTakesTheSparesBuiltAtStart) {
    engine::Resources::registerTemplate(
        "Test/Pool/Counted", [](engine::Transform* parent) -> engine::GameObject& {
            ++Counted::builds;
            engine::GameObject& o = engine::GameObject::create("built", parent);
            o.addComponent<Counted>();
            return o;
        });
    // The counters are static and shared by all copies, so they start from zero here.
    Counted::builds = Counted::awoken = 0;
    pools().createPool("Test/Pool/Counted", 1, 4, false, false);
    ObjectPool& pool = *pools().getPool("Counted");
    EXPECT_EQ(Counted::builds, 4);
    EXPECT_EQ(pool.spareCount(), 3);
    EXPECT_EQ(Counted::awoken, 1); // the spares sleep
    std::vector<Counted*> out;
    for (int i = 0; i < 5; ++i)
        if (Counted* c = pool.pop<Counted>()) out.push_back(c);
    EXPECT_EQ(out.size(), 4u);
    EXPECT_EQ(Counted::builds, 4);
    EXPECT_EQ(pool.spareCount(), 0);
    EXPECT_EQ(Counted::awoken, 4);
    // Woken copies stand where built ones do: under the holder, handed out active.
    for (Counted* c : out) {
        EXPECT_TRUE(c->gameObject().activeInHierarchy());
        EXPECT_EQ(c->transform().parent(), &pool.transform());
    }
}

TEST_F(ObjectPoolTest, AnExhaustedPoolHandsOutAgainAfterAGiveBack) {
    ObjectPool& pool = create(5, 3);
    std::vector<Thing*> out;
    for (int i = 0; i < 3; ++i)
        out.push_back(pool.pop<Thing>());
    EXPECT_EQ(pool.pop<Thing>(), nullptr);
    EXPECT_TRUE(pool.isMaxCount());
    out[1]->Dispose();
    EXPECT_EQ(pool.pop<Thing>(), out[1]);
}

TEST_F(ObjectPoolTest, LastGivenBackFirstOutAndADoubleGiveBackCountsOnce) {
    ObjectPool& pool = create(0, -1);
    Thing* a = pool.pop<Thing>();
    Thing* b = pool.pop<Thing>();
    ASSERT_TRUE(a && b && a != b);
    EXPECT_EQ(a->poolName(), "Thing");
    EXPECT_NE(a->poolUuid(), b->poolUuid());
    a->Dispose();
    b->Dispose();
    // b goes back twice. A second entry would make the free count 3 and let two callers hold b at
    // once.
    b->Dispose();
    EXPECT_EQ(pool.getFreeCount(), 2);
    EXPECT_EQ(pool.getPopCount(), 0);
    EXPECT_EQ(pool.pop<Thing>(), b);
    EXPECT_EQ(pool.pop<Thing>(), a);
    EXPECT_EQ(pool.getFreeCount(), 0);
}

TEST_F(ObjectPoolTest, PopActivatesAndPushParksTheObjectUnderTheHolder) {
    ObjectPool& pool = create(1, -1);
    Thing* t = pool.pop<Thing>();
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->gameObject().activeSelf());
    EXPECT_EQ(t->gameObject().name(), "Thing");
    EXPECT_NE(pool.pop<Marker>(), nullptr); // the component type asked for
    engine::GameObject& elsewhere = engine::GameObject::create("elsewhere");
    // Changes parent, position and scale so that giving back has something to undo in each.
    t->transform().setParent(&elsewhere.transform());
    t->transform().setLocalPosition({3, 4, 5});
    t->transform().setLocalScale({2, 2, 2});
    t->Dispose();
    EXPECT_FALSE(t->gameObject().activeSelf());
    EXPECT_EQ(t->transform().parent(), &pool.transform());
    EXPECT_EQ(t->transform().localPosition(), engine::Vec3::zero());
    EXPECT_EQ(t->transform().localScale(), engine::Vec3::one());
    EXPECT_EQ(pool.gameObject().name(), kThing);
}

TEST_F(ObjectPoolTest, UiPoolsShowAndHideThroughTheGroupAlpha) {
    ObjectPool& pool = create(1, -1, true);
    Thing* t = pool.pop<Thing>();
    ASSERT_TRUE(t);
    // The template adds no CanvasGroup, so the one found here comes from the pool.
    auto* group = t->gameObject().getComponent<engine::CanvasGroup>();
    ASSERT_TRUE(group);
    EXPECT_EQ(group->alpha, 1);
    EXPECT_TRUE(group->interactable && group->blocksRaycasts);
    t->Dispose();
    EXPECT_EQ(group->alpha, 0);
    EXPECT_FALSE(group->interactable || group->blocksRaycasts);
}

TEST_F(ObjectPoolTest, PopDuringAnAsynchronousTemplateLoadReturnsNothing) {
    // The pool exists at once but stays empty until the load is done. A pop in between gives null
    // and must not start growing, hence zero copies.
    ObjectPool& pool = create(2, 10, false, true);
    EXPECT_TRUE(pool.isAsyncLoading());
    EXPECT_TRUE(pools().isAsyncLoading("Thing"));
    EXPECT_EQ(pool.pop<Thing>(), nullptr);
    EXPECT_EQ(copies(pool), 0);
    ASSERT_TRUE(driver.until([&] { return !pool.isAsyncLoading(); }, 10));
    EXPECT_EQ(copies(pool), 2);
    EXPECT_NE(pool.pop<Thing>(), nullptr);
}

TEST_F(ObjectPoolTest, AMissingTemplateLeavesAnEmptyPool) {
    pools().createPool("Test/Pool/Nowhere", 3, -1, false, false);
    // The pool is registered even though its template is not found, so callers get a pool that
    // yields nothing rather than no pool.
    ObjectPool* pool = pools().getPool("Nowhere");
    ASSERT_TRUE(pool);
    EXPECT_EQ(pool->pop<Thing>(), nullptr);
    EXPECT_EQ(pool->getFreeCount(), 0);
}

TEST_F(ObjectPoolTest, ManagerAnswersForUnknownNamesAndKeepsTheFirstOfADuplicate) {
    TestPools& m = pools();
    EXPECT_EQ(m.pop<Thing>("Unknown"), nullptr);
    // An unknown name reports the maximum as reached, which fits pop() giving nothing.
    EXPECT_TRUE(m.isMaxCount("Unknown"));
    EXPECT_FALSE(m.isAsyncLoading("Unknown"));
    EXPECT_FALSE(m.existPool("Unknown"));

    ObjectPool& first = create(1, -1);
    // Ends in "Thing" too, so it clashes with the first pool and its four copies are not made.
    m.createPool("Other/Folder/Thing", 4, -1, false, false);
    EXPECT_EQ(m.getPool("Thing"), &first);
    EXPECT_EQ(copies(first), 1);

    // An object of an unregistered pool stays where it is, active.
    engine::GameObject& stray = engine::GameObject::create("stray");
    Thing& t = stray.addComponent<Thing>();
    // Gives the object a pool name the manager does not know, so Dispose() finds no pool to park
    // it in.
    t.initializePool(1, "NotAPool");
    t.Dispose();
    EXPECT_TRUE(stray.activeSelf());
    EXPECT_EQ(stray.transform().parent(), nullptr);
}

TEST_F(ObjectPoolTest, DisposingTheManagerBringsEveryHandedOutObjectBack) {
    ObjectPool& pool = create(0, -1);
    std::vector<Thing*> out;
    for (int i = 0; i < 3; ++i)
        out.push_back(pool.pop<Thing>());
    EXPECT_EQ(pools().getPoolPopCount("Thing"), 3);
    EXPECT_EQ(pool.getPopsList().size(), 3u);
    pools().Dispose();
    EXPECT_EQ(pool.getPopCount(), 0);
    // Starting from 0, the first pop adds two copies and the third pop two more, so four are free
    // at the end though three were lent.
    EXPECT_EQ(pool.getFreeCount(), 4);
    for (Thing* t : out)
        EXPECT_FALSE(t->gameObject().activeSelf());
    EXPECT_TRUE(pools().existPool("Thing"));
}

TEST_F(ObjectPoolTest, CopiesDestroyedBehindThePoolsBackFreeTheirPlace) {
    ObjectPool& pool = create(0, 2);
    Thing* a = pool.pop<Thing>();
    ASSERT_TRUE(pool.pop<Thing>());
    EXPECT_EQ(pool.pop<Thing>(), nullptr);
    engine::GameObject::destroy(&a->gameObject());
    // The destroyed copy drops out of the lent count without being given back, which leaves room
    // for one new copy under the bound of 2.
    EXPECT_EQ(pool.getPopCount(), 1);
    EXPECT_NE(pool.pop<Thing>(), nullptr);
}

} // namespace
} // namespace varnik
