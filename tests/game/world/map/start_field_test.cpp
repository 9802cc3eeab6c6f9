/*
 * Runs the game headless and checks that the first active playable field follows the equipped
 * fish. The player table is patched before the start scene loads, the run is put into its lobby
 * state, then the second fish is acquired and equipped and a refresh message is sent. The table
 * manager is shared by the whole process, so it is reset on both sides of the test.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "content/scenes.h"
#include "core/data/aes.h"
#include "engine/backends/headless/headless_backend.h"
#include "engine/resources.h"
#include "game/data/database/user_database_manager.h"
#include "game/data/records/user_player_db.h"
#include "game/data/tables/game_table_manager.h"
#include "game/flow/msg/game_msg_manager.h"
#include "game/flow/msg/game_msgs.h"
#include "game/flow/run/run_game.h"
#include "game/flow/scene_names.h"
#include "game/flow/settings.h"
#include "game/world/map/map.h"
#include "game/world/map/playable_field.h"
#include "game/world/map/playable_field_controller.h"

using namespace tidalo;

namespace {

constexpr int32_t kFixtureFish = 2;
constexpr int32_t kFixtureStartField = 3;

// The shipped tables, except that the second fish starts in a field of its own: the start field
// is the fish's, whatever the shipped fish happen to share.
void loadTablesWithAFishOfItsOwnStartField() {
    GameTableManager::resetInstance();
    const AESSettings::Crypto& crypto = AESSettings::get().table();
    GameTableManager::instance().loadAllFromTexts([&](std::string_view path) -> std::optional<std::string> {
        std::optional<std::string> text = engine::Resources::loadText(path);
        // Other tables, and a text that could not be loaded, pass through unchanged.
        if (path != "Table/PlayerTable" || !text) return text;
        nlohmann::json rows = nlohmann::json::parse(varnik::AES::decode(*text, crypto.iv, crypto.key));
        for (auto& row : rows)
            if (row["id"] == kFixtureFish) row["startFieldLinkId"] = kFixtureStartField;
        // The loader is handed the same encrypted form as the text it replaces, so the edited rows
        // are encoded again with the iv and key that decoded them.
        return varnik::AES::encode(rows.dump(), crypto.iv, crypto.key);
    });
}

} // namespace

// Equipping another fish in the lobby moves the run's start onto that fish's start field.
TEST(StartFieldTest, RefreshAfterEquippingTakesTheNewFishsStartField) {
    engine::Engine engine;
    engine::FrameDriver driver(engine);
    // The root comes before the tables, because the loader above reads them through Resources.
    engine::Resources::setRoot(TIDALO_RESOURCES_DIR);
    loadTablesWithAFishOfItsOwnStartField();
    const PlayerTable* fishTable = GameTableManager::instance().playerTable();
    ASSERT_NE(fishTable, nullptr);
    ASSERT_NE(fishTable->getRow(1), nullptr);
    ASSERT_NE(fishTable->getRow(kFixtureFish), nullptr);
    // If fish 1 also started in field 3, the last check would hold without any refresh.
    ASSERT_NE(fishTable->getRow(1)->startFieldLinkId(), kFixtureStartField)
        << "the fixture fish starts elsewhere";
    ASSERT_EQ(fishTable->getRow(kFixtureFish)->startFieldLinkId(), kFixtureStartField);

    content::registerAll(engine);
    engine.loadScene(eScene::Start);
    ASSERT_TRUE(driver.until([] { return currentRunGame() != nullptr; }, 1200));
    GameMsgManager::instance()->addMsg(MsgSetRunGameState(RunGameStateMachine::eState::Lobby, {}));
    driver.frames(2);
    auto* controller = currentRunGame()->map()->playableFieldController();
    // Reads the list afresh on each call; 0 means no field is active or the front one is not a
    // PlayableField.
    auto oldestField = [&]() -> int {
        const auto& fields = controller->activeFields();
        auto* oldest = fields.empty() ? nullptr : dynamic_cast<PlayableField*>(fields.front().get());
        return oldest ? oldest->fieldId() : 0;
    };
    EXPECT_EQ(oldestField(), fishTable->getRow(1)->startFieldLinkId()) << "the starter fish's field";

    auto* players = DBHelper::getDB<UserPlayerDB>(eDB::Player);
    ASSERT_NE(players, nullptr);
    players->acquire(kFixtureFish);
    players->equip(kFixtureFish);
    GameMsgManager::instance()->addMsg(MsgRefreshStartFieldId());
    // No frame runs after the message, so the refresh has to take effect within addMsg.
    EXPECT_EQ(oldestField(), kFixtureStartField);
    GameTableManager::resetInstance();
}
