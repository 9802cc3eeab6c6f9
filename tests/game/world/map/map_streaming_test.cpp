#include <map>

#include "game/data/economy/system_random.h"
#include "game/world/map/playable_field_controller.h"
#include "game/world/objects/field_object.h"
#include "tests/game/world/world_fixture.h"

using namespace tidalo;
using tidalo::test::WorldTest;

namespace {
PlayableField* fieldAt(PlayableFieldController& c, size_t i) {
    return dynamic_cast<PlayableField*>(c.activeFields().at(i).get());
}
} // namespace

TEST_F(WorldTest, SecondFieldAbutsTheStartFieldOnceTheCameraPassesItsCentre) {
    resetWith(1);
    ASSERT_EQ(playable->activeFields().size(), 1u);
    PlayableField* start = fieldAt(*playable, 0);
    EXPECT_EQ(start->fieldId(), 1);
    EXPECT_FALSE(start->fieldObjects().empty()) << "the start field carries its layout";

    moveCamera(-0.5f);
    EXPECT_EQ(playable->activeFields().size(), 1u);
    moveCamera(0.5f);
    ASSERT_EQ(playable->activeFields().size(), 2u);
    PlayableField* second = fieldAt(*playable, 1);
    EXPECT_EQ(second->fieldId(), 2);
    EXPECT_FLOAT_EQ(second->getLeftPos().x, start->getRightPos().x);
    EXPECT_FLOAT_EQ(second->cachedTransform().position().y, start->cachedTransform().position().y);
    // Its objects moved into place with it.
    for (auto& object : second->fieldObjects())
        EXPECT_TRUE(second->isIn(object->cachedTransform().position()));

    // The next rebuild leaves exactly the field the camera is in and the one after it.
    moveCamera(second->cachedTransform().position().x + 0.5f);
    ASSERT_EQ(playable->activeFields().size(), 2u);
    EXPECT_EQ(fieldAt(*playable, 0), second);
    EXPECT_EQ(fieldAt(*playable, 1)->fieldId(), 3);
}

TEST_F(WorldTest, NoRebuildWhileTheFishIsDeadThenOnTheFirstFrameBackInMove) {
    resetWith(1);
    fish->setState(ePlayerState::Die);
    moveCamera(500);
    EXPECT_EQ(playable->activeFields().size(), 1u);
    fish->setState(ePlayerState::Move);
    moveCamera(500);
    EXPECT_EQ(playable->activeFields().size(), 2u);
}

TEST_F(WorldTest, EveryFiftiethRebuildShiftsFishAndCameraByTheNewestFieldsX) {
    resetWith(1);
    const int before = map->fieldCreateCount();
    // Rebuild until the next one is the 50th since the last shift.
    for (int i = before; i < Map::kShiftEvery - 1; ++i)
        moveCamera(playable->getLastField()->cachedTransform().position().x + 0.5f, 2);
    ASSERT_EQ(map->fieldCreateCount(), Map::kShiftEvery - 1);

    Field* newest = playable->getLastField();
    const float nx = newest->cachedTransform().position().x;
    moveCamera(nx - 0.1f, 2); // just short of the rebuild
    rig->moveCameraInstantlyToPosition({nx + 0.5f, 2});
    driver.frame();
    const float fishX = fish->cachedTransform().position().x;
    std::vector<std::pair<engine::Ref<Field>, float>> blocks;
    for (auto& b : parallax->activeFields())
        blocks.emplace_back(b, b->cachedTransform().position().x);
    const engine::Vec3 camBefore = camera->transform().position();
    map->driveLateUpdate();

    EXPECT_EQ(map->fieldCreateCount(), 0);
    EXPECT_EQ(fieldAt(*playable, 0), newest);
    EXPECT_FLOAT_EQ(newest->cachedTransform().localPosition().x, 0);
    EXPECT_FLOAT_EQ(fish->cachedTransform().position().x, fishX - nx);
    EXPECT_NEAR(camera->transform().position().x, camBefore.x - nx, 1e-3);
    EXPECT_FLOAT_EQ(camera->transform().position().y, camBefore.y);
    // The blocks moved by this frame's camera motion (0.6 at a share of 0.5), not by the shift.
    for (auto& [b, x] : blocks)
        if (Field* f = b.get()) {
            EXPECT_NEAR(f->cachedTransform().position().x, x - 0.3f, 1e-3);
        }
    // And a frame without camera motion leaves them where they are.
    blocks.clear();
    for (auto& b : parallax->activeFields())
        blocks.emplace_back(b, b->cachedTransform().position().x);
    map->driveLateUpdate();
    for (auto& [b, x] : blocks)
        if (Field* f = b.get()) {
            EXPECT_NEAR(f->cachedTransform().position().x, x, 1e-3);
        }
}

TEST_F(WorldTest, LayoutsArePickedUniformlyEachTimeAFieldIsBuilt) {
    SystemRandom::setSeed(1234);
    // Field 13 lists three layouts; the first placed object tells them apart.
    std::map<float, int> seen;
    const int builds = 300;
    for (int i = 0; i < builds; ++i) {
        PlayableField* field = playable->createField(13);
        ASSERT_NE(field, nullptr);
        field->loadFieldObjects(playable->fieldDatas(), fish);
        ASSERT_FALSE(field->fieldObjects().empty());
        ++seen[field->fieldObjects().front()->cachedTransform().position().x];
        field->Dispose();
        driver.frame(); // destroyed fields are released at the end of the frame
    }
    ASSERT_EQ(seen.size(), 3u);
    for (auto& [x, count] : seen) {
        EXPECT_GT(count, builds / 3 - 40);
        EXPECT_LT(count, builds / 3 + 40);
    }
}

TEST_F(WorldTest, ParallaxBlocksRepeatTheirTemplatesInOrderAndFollowTheCamera) {
    map->reset();
    std::vector<int> order;
    for (auto& b : parallax->activeFields())
        order.push_back(static_cast<int>(b->bounds().height) - 1);
    for (int i = 0; i < 4; ++i) {
        parallax->recycle(parallax->transform().position());
        order.push_back(static_cast<int>(parallax->getLastField()->bounds().height) - 1);
    }
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 0, 1, 2}));

    // Blocks move against the camera by the strip's share per axis.
    const engine::Vec3 before = parallax->getLastField()->cachedTransform().position();
    moveCamera(-2, 4);
    const engine::Vec3 after = parallax->getLastField()->cachedTransform().position();
    EXPECT_NEAR(after.x - before.x, 2 * 0.5f, 1e-4);
    EXPECT_NEAR(after.y - before.y, -4 * 0.25f, 1e-4);
}

TEST_F(WorldTest, ChangingTheFishRewritesTheOldestFieldsId) {
    resetWith(1);
    // No user data: the selected fish is unknown, its start field 0.
    playable->refreshStartFieldId();
    EXPECT_EQ(fieldAt(*playable, 0)->fieldId(), PlayableFieldController::selectedStartFieldId());
}
