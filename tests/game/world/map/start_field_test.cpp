#include <gtest/gtest.h>

#include "content/scenes.h"
#include "engine/backends/headless/headless_backend.h"
#include "engine/resources.h"
#include "game/data/database/user_database_manager.h"
#include "game/data/records/user_player_db.h"
#include "game/data/tables/game_table_manager.h"
#include "game/flow/msg/game_msg_manager.h"
#include "game/flow/msg/game_msgs.h"
#include "game/flow/run/run_game.h"
#include "game/flow/scene_names.h"
#include "game/world/map/map.h"
#include "game/world/map/playable_field.h"
#include "game/world/map/playable_field_controller.h"

using namespace tidalo;

// Equipping another fish in the lobby moves the run's start onto that fish's start field.
TEST(StartFieldTest, RefreshAfterEquippingTakesTheNewFishsStartField) {
    engine::Engine engine;
    engine::FrameDriver driver(engine);
    engine::Resources::setRoot(TIDALO_RESOURCES_DIR);
    content::registerAll(engine);
    engine.loadScene(eScene::Start);
    ASSERT_TRUE(driver.until([] { return currentRunGame() != nullptr; }, 1200));
    GameMsgManager::instance()->addMsg(MsgSetRunGameState(RunGameStateMachine::eState::Lobby, {}));
    driver.frames(2);

    auto* players = DBHelper::getDB<UserPlayerDB>(eDB::Player);
    ASSERT_NE(players, nullptr);
    // A fish that starts elsewhere than the starter fish.
    const PlayerTable* fishTable = GameTableManager::instance().playerTable();
    const int32_t starterField = fishTable->getRow(1)->startFieldLinkId();
    const PlayerRow* second = nullptr;
    for (const PlayerRow& row : fishTable->rows())
        if (row.startFieldLinkId() != starterField) {
            second = &row;
            break;
        }
    if (!second) GTEST_SKIP() << "every fish of the shipped tables starts in field " << starterField;
    players->acquire(second->id());
    players->equip(second->id());
    GameMsgManager::instance()->addMsg(MsgRefreshStartFieldId());

    const auto& fields = currentRunGame()->map()->playableFieldController()->activeFields();
    ASSERT_FALSE(fields.empty());
    auto* oldest = dynamic_cast<PlayableField*>(fields.front().get());
    ASSERT_NE(oldest, nullptr);
    EXPECT_EQ(oldest->fieldId(), second->startFieldLinkId());
}
