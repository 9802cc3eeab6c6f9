/*
 * Moves the records of a UserDatabaseManager in and out of the two blobs, taking the key and IV
 * for the cloud one from AESSettings. Applying a cloud blob swaps whole record objects, while
 * applying a restore blob hands entries to the existing records. In both cases the blob is parsed
 * completely before the manager is touched, and saving all databases comes last.
 */
#include "game/data/cloud/user_database_cloud.h"

#include <typeinfo>

#include "core/console.h"
#include "game/data/cloud/cloud_data.h"
#include "game/data/database/user_database_manager.h"
#include "game/data/social/game_social_manager.h"
#include "game/flow/settings.h"

namespace tidalo {

using varnik::Console;

std::vector<uint8_t> UserDatabaseCloud::getCloudData(const UserDatabaseManager& manager) {
    // These pointers are borrowed: the manager keeps ownership, so no record may be replaced until
    // encode() returns.
    std::vector<std::pair<std::string, const Database*>> databases;
    for (const auto& entry : manager.databases())
        databases.emplace_back(entry.name, entry.database.get());
    const auto& crypt = AESSettings::get().db();
    std::string error;
    std::vector<uint8_t> bytes = CloudData::encode(databases, crypt.iv, crypt.key, error);
    if (bytes.empty()) Console::error("Cloud data not built: " + error);
    return bytes;
}

bool UserDatabaseCloud::setCloudData(UserDatabaseManager& manager, const std::vector<uint8_t>& bytes) {
    const auto& crypt = AESSettings::get().db();
    std::string error;
    std::optional<CloudData> data = CloudData::decode(bytes, crypt.iv, crypt.key, error);
    if (!data) {
        Console::error("Cloud data not applied: " + error);
        return false;
    }
    // Checked whole before anything is replaced: each record must take the place of one of the
    // same class, or the game would look it up under that name and find none.
    for (const auto& [name, database] : data->databases) {
        const Database* current = manager.getDB<Database>(name);
        if (!current) {
            Console::error("Cloud data not applied: unknown database \"" + name + "\"");
            return false;
        }
        const Database& incoming = *database;
        // Both operands refer to a polymorphic base, so the runtime classes are compared: a
        // UserInfoDB entry under the name of a UserItemDB is refused although both are Database
        // objects.
        if (typeid(*current) != typeid(incoming)) {
            Console::error("Cloud data not applied: database \"" + name + "\" has the wrong type");
            return false;
        }
    }
    // setDB destroys the old record, so pointers fetched earlier through getDB are invalid
    // afterwards. Databases the blob does not name keep their records.
    for (auto& [name, database] : data->databases)
        manager.setDB(name, std::move(database));
    manager.saveAllDB();
    return true;
}

std::vector<uint8_t> UserDatabaseCloud::getRestoreData(const UserDatabaseManager& manager,
                                                       const std::vector<uint8_t>& stored) {
    RestoreData data;
    if (!stored.empty()) {
        std::string error;
        if (auto parsed = RestoreData::fromBytes(stored, error))
            data = std::move(*parsed);
        else
            Console::warning("Stored restore data ignored: " + error);
    }
    // Entries from `stored` whose database is not registered are not visited and stay in the
    // result.
    for (const auto& entry : manager.databases()) {
        if (entry.name.empty()) continue;
        auto* record = dynamic_cast<UserDatabase*>(entry.database.get());
        if (!record) continue;
        std::shared_ptr<RestoreDataBaseData> value;
        // `value` shares the stored object, so the hook may edit it in place or replace it; for a
        // new name it starts as null. If it stays null, the name still gets an entry, written as
        // null.
        if (auto* found = data.find(entry.name)) value = *found;
        record->modifyRestoreData(value);
        data.set(entry.name, std::move(value));
    }
    if (data.restoreDataBaseDatas.empty()) return {};
    return data.toBytes();
}

std::vector<uint8_t> UserDatabaseCloud::getRestoreData(const UserDatabaseManager& manager) {
    std::vector<uint8_t> stored;
    // Without a social manager the merge starts from nothing.
    if (GameSocialManager* social = GameSocialManager::instance()) stored = social->loadRestoreData();
    return getRestoreData(manager, stored);
}

bool UserDatabaseCloud::setRestoreData(UserDatabaseManager& manager, const std::vector<uint8_t>& bytes) {
    std::string error;
    std::optional<RestoreData> data = RestoreData::fromBytes(bytes, error);
    if (!data) {
        Console::error("Restore data not applied: " + error);
        return false;
    }
    for (const auto& [name, entry] : data->restoreDataBaseDatas) {
        if (!entry) continue;
        auto* record = manager.getDB<UserDatabase>(name);
        if (!record) {
            Console::warning("Restore data for unknown database \"" + name + "\" skipped");
            continue;
        }
        record->setRestoreData(entry);
        // Runs after setRestoreData so that the state pushed into the game includes what the
        // record took over.
        record->initializeDone();
    }
    manager.saveAllDB();
    return true;
}

} // namespace tidalo
