#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/json_writer.h"

namespace tidalo {

// Record JSON keeps member order as written, so maps read back in their stored order.
using RecordJson = nlohmann::ordered_json;

// Base of every persisted database: knows its name and how to ask its manager for a save.
class Database {
public:
    using SaveHandler = std::function<void(const std::string& dbName)>;

    virtual ~Database() = default;

    // Defaults that need no tables; concrete records call it from their own constructor.
    virtual void constructor() {}
    // Defaults and new entries from the data tables; runs after creation and after every load.
    virtual void constructorArray() {}
    // Pushes the record's state into the running game.
    virtual void initializeDone() {}
    // Asks the manager to write this database; does nothing until initialize() armed it.
    virtual void save();

    void initialize(std::string dbName, SaveHandler saveCallback);
    const std::string& getName() const { return m_dbName; }
    bool isInitialized() const { return m_isInitialized; }

    // The record's public members as one JSON object, plus "isInitialized".
    RecordJson toJson() const;
    // The same object as compact JSON text (what toJson().dump() gives), in place of what `out`
    // held: a string kept between saves is written without allocating. False when the record holds
    // text that is not UTF-8; `out` is not to be used then.
    bool writeText(std::string& out) const;
    // Fills the members the object holds; members it lacks keep their values, unknown members
    // are ignored. Throws RecordShapeError on a member of the wrong type.
    virtual void readJson(const RecordJson& json) = 0;
    // A fresh object of the same class, with its constructor defaults.
    virtual std::unique_ptr<Database> createEmpty() const = 0;

protected:
    // Writes the members inside the record's object, in their stored order.
    virtual void writeJson(engine::JsonWriter& json) const = 0;

private:
    std::string m_dbName;
    SaveHandler m_saveCallback;
    bool m_isInitialized = false;
};

// The part of a record carried through a reinstall; concrete kinds are defined with the restore
// data itself.
class RestoreDataBaseData {
public:
    virtual ~RestoreDataBaseData() = default;
};

// Base of the game's user records: adds the restore hooks, which do nothing by default.
class UserDatabase : public Database {
public:
    virtual void modifyRestoreData(std::shared_ptr<RestoreDataBaseData>& loadData) {}
    virtual void setRestoreData(const std::shared_ptr<RestoreDataBaseData>& restoreData) {}
};

} // namespace tidalo
