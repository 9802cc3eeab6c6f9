#pragma once

#include <utility>
#include <vector>

#include "engine/handle.h"
#include "game/world/map/field_controller.h"
#include "game/world/map/playable_field.h"

namespace tidalo {

class PlayableFieldRow;

// Streams the playable strip along the PlayableField table's nextId chain, starting from the
// selected fish's start field, and fills each field from one of its object layouts.
class PlayableFieldController : public FieldController {
public:
    // Loads every layout of the "PlayableFieldData" folder, keyed by its name.
    using FieldController::Dispose;

    void initialize() override;
    void reset() override;
    void createNextField() override;
    // Moves the newest field to local (0, 0, 0), then rebuilds.
    void recycle(engine::Vec3 recyclePos) override;
    using FieldController::recycle;

    PlayableField* createStartField();
    // Builds field `fieldId` as the start field, where its template puts it.
    PlayableField* createStartField(int fieldId);
    PlayableField* createField(int fieldId);
    // The chain continues from the newly selected fish's start field.
    void refreshStartFieldId();
    // Spawns an obstacle in the first live field with that id; none when there is no such field.
    ObstacleObject* loadObstacle(int fieldId, int obstacleId);
    void setActiveFields(bool active);

    void setPlayer(Player* player);
    Player* player() const;
    const FieldDataMap& fieldDatas() const { return m_fieldDatas; }

    // Parses one layout text; false when it is not a JSON array of placed objects.
    static bool parseLayout(std::string_view text, FieldDataMap::Layout& out, std::string& error);
    // The start field of the fish currently selected in the player database (0 when unknown).
    static int selectedStartFieldId();

protected:
    void Dispose(bool disposing) override;

private:
    const engine::Template* templateOf(const PlayableFieldRow& row);
    // Makes the chain's fields ahead of play.
    void prepareFields();

    FieldDataMap m_fieldDatas;
    std::vector<std::pair<int, const engine::Template*>> m_templates; // by row id
    engine::Ref<Player> m_player;
};

} // namespace tidalo
