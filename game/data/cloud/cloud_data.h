#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/data/database/database.h"

namespace tidalo {

// The "$type" tags of the cloud and restore blobs: "<class>, <module>". The module name is fixed
// here so that blobs written by one build read in every other.
struct CloudTypes {
    static constexpr std::string_view kModule = "tidalo_game";
    // The tag of a record's class; empty for a class the blobs don't know.
    static std::string typeNameOf(const Database& database);
    // A fresh record of the tagged class; none for an unknown tag.
    static std::unique_ptr<Database> create(std::string_view typeName);
    static std::string restoreInfoTypeName();
};

// Every user record in one blob: JSON with type tags, AES-CBC encrypted, Base64 text as UTF-8.
class CloudData {
public:
    using Entry = std::pair<std::string, std::unique_ptr<Database>>;

    // The databases in blob order.
    std::vector<Entry> databases;

    // The JSON text of the given databases; empty (with `error`) when a class has no tag.
    static std::string toJson(const std::vector<std::pair<std::string, const Database*>>& databases,
                              std::string& error);
    // Reads the JSON text; none (with `error`) when anything in it is off, so a bad blob is
    // rejected whole. Never throws.
    static std::optional<CloudData> fromJson(std::string_view json, std::string& error);

    static std::vector<uint8_t> encode(const std::vector<std::pair<std::string, const Database*>>& databases,
                                       std::string_view iv, std::string_view key, std::string& error);
    static std::optional<CloudData> decode(const std::vector<uint8_t>& bytes, std::string_view iv,
                                           std::string_view key, std::string& error);
};

// The record fields that survive a reinstall, by database name; an entry may be none.
class RestoreData {
public:
    using Entry = std::pair<std::string, std::shared_ptr<RestoreDataBaseData>>;

    std::vector<Entry> restoreDataBaseDatas;

    std::shared_ptr<RestoreDataBaseData>* find(const std::string& name);
    // Replaces the entry of that name or adds it at the end.
    void set(const std::string& name, std::shared_ptr<RestoreDataBaseData> data);

    std::vector<uint8_t> toBytes() const;
    // None (with `error`) for a blob that is not a well-formed restore blob. Never throws.
    static std::optional<RestoreData> fromBytes(const std::vector<uint8_t>& bytes, std::string& error);
};

} // namespace tidalo
