#include <algorithm>
#include <vector>

#include "game/world/map/playable_field_controller.h"
#include "game/world/objects/field_object.h"
#include "tests/game/world/world_fixture.h"

using namespace tidalo;
using tidalo::test::WorldTest;

namespace {
std::vector<Field*> fieldsBelow(const FieldController& c) {
    std::vector<Field*> all;
    c.gameObject().getComponentsInChildren<Field>(all, true);
    return all;
}
} // namespace

TEST_F(WorldTest, RebuildsReuseTheFieldsTheyLetGoAndPutThemBackAsNew) {
    resetWith(1);
    // The chain's fields were made ahead of play.
    const std::vector<Field*> made = fieldsBelow(*playable);
    ASSERT_GE(made.size(), 2u);
    EXPECT_EQ(playable->freeFieldCount() + playable->activeFields().size(), made.size());

    std::vector<Field*> seen;
    for (int i = 0; i < 40; ++i) {
        Field* newest = playable->getLastField();
        moveCamera(newest->cachedTransform().position().x + 0.5f, 2);
        ASSERT_EQ(playable->activeFields().size(), 2u);
        auto* next = dynamic_cast<PlayableField*>(playable->getLastField());
        ASSERT_NE(next, nullptr);
        seen.push_back(next);
        // A reused field stands and looks as a fresh copy would, right after the one before.
        EXPECT_TRUE(next->gameObject().activeSelf());
        EXPECT_EQ(next->cachedTransform().localRotation(), engine::Quat::identity());
        EXPECT_EQ(next->cachedTransform().localScale(), engine::Vec3::one());
        EXPECT_FLOAT_EQ(next->getLeftPos().x, newest->getRightPos().x);
        EXPECT_EQ(next->cachedTransform().parent()->childCount() - 1, next->cachedTransform().siblingIndex());
        // It holds only the objects of the layout it was given now, all inside it.
        for (auto& object : next->fieldObjects()) {
            ASSERT_TRUE(object);
            EXPECT_EQ(object->cachedTransform().parent(), &next->cachedTransform());
            EXPECT_TRUE(next->isIn(object->cachedTransform().position()));
        }
    }
    // Forty rebuilds made no field: every one came from those made ahead.
    std::vector<Field*> now = fieldsBelow(*playable);
    std::vector<Field*> before = made;
    std::sort(now.begin(), now.end());
    std::sort(before.begin(), before.end());
    EXPECT_EQ(now, before);
    for (Field* f : seen)
        EXPECT_NE(std::find(made.begin(), made.end(), f), made.end());
    // The fields waiting for reuse are put away and hold nothing.
    for (const auto& ref : playable->freeFields()) {
        auto* waiting = dynamic_cast<PlayableField*>(ref.get());
        ASSERT_NE(waiting, nullptr);
        EXPECT_FALSE(waiting->gameObject().activeSelf());
        EXPECT_TRUE(waiting->fieldObjects().empty());
    }
}

TEST_F(WorldTest, DisposingTheControllerDestroysTheFieldsItKeptForReuse) {
    resetWith(1);
    ASSERT_GT(playable->freeFieldCount(), 0u);
    std::vector<engine::Ref<Field>> all;
    for (Field* f : fieldsBelow(*playable))
        all.emplace_back(f);
    playable->Dispose();
    EXPECT_EQ(playable->freeFieldCount(), 0u);
    for (const auto& ref : all)
        EXPECT_FALSE(ref) << "every field went with the controller";
}
