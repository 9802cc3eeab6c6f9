/*
 * Ties each eDB value to a name and registers one record object under that name with the shared
 * database manager. The names are built first, because registering, checking, saving and loading
 * all go through getDBName. DBHelper wraps those calls for the rest of the game and turns them
 * into harmless no-ops while there is no manager instance.
 */
#include "game/data/database/user_database_manager.h"

#include "game/data/records/user_info_db.h"
#include "game/data/records/user_item_db.h"
#include "game/data/records/user_player_db.h"
#include "game/data/records/user_setting_db.h"
#include "game/flow/settings.h"

namespace tidalo {

// The text is also the database name used for registering, saving and loading, so changing it
// changes which database is addressed.
const char* toString(eDB key) {
    switch (key) {
    case eDB::Player:
        return "Player";
    case eDB::Info:
        return "Info";
    case eDB::Item:
        return "Item";
    case eDB::Setting:
        return "Setting";
    }
    return "";
}

void UserDatabaseManager::initialize() {
    m_dbNames.clear();
    // Must come before the base initialize: createDBs asks getDBName for its names and would get
    // empty strings from an unfilled map.
    for (eDB key : kAllDBs)
        m_dbNames[key] = toString(key);
    DatabaseManager::initialize();
}

std::string UserDatabaseManager::getDBName(eDB key) const {
    auto it = m_dbNames.find(key);
    return it == m_dbNames.end() ? std::string() : it->second;
}

// Stops at the first file found, so a single existing database is enough to return false.
bool UserDatabaseManager::isDatasEmpty() const {
    for (eDB key : kAllDBs)
        if (hasFile(getDBName(key))) return false;
    return true;
}

void UserDatabaseManager::setCrypt() {
    const auto& db = AESSettings::get().db();
    m_cryptKey = db.key;
    m_cryptIV = db.iv;
}

void UserDatabaseManager::createDBs() {
    // This order is the order of saving and loading all of them.
    addDB(getDBName(eDB::Setting), std::make_unique<UserSettingDB>());
    addDB(getDBName(eDB::Info), std::make_unique<UserInfoDB>());
    addDB(getDBName(eDB::Player), std::make_unique<UserPlayerDB>());
    addDB(getDBName(eDB::Item), std::make_unique<UserItemDB>());
}

UserDatabaseManager* DBHelper::manager() {
    return UserDatabaseManager::instance();
}

// False also when there is no manager, so it does not prove that the file is absent.
bool DBHelper::hasFile(eDB key) {
    UserDatabaseManager* m = manager();
    return m && m->hasFile(m->getDBName(key));
}

// Without a manager nothing is saved and the caller is not told.
void DBHelper::saveDB(eDB key) {
    if (UserDatabaseManager* m = manager()) m->save(m->getDBName(key));
}

void DBHelper::loadDB(eDB key) {
    if (UserDatabaseManager* m = manager()) m->loadDB(m->getDBName(key));
}

} // namespace tidalo
