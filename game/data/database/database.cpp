#include "game/data/database/database.h"

namespace tidalo {

void Database::save() {
    if (m_isInitialized && m_saveCallback) m_saveCallback(m_dbName);
}

void Database::initialize(std::string dbName, SaveHandler saveCallback) {
    m_dbName = std::move(dbName);
    m_saveCallback = std::move(saveCallback);
    m_isInitialized = static_cast<bool>(m_saveCallback);
}

RecordJson Database::toJson() const {
    RecordJson json = RecordJson::object();
    writeJson(json);
    // Read-only on the way back in; written for the file's sake.
    json["isInitialized"] = true;
    return json;
}

} // namespace tidalo
