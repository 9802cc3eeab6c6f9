/*
 * Checks how a resource manager caches by path what it loads, through direct reads, background
 * loads, instantiation and sprite lookup. A fixture gives each test a fresh engine and one
 * registered box template, and the tests reach the shared manager through its instance. Background
 * loads stay pending until the frame driver has run some frames, so those tests make their
 * requests first, step frames and then read what the callbacks received.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/services/resource/resource_manager.h"
#include "engine/backends/headless/headless_backend.h"
#include "engine/resources.h"

namespace varnik {
namespace {

// The manager is a template over its own subclass; this empty one gives instance() a concrete type
// to return.
class TestResources : public ResourceManager<TestResources> {};

struct Part : engine::Component {};

class ResourceManagerTest : public testing::Test {
protected:
    void SetUp() override {
        engine::Resources::registerTemplate(
            "Test/Res/Box", [](engine::Transform* parent) -> engine::GameObject& {
                // Named unlike the last path segment, so a copy called "Box" can have got that
                // name only from instantiate().
                engine::GameObject& o = engine::GameObject::create("built", parent);
                o.addComponent<Part>();
                return o;
            });
    }
    TestResources& res() { return *TestResources::instance(); }

    // Has to come before the driver, which is built from a reference to it.
    engine::Engine engine;
    engine::FrameDriver driver{engine};
};

TEST_F(ResourceManagerTest, LoadsEachPathOnceAndCachesNothingForAMissingOne) {
    const engine::Template* first = res().getResource<engine::Template>("Test/Res/Box");
    ASSERT_TRUE(first);
    EXPECT_EQ(res().getResource<engine::Template>("Test/Res/Box"), first);
    // The cached entry is a template; asked for as another kind it gives none.
    EXPECT_EQ(res().getResource<std::string>("Test/Res/Box"), nullptr);

    EXPECT_EQ(res().getResource<engine::Template>("Test/Res/Missing"), nullptr);
    EXPECT_FALSE(res().isCached("Test/Res/Missing"));

    res().Dispose();
    EXPECT_FALSE(res().isCached("Test/Res/Box"));
}

TEST_F(ResourceManagerTest, InstantiateNamesTheCopyAfterTheTemplateUnderItsParent) {
    engine::GameObject& parent = engine::GameObject::create("parent");
    Part* part = res().instantiate<Part>("Test/Res/Box", &parent.transform());
    ASSERT_TRUE(part);
    EXPECT_EQ(part->gameObject().name(), "Box");
    EXPECT_EQ(part->transform().parent(), &parent.transform());
    EXPECT_EQ(res().instantiate<Part>("Test/Res/Missing", nullptr), nullptr);
}

TEST_F(ResourceManagerTest, PendingLoadsAnswerOnlyTheFirstRequest) {
    std::vector<const engine::Template*> first, second;
    res().loadResourceAsync<engine::Template>("Test/Res/Box",
                                              [&](const engine::Template* t) { first.push_back(t); });
    res().loadResourceAsync<engine::Template>("Test/Res/Box",
                                              [&](const engine::Template* t) { second.push_back(t); });
    EXPECT_TRUE(res().isPending("Test/Res/Box"));
    EXPECT_EQ(res().getResource<engine::Template>("Test/Res/Box"), nullptr); // sync read meanwhile
    driver.frames(3);
    // The second request arrived while the path was pending, so its callback is dropped, not
    // queued.
    ASSERT_EQ(first.size(), 1u);
    EXPECT_NE(first[0], nullptr);
    EXPECT_TRUE(second.empty());
    EXPECT_EQ(res().getResource<engine::Template>("Test/Res/Box"), first[0]);

    // Once loaded, a request is answered at once.
    res().getResourceAsync<engine::Template>("Test/Res/Box",
                                             [&](const engine::Template* t) { second.push_back(t); });
    // No frame has run since the request, so the callback was made inside the call.
    EXPECT_EQ(second, first);
}

TEST_F(ResourceManagerTest, AFailedBackgroundLoadLeavesNoEntryAndCallsNoOne) {
    int calls = 0;
    res().loadResourceAsync<engine::Template>("Test/Res/Missing", [&](const engine::Template*) { ++calls; });
    driver.frames(3);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(res().isCached("Test/Res/Missing"));
}

TEST_F(ResourceManagerTest, AtlasSpritesComeFirstAndTheEarlierAtlasWins) {
    res().setSpriteAtlas({SpriteCatalog("A", {{"Coin", "atlasA"}}),
                          SpriteCatalog("B", {{"Coin", "atlasB"}, {"Gem", "atlasB"}})});
    // The path matches by its last segment, Coin, which both atlases hold; A is listed first and
    // answers.
    const Sprite* coin = res().getSprite("UI/Icons/Coin");
    ASSERT_TRUE(coin);
    EXPECT_EQ(coin->path, "atlasA");
    ASSERT_TRUE(res().getSprite("Gem"));
    EXPECT_EQ(res().getSprite("Gem")->path, "atlasB");
    EXPECT_FALSE(res().isCached("UI/Icons/Coin")); // the store was not asked
    EXPECT_EQ(res().getSprite("UI/Icons/NoSuchSprite"), nullptr);
}

} // namespace
} // namespace varnik
