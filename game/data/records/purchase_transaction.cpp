#include "game/data/records/purchase_transaction.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/console.h"
#include "game/data/database/user_database_manager.h"
#include "game/data/records/user_item_db.h"

namespace tidalo {

bool PurchaseTransaction::run(const std::function<void()>& change) {
    UserDatabaseManager* users = UserDatabaseManager::instance();
    if (!users) return false;
    // What every record holds now, to put back if the purchase cannot be stored. A purchase is a
    // tap, not a frame: copying the four small records costs nothing that matters.
    std::vector<std::pair<std::string, std::string>> before;
    std::string error;
    for (eDB key : kAllDBs) {
        const std::string name = users->getDBName(key);
        if (auto text = users->storedText(name, error)) before.emplace_back(name, std::move(*text));
    }
    users->holdSaves();
    change();
    const std::vector<std::string> changed = users->held();
    if (users->commitHeld(error)) return true;
    varnik::Console::error("Purchase not made: the records could not be stored (" + error + ")");
    // The counters on screen show the spent coins until they hear of the counts put back.
    std::optional<InsertionMap<int32_t, UserItemDB::UserItem>> shown;
    if (const auto* items = DBHelper::getDB<UserItemDB>(eDB::Item)) shown = items->items();
    for (const auto& [name, text] : before) {
        if (std::find(changed.begin(), changed.end(), name) == changed.end()) continue;
        std::string why;
        if (!users->restoreStoredText(name, text, why))
            varnik::Console::error("Purchase: " + name + " could not be put back: " + why);
    }
    if (const auto* items = DBHelper::getDB<UserItemDB>(eDB::Item); items && shown)
        items->announceCountsSince(*shown);
    return false;
}

} // namespace tidalo
