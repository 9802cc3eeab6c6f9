/*
 * Fills one field with pooled objects and hands them back later. loadFieldObjects goes from the
 * field id to a table row, from the row to a randomly picked layout name, and from that name to
 * the positions held in FieldDataMap; loadObstacle adds a single obstacle. Both append to
 * m_fieldObjects, which releaseContents disposes and empties. The field id has to be set before
 * either call, since it is passed on to the placed objects.
 */
#include "game/world/map/playable_field.h"

#include "core/console.h"
#include "game/data/economy/system_random.h"
#include "game/data/tables/game_table_manager.h"
#include "game/world/objects/field_object.h"
#include "game/world/objects/obstacle_object.h"
#include "game/world/pool/game_pool_manager.h"

namespace tidalo {

const FieldDataMap::Layout* FieldDataMap::find(std::string_view name) const {
    auto it = m_layouts.find(name);
    return it == m_layouts.end() ? nullptr : &it->second;
}

void PlayableField::loadFieldObjects(const FieldDataMap& dic, Player* player) {
    const PlayableFieldTable* table = GameTableManager::instance().playableFieldTable();
    const PlayableFieldRow* row = table ? table->getRow(m_fieldId) : nullptr;
    if (!row) {
        // The prefix keeps causes apart in one shared set: "row:7" and "none:7" are each logged
        // once.
        if (dic.reportOnce("row:" + std::to_string(m_fieldId)))
            varnik::Console::error("PlayableField: no PlayableField row {0}; the field stays empty",
                                   m_fieldId);
        return;
    }
    const auto& names = row->fieldDataNames();
    if (names.empty()) {
        if (dic.reportOnce("none:" + std::to_string(m_fieldId)))
            varnik::Console::error("PlayableField: row {0} lists no layouts; the field stays empty",
                                   m_fieldId);
        return;
    }
    // The result is used directly as an index, so it has to stay below names.size(); the check
    // above rules out an empty list.
    const std::string& name =
        names[static_cast<size_t>(SystemRandom::range(0, static_cast<int32_t>(names.size())))];
    const FieldDataMap::Layout* layout = dic.find(name);
    if (!layout) {
        // Unreadable layouts were logged when they were loaded.
        if (!dic.isInvalid(name) && dic.reportOnce("unknown:" + name))
            varnik::Console::error(
                "PlayableField: row {0} names the unknown layout {1}; the field stays empty", m_fieldId,
                name);
        return;
    }
    GamePoolManager* pools = GamePoolManager::instance();
    for (const FieldObjectData& data : *layout) {
        FieldObject* object = pools ? pools->pop<FieldObject>(data.prefabName) : nullptr;
        // A missing pool manager or a failed pop costs only this object; the rest of the layout is
        // still placed.
        if (!object) continue;
        object->initialize(m_fieldId, player);
        engine::Transform& t = object->cachedTransform();
        t.setRotation(engine::Quat::identity());
        // Set in world space before parenting, so data.pos fits only while the field has not yet
        // been moved into the strip.
        t.setPosition(data.pos);
        t.setParent(&cachedTransform(), true);
        m_fieldObjects.emplace_back(object);
    }
}

// The id only selects the prefab here; the object looks up its own row by its m_obstacleId in
// initialize.
ObstacleObject* PlayableField::loadObstacle(int obstacleId, Player* player) {
    const ObstacleTable* table = GameTableManager::instance().obstacleTable();
    const ObstacleRow* row = table ? table->getRow(obstacleId) : nullptr;
    if (!row) return nullptr;
    GamePoolManager* pools = GamePoolManager::instance();
    ObstacleObject* obstacle = pools ? pools->pop<ObstacleObject>(row->prefabName()) : nullptr;
    if (!obstacle) return nullptr;
    obstacle->initialize(m_fieldId, player);
    obstacle->cachedTransform().setParent(&cachedTransform(), true);
    m_fieldObjects.emplace_back(obstacle);
    return obstacle;
}

void PlayableField::releaseContents() {
    for (auto& ref : m_fieldObjects)
        if (FieldObject* object = ref.get()) object->Dispose();
    m_fieldObjects.clear();
}

void PlayableField::Dispose(bool disposing) {
    if (disposing) releaseContents();
    Field::Dispose(disposing);
}

} // namespace tidalo
