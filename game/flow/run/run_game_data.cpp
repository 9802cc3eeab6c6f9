/*
 * Default lookups behind RunGameData's two function members: one copies the achievement track
 * table, the other goes from the player record through the current fish to its ability row. Absent
 * data yields an empty vector or no value, not an error.
 */
#include "game/flow/run/run_game_data.h"

#include "game/data/database/user_database_manager.h"
#include "game/data/records/user_player_db.h"
#include "game/data/tables/game_table_manager.h"

namespace tidalo {

void RunGameData::tableAchieveTracks(std::vector<AchieveTrack>& rows) {
    // Cleared ahead of the table check, so without a table the caller gets no rows left from an
    // earlier call.
    rows.clear();
    const AchieveTrackTable* table = GameTableManager::instance().achieveTrackTable();
    if (!table) return;
    table->forEach([&](int32_t id, const AchieveTrackRow& row) { rows.push_back({id, row.achieveType()}); });
}

std::optional<RunGameData::Ability> RunGameData::recordEquippedAbility() {
    const auto* player = DBHelper::getDB<UserPlayerDB>(eDB::Player);
    if (!player) return std::nullopt;
    const PlayerAbilityRow* row =
        GameTableManager::instance().getAbilityRow(player->getAbilityId(player->curPlayerId()));
    if (!row) return std::nullopt;
    return Ability{static_cast<int>(row->abilityType()), row->abilityValue()};
}

} // namespace tidalo
