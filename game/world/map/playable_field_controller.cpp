/*
 * Loads the object layouts, then builds fields along the nextId chain of the table. Each new field
 * passes through createField, which resolves the template and sets the id, then loadFieldObjects,
 * then appendField; fields after the first are also attached to the newest one in between. The id
 * stored in the newest field is what decides which row comes next. initialize has to run before
 * any field is created, because it fills the layouts that the fields pick from.
 */
#include "game/world/map/playable_field_controller.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "core/console.h"
#include "engine/resources.h"
#include "game/data/database/user_database_manager.h"
#include "game/data/records/user_player_db.h"
#include "game/data/tables/game_table_manager.h"
#include "game/player/player.h"
#include "game/world/objects/obstacle_object.h"

namespace tidalo {

namespace {
engine::Vec3 readVec3(const nlohmann::json& j) {
    auto num = [&](const char* key) {
        // Indexing a const JSON object with a missing key is undefined, so contains has to come
        // first. The exception is turned into an error text by parseLayout.
        if (!j.contains(key) || !j[key].is_number())
            throw std::runtime_error(std::string("pos.") + key + " is not a number");
        return j[key].get<float>();
    };
    // Braces evaluate left to right, so when several coordinates are bad the error names the first
    // one.
    return {num("x"), num("y"), num("z")};
}

const PlayableFieldRow* fieldRow(int fieldId) {
    const PlayableFieldTable* table = GameTableManager::instance().playableFieldTable();
    return table ? table->getRow(fieldId) : nullptr;
}
} // namespace

// Gives all or nothing: one bad record throws, and the catch empties out again, so no half-read
// layout is ever used. An empty array is valid and yields a layout without objects. The error text
// is written only on failure.
bool PlayableFieldController::parseLayout(std::string_view text, FieldDataMap::Layout& out,
                                          std::string& error) {
    out.clear();
    try {
        const nlohmann::json doc = nlohmann::json::parse(text);
        if (!doc.is_array()) {
            error = "expected a JSON array";
            return false;
        }
        out.reserve(doc.size());
        for (const nlohmann::json& record : doc) {
            // Each contains test guards the lookup after it, and the order of the || terms matters
            // for that reason.
            if (!record.is_object() || !record.contains("prefabName") || !record["prefabName"].is_string() ||
                !record.contains("pos") || !record["pos"].is_object())
                throw std::runtime_error("every record needs \"prefabName\" and \"pos\"");
            out.push_back({record["prefabName"].get<std::string>(), readVec3(record["pos"])});
        }
        return true;
    } catch (const std::exception& e) {
        error = e.what();
        out.clear();
        return false;
    }
}

// Linear search in m_templates by row id, loading on a miss. The returned pointer is null when the
// template cannot be loaded.
const engine::Template* PlayableFieldController::templateOf(const PlayableFieldRow& row) {
    // Rows are few; the path is built once per row, not once per field.
    for (const auto& [id, found] : m_templates)
        if (id == row.id()) return found;
    const engine::Template* found =
        engine::Resources::loadTemplate(PlayableFieldRow::getFieldFullPath(row.fieldName()));
    // Only successful loads are remembered, so a failed one is tried again on the next call.
    if (found) m_templates.emplace_back(row.id(), found);
    return found;
}

void PlayableFieldController::initialize() {
    m_fieldDatas.clear();
    m_templates.clear();
    const std::string folder(PlayableFieldRow::FieldDataPath);
    for (const std::string& path : engine::Resources::listFolder(folder)) {
        // Keeps what follows the last slash: "a/b" becomes "b". Without a slash, npos + 1 wraps to
        // 0 and the whole path is the name. Rows must list layouts by this name.
        const std::string name(path.substr(path.find_last_of('/') + 1));
        const std::optional<std::string> text = engine::Resources::loadText(path);
        FieldDataMap::Layout layout;
        std::string error;
        if (!text || !parseLayout(*text, layout, error)) {
            // Fields that pick it stay empty; they do not log it again.
            varnik::Console::error(
                "PlayableFieldController: layout {0} is not readable ({1}); fields using it stay empty", name,
                text ? error : std::string("no text"));
            m_fieldDatas.addInvalid(name);
            continue;
        }
        m_fieldDatas.add(name, std::move(layout));
    }
    // Has to come last, because it reads the layout sizes loaded above.
    prepareFields();
}

void PlayableFieldController::prepareFields() {
    const PlayableFieldTable* table = GameTableManager::instance().playableFieldTable();
    if (!table) return;
    // Every field of the chain is made once ahead of play, twice when a row links to a row of the
    // same template (both are live at once), so streaming never copies a template.
    for (const PlayableFieldRow& row : table->rows()) {
        const engine::Template* own = templateOf(row);
        if (!own) continue;
        const PlayableFieldRow* next = table->getRow(row.nextId());
        // A row whose nextId leads back to itself asks for 2 fields; a row whose nextId finds no
        // row asks for 1.
        FieldController::prepareFields(own, next && templateOf(*next) == own ? 2 : 1);
    }
    // Each waiting field gets room for the largest layout of any row, and a few obstacles spawned
    // while it is live.
    size_t largest = 0;
    // Names without a readable layout are skipped and do not affect the maximum.
    for (const PlayableFieldRow& row : table->rows())
        for (const std::string& name : row.fieldDataNames())
            if (const FieldDataMap::Layout* layout = m_fieldDatas.find(name))
                largest = std::max(largest, layout->size());
    // With a largest layout of 30 objects, each waiting field gets room for 38. More objects still
    // fit, but the vector then has to reallocate.
    for (const auto& ref : freeFields())
        if (auto* playable = dynamic_cast<PlayableField*>(ref.get()))
            playable->reserveFieldObjects(largest + 8);
}

void PlayableFieldController::reset() {
    clearFields();
    createStartField();
}

// Goes from the player database to the current player's row and its start field. Returns 0 if the
// database, the table or the row is missing, and createField then looks up row 0 like any other
// id.
int PlayableFieldController::selectedStartFieldId() {
    const UserPlayerDB* db = DBHelper::getDB<UserPlayerDB>(eDB::Player);
    const PlayerTable* players = GameTableManager::instance().playerTable();
    const PlayerRow* row = db && players ? players->getRow(db->curPlayerId()) : nullptr;
    return row ? row->startFieldLinkId() : 0;
}

PlayableField* PlayableFieldController::createStartField() {
    return createStartField(selectedStartFieldId());
}

PlayableField* PlayableFieldController::createStartField(int startId) {
    PlayableField* field = createField(startId);
    if (!field) {
        varnik::Console::error("PlayableFieldController: no start field {0}", startId);
        return nullptr;
    }
    // Unlike later fields, this one is not attached to another and stays where its template puts
    // it.
    field->loadFieldObjects(m_fieldDatas, player());
    appendField(*field);
    return field;
}

// Returns a field that has its id but no objects and is not yet in the strip; the caller does
// both. Returns null without logging when the row is unknown.
PlayableField* PlayableFieldController::createField(int fieldId) {
    const PlayableFieldRow* row = fieldRow(fieldId);
    if (!row) return nullptr;
    const engine::Template* fieldTemplate = templateOf(*row);
    Field* made = FieldController::createField(fieldTemplate);
    auto* field = dynamic_cast<PlayableField*>(made);
    if (!field) {
        // A field of another type is disposed here, because no caller gets to see it.
        if (made) made->Dispose();
        if (m_fieldDatas.reportOnce("template:" + row->fieldName()))
            varnik::Console::error("PlayableFieldController: no playable field template {0}",
                                   row->fieldName());
        return nullptr;
    }
    // loadFieldObjects and createNextField both find their row through this id.
    field->setFieldId(row->id());
    return field;
}

// Does nothing when there is no newest field, its row is gone or nextId leads nowhere, so the
// strip simply stops growing.
void PlayableFieldController::createNextField() {
    auto* newest = dynamic_cast<PlayableField*>(getLastField());
    if (!newest) return;
    const PlayableFieldRow* row = fieldRow(newest->fieldId());
    PlayableField* next = row ? createField(row->nextId()) : nullptr;
    if (!next) return;
    // Objects are placed while the field still stands where its template puts it.
    next->loadFieldObjects(m_fieldDatas, player());
    // Comes after the load, so the objects, by now children of the field, move along with it.
    attachFieldToLast(*next);
    appendField(*next);
}

void PlayableFieldController::recycle(engine::Vec3 /*recyclePos*/) {
    // The position argument is ignored: the newest field goes to the local origin before the base
    // class rebuilds.
    if (Field* newest = getLastField()) newest->cachedTransform().setLocalPosition(engine::Vec3::zero());
    FieldController::recycle();
}

void PlayableFieldController::refreshStartFieldId() {
    if (m_activeFields.empty()) return;
    // Only the id changes; the field keeps its template and objects. createNextField follows the
    // new id when this field is also the newest.
    if (auto* oldest = dynamic_cast<PlayableField*>(m_activeFields.front().get()))
        oldest->setFieldId(selectedStartFieldId());
}

ObstacleObject* PlayableFieldController::loadObstacle(int fieldId, int obstacleId) {
    for (auto& ref : m_activeFields) {
        auto* field = dynamic_cast<PlayableField*>(ref.get());
        // The search ends at the first matching field, even if that field cannot spawn the
        // obstacle and returns null.
        if (field && field->fieldId() == fieldId) return field->loadObstacle(obstacleId, player());
    }
    return nullptr;
}

void PlayableFieldController::setActiveFields(bool active) {
    for (auto& ref : m_activeFields)
        if (Field* field = ref.get()) field->gameObject().setActive(active);
}

void PlayableFieldController::setPlayer(Player* player) {
    m_player = player;
}

Player* PlayableFieldController::player() const {
    return m_player.get();
}

void PlayableFieldController::Dispose(bool disposing) {
    if (disposing) {
        clearFields();
        m_fieldDatas.clear();
        m_templates.clear();
    }
    FieldController::Dispose(disposing);
}

} // namespace tidalo
