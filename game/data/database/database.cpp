/*
 * Arms a record with its name and save handler, and renders it as one JSON object. toJson parses
 * the text writeText made, so the two forms can't differ.
 */
#include "game/data/database/database.h"

#include "game/data/database/record_json.h"

namespace tidalo {

void Database::save() {
    // Before initialize() arms the record, a save asked for while defaults are being filled goes
    // nowhere.
    if (m_isInitialized && m_saveCallback) m_saveCallback(m_dbName);
}

void Database::initialize(std::string dbName, SaveHandler saveCallback) {
    m_dbName = std::move(dbName);
    m_saveCallback = std::move(saveCallback);
    m_isInitialized = static_cast<bool>(m_saveCallback);
}

bool Database::writeText(std::string& out) const {
    out.clear();
    engine::JsonWriter json(out);
    json.beginObject();
    writeJson(json);
    // Read-only on the way back in; written for the file's sake.
    json.key("isInitialized");
    json.value(true);
    json.endObject();
    return json.ok();
}

RecordJson Database::toJson() const {
    std::string text;
    if (!writeText(text)) throw RecordShapeError("the record holds text that is not UTF-8");
    return RecordJson::parse(text);
}

} // namespace tidalo
