/*
 * Turns user records into the encrypted cloud blob and back, and restore entries into plain JSON
 * bytes and back. Each record is stored as a JSON object under its database name, led by a class
 * tag that tells the reader which class to create. Encoding builds the JSON text and then encrypts
 * it; decoding reverses this and returns either the complete set or none. Failures come back as an
 * empty result with the cause in `error`, which is left untouched on success.
 */
#include "game/data/cloud/cloud_data.h"

#include <exception>
#include <functional>
#include <typeinfo>

#include "core/data/aes.h"
#include "game/data/database/record_json.h"
#include "game/data/records/user_info_db.h"
#include "game/data/records/user_item_db.h"
#include "game/data/records/user_player_db.h"
#include "game/data/records/user_setting_db.h"

namespace tidalo {
namespace {
constexpr const char* kTypeMember = "$type";

// One record class the blobs can carry: its name in the tag, a factory for a new object, and the
// runtime type to match. Holding a reference works because type_info objects live until the
// program ends.
struct TypeEntry {
    const char* className;
    std::function<std::unique_ptr<Database>()> make;
    const std::type_info& type;
};

// Built on first use and shared by writing and reading, so one row serves both. A record class
// without a row makes toJson fail for the whole set.
const std::vector<TypeEntry>& typeTable() {
    static const std::vector<TypeEntry> table = {
        {"UserSettingDB", [] { return std::make_unique<UserSettingDB>(); }, typeid(UserSettingDB)},
        {"UserInfoDB", [] { return std::make_unique<UserInfoDB>(); }, typeid(UserInfoDB)},
        {"UserPlayerDB", [] { return std::make_unique<UserPlayerDB>(); }, typeid(UserPlayerDB)},
        {"UserItemDB", [] { return std::make_unique<UserItemDB>(); }, typeid(UserItemDB)},
    };
    return table;
}

// "UserInfoDB" becomes "UserInfoDB, tidalo_game". Stored blobs hold this exact text, so changing
// the class name, separator or module makes them unreadable.
std::string tag(const char* className) {
    return std::string(className) + ", " + std::string(CloudTypes::kModule);
}
} // namespace

// typeid on a reference yields the runtime class and is matched exactly, so a class derived from a
// listed one gets no tag.
std::string CloudTypes::typeNameOf(const Database& database) {
    for (const TypeEntry& e : typeTable())
        if (e.type == typeid(database)) return tag(e.className);
    return {};
}

std::unique_ptr<Database> CloudTypes::create(std::string_view typeName) {
    for (const TypeEntry& e : typeTable())
        if (tag(e.className) == typeName) return e.make();
    return nullptr;
}

std::string CloudTypes::restoreInfoTypeName() {
    return tag("RestoreInfoDBData");
}

// ---------------------------------------------------------------- CloudData

std::string CloudData::toJson(const std::vector<std::pair<std::string, const Database*>>& databases,
                              std::string& error) {
    RecordJson map = RecordJson::object();
    for (const auto& [name, database] : databases) {
        // A null pointer is skipped and is not an error. If a name occurs twice, the later record
        // replaces the earlier one.
        if (!database) continue;
        const std::string type = CloudTypes::typeNameOf(*database);
        if (type.empty()) {
            error = "database \"" + name + "\" has a class the cloud blob does not know";
            return {};
        }
        // The tag comes first, as readers of tagged JSON expect.
        RecordJson entry = RecordJson::object();
        entry[kTypeMember] = type;
        // Kept in a local because items() only refers to the object; looping over a temporary
        // would leave that reference dangling.
        const RecordJson record = database->toJson();
        for (const auto& [member, value] : record.items())
            entry[member] = value;
        map[name] = std::move(entry);
    }
    RecordJson doc = RecordJson::object();
    doc["databases"] = std::move(map);
    // With no databases the text is still {"databases":{}}, so an empty string can only mean
    // failure.
    return doc.dump();
}

std::optional<CloudData> CloudData::fromJson(std::string_view json, std::string& error) {
    try {
        // With exceptions switched off, the parser returns a discarded value for malformed text
        // instead of throwing.
        const RecordJson doc = RecordJson::parse(json, nullptr, false);
        if (doc.is_discarded()) {
            error = "the blob is not JSON";
            return std::nullopt;
        }
        recordjson::requireObject(doc, "the cloud blob");
        const RecordJson* map = recordjson::object(doc, "databases");
        if (!map) {
            error = "the blob has no \"databases\"";
            return std::nullopt;
        }
        CloudData data;
        for (const auto& [name, entry] : map->items()) {
            recordjson::requireObject(entry, ("database \"" + name + "\"").c_str());
            auto type = entry.find(kTypeMember);
            if (type == entry.end() || !type->is_string()) {
                error = "database \"" + name + "\" has no \"$type\"";
                return std::nullopt;
            }
            std::unique_ptr<Database> database = CloudTypes::create(type->get<std::string>());
            if (!database) {
                error = "database \"" + name + "\" has the unknown type \"" + type->get<std::string>() + "\"";
                return std::nullopt;
            }
            // The tag and "isInitialized" are still in the entry, which works because readJson
            // ignores unknown members. Members the blob lacks keep the new object's defaults; one
            // of the wrong type throws and ends in the catch below.
            database->readJson(entry);
            data.databases.emplace_back(name, std::move(database));
        }
        return data;
    } catch (const std::exception& e) {
        // The partly filled `data` is already destroyed here, so the caller never receives just
        // some of the records.
        error = e.what();
        return std::nullopt;
    }
}

std::vector<uint8_t> CloudData::encode(const std::vector<std::pair<std::string, const Database*>>& databases,
                                       std::string_view iv, std::string_view key, std::string& error) {
    const std::string json = toJson(databases, error);
    if (json.empty()) return {};
    const std::string text = varnik::AES::Encode(json, iv, key);
    if (text.empty()) {
        error = "encryption failed (check the key and IV)";
        return {};
    }
    return std::vector<uint8_t>(text.begin(), text.end());
}

std::optional<CloudData> CloudData::decode(const std::vector<uint8_t>& bytes, std::string_view iv,
                                           std::string_view key, std::string& error) {
    if (bytes.empty()) {
        error = "the blob is empty";
        return std::nullopt;
    }
    const std::string text(bytes.begin(), bytes.end());
    const std::string json = varnik::AES::Decode(text, iv, key);
    if (json.empty()) {
        error = "cannot decrypt the blob (damaged, or written under another key)";
        return std::nullopt;
    }
    return fromJson(json, error);
}

// ---------------------------------------------------------------- RestoreData

std::shared_ptr<RestoreDataBaseData>* RestoreData::find(const std::string& name) {
    // Returns the slot, not its content: a null result means no such name, while a slot holding
    // null is an entry without data. An append in set() can move the vector's storage and
    // invalidate the pointer.
    for (Entry& e : restoreDataBaseDatas)
        if (e.first == name) return &e.second;
    return nullptr;
}

void RestoreData::set(const std::string& name, std::shared_ptr<RestoreDataBaseData> data) {
    if (auto* slot = find(name))
        *slot = std::move(data);
    else
        restoreDataBaseDatas.emplace_back(name, std::move(data));
}

std::vector<uint8_t> RestoreData::toBytes() const {
    RecordJson map = RecordJson::object();
    for (const auto& [name, data] : restoreDataBaseDatas) {
        // A cast of a null pointer gives null, so entries without data also take the else branch.
        if (auto* info = dynamic_cast<const RestoreInfoDBData*>(data.get())) {
            RecordJson entry = RecordJson::object();
            entry[kTypeMember] = CloudTypes::restoreInfoTypeName();
            entry["isNoAds"] = info->isNoAds;
            map[name] = std::move(entry);
        } else {
            // The empty base kind carries nothing, so it is stored as none.
            map[name] = nullptr;
        }
    }
    RecordJson doc = RecordJson::object();
    doc["restoreDataBaseDatas"] = std::move(map);
    const std::string text = doc.dump();
    return std::vector<uint8_t>(text.begin(), text.end());
}

std::optional<RestoreData> RestoreData::fromBytes(const std::vector<uint8_t>& bytes, std::string& error) {
    try {
        const RecordJson doc = RecordJson::parse(bytes.begin(), bytes.end(), nullptr, false);
        if (doc.is_discarded()) {
            error = "the restore blob is not JSON";
            return std::nullopt;
        }
        recordjson::requireObject(doc, "the restore blob");
        RestoreData data;
        const RecordJson* map = recordjson::object(doc, "restoreDataBaseDatas");
        // No map counts as an empty set here, whereas CloudData::fromJson rejects a blob without
        // one.
        if (!map) return data;
        for (const auto& [name, entry] : map->items()) {
            if (entry.is_null()) {
                // The name is kept with a null value, so writing the data again preserves the
                // entry and its position.
                data.restoreDataBaseDatas.emplace_back(name, nullptr);
                continue;
            }
            recordjson::requireObject(entry, ("restore entry \"" + name + "\"").c_str());
            auto type = entry.find(kTypeMember);
            if (type == entry.end() || !type->is_string() ||
                type->get<std::string>() != CloudTypes::restoreInfoTypeName()) {
                error = "restore entry \"" + name + "\" has no known \"$type\"";
                return std::nullopt;
            }
            auto info = std::make_shared<RestoreInfoDBData>();
            recordjson::read(entry, "isNoAds", info->isNoAds);
            data.restoreDataBaseDatas.emplace_back(name, std::move(info));
        }
        return data;
    } catch (const std::exception& e) {
        error = e.what();
        return std::nullopt;
    }
}

} // namespace tidalo
