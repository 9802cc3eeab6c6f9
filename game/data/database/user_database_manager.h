#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>

#include "game/data/database/database_manager.h"

namespace tidalo {

// The four user databases; each database's name is the member's name.
enum class eDB : int { Player = 0, Info = 1, Item = 2, Setting = 3 };
inline constexpr std::array<eDB, 4> kAllDBs{eDB::Player, eDB::Info, eDB::Item, eDB::Setting};
const char* toString(eDB key);

// The game's user databases, kept one file each in the persistent data folder.
class UserDatabaseManager : public DatabaseManager<UserDatabaseManager> {
public:
    void initialize() override;
    // The name of a database, or empty for a value outside eDB.
    std::string getDBName(eDB key) const;
    // True when no user database has a file yet (a first install).
    bool isDatasEmpty() const;

protected:
    void setMode() override { m_mode = eMode::File; }
    void setCrypt() override;
    void createDBs() override;

private:
    std::map<eDB, std::string> m_dbNames;
};

// Shortcuts by eDB. Fetch a record at the moment of use: a load replaces it.
struct DBHelper {
    template <class V> static V* getDB(eDB key) {
        UserDatabaseManager* m = manager();
        return m ? m->getDB<V>(m->getDBName(key)) : nullptr;
    }
    static bool hasFile(eDB key);
    static void saveDB(eDB key);
    static void loadDB(eDB key);

private:
    static UserDatabaseManager* manager();
};

} // namespace tidalo
