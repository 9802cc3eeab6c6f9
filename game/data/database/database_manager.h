#pragma once

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/console.h"
#include "core/singleton.h"
#include "engine/platform.h"
#include "engine/preferences.h"
#include "engine/save_failures.h"
#include "game/data/database/database.h"
#include "game/data/database/database_codec.h"

namespace tidalo {

// File-system steps of the managers, kept out of the template.
struct DatabaseFiles {
    // "<persistent data folder>/<dbName>DB.sav".
    static std::filesystem::path makePath(const std::string& dbName);
    // Removes temporary files that an interrupted save of `path` left beside it.
    static void removeStaleTemporaries(const std::filesystem::path& path);
    // "<path>.bad": where a file that failed to load is kept before it is first overwritten.
    static std::filesystem::path keptPath(const std::filesystem::path& path);
    // Moves `path` to keptPath(path), replacing an older kept file; false (with `error`) on failure.
    static bool keepUnreadable(const std::filesystem::path& path, std::string& error);
};

// Creates the databases, fills their defaults, and keeps each in its own encrypted file (or one
// preference entry per database). Owns the databases; a load or a cloud copy replaces them whole,
// so users fetch them through getDB at the moment of use.
template <class T> class DatabaseManager : public varnik::MonoSingleton<T> {
public:
    enum class eMode : int { File = 0, PrefStore = 1 };
    struct Entry {
        std::string name;
        std::unique_ptr<Database> database;
    };

    virtual void initialize() {
        setMode();
        setCrypt();
        createDBs();
    }

    // Registration order is the order of saveAllDB and loadAllDB.
    const std::vector<Entry>& databases() const { return m_databases; }
    eMode mode() const { return m_mode; }

    void addDB(const std::string& dbName, std::unique_ptr<Database> database) {
        if (!database || find(dbName)) return;
        Database& db = *database;
        db.constructorArray();
        db.initializeDone();
        db.initialize(dbName, saveCallbackFor());
        m_databases.push_back({dbName, std::move(database)});
        m_files.push_back({dbName, engine::AtomicFile(makePath(dbName))});
        if (m_mode == eMode::File) DatabaseFiles::removeStaleTemporaries(m_files.back().file.path());
    }

    template <class V> V* getDB(const std::string& dbName) const {
        Entry* entry = find(dbName);
        return entry ? dynamic_cast<V*>(entry->database.get()) : nullptr;
    }

    // Puts `db` in place of the registered database (or registers it); its file path stays.
    void setDB(const std::string& dbName, std::unique_ptr<Database> db) {
        if (!db) return;
        Database& ref = *db;
        if (Entry* entry = find(dbName))
            entry->database = std::move(db);
        else
            m_databases.push_back({dbName, std::move(db)});
        ref.constructorArray();
        ref.initializeDone();
        ref.initialize(dbName, saveCallbackFor());
    }

    bool hasFile(const std::string& dbName) const {
        if (m_mode == eMode::PrefStore) return engine::Preferences::instance().hasKey(dbName);
        const FileSlot* slot = findFile(dbName);
        std::error_code ec;
        return slot && std::filesystem::is_regular_file(slot->file.path(), ec);
    }

    std::optional<std::filesystem::path> getPath(const std::string& dbName) const {
        if (const FileSlot* slot = findFile(dbName)) return slot->file.path();
        return std::nullopt;
    }
    static std::filesystem::path makePath(const std::string& dbName) {
        return DatabaseFiles::makePath(dbName);
    }

    void save(const std::string& dbName) {
        if (Entry* entry = find(dbName)) entry->database->save();
    }

    // Writes one database; the in-memory record is unchanged whatever happens. Once the buffers have
    // grown to the records' size a save allocates nothing, unless it fails.
    void saveCallback(const std::string& dbName) {
        if (dbName.empty()) {
            varnik::Console::error("DB name is null or empty : " + dbName);
            return;
        }
        Entry* entry = find(dbName);
        if (!entry) return;
        FileSlot* slot = findFile(dbName);
        std::string error;
        const std::string_view text = m_encoder.encode(*entry->database, m_cryptIV, m_cryptKey, error);
        if (text.empty()) {
            varnik::Console::error("DB save failed : " + dbName + " : " + error);
            if (m_mode == eMode::File && slot) engine::SaveFailures::noteFailed(slot->file.path());
            return;
        }
        if (isUnreadable(dbName) && !keepUnreadable(dbName)) return;
        if (m_mode == eMode::PrefStore) {
            // The store notes its own file's outcome.
            auto& store = engine::Preferences::instance();
            store.setString(dbName, text);
            if (!store.save())
                varnik::Console::error("DB save failed : " + dbName + " : preference store not written");
            return;
        }
        // Written beside the old file and renamed over it, so an interrupted save keeps the old one.
        if (!slot || !slot->file.write(text, &error)) {
            varnik::Console::error("DB save failed : " + dbName + " : " + (slot ? error : "no file path"));
            engine::SaveFailures::noteFailed(slot ? slot->file.path() : makePath(dbName));
            return;
        }
        engine::SaveFailures::noteSaved(slot->file.path());
    }

    void saveAllDB() {
        // A save never adds or removes databases.
        for (size_t i = 0; i < m_databases.size(); ++i)
            save(m_databases[i].name);
    }
    void loadAllDB() {
        for (const std::string& name : names())
            loadDB(name);
    }
    // Writes the defaults of every database that has no stored file, as a first start would (a
    // first start that was cut short leaves some of them unwritten).
    void saveMissingDB() {
        for (const std::string& name : names()) {
            if (hasFile(name)) continue;
            varnik::Console::info("DB " + name + " : no stored file; writing its defaults");
            save(name);
        }
    }

    // Replaces the database with its stored content; on any failure it stays as it was.
    void loadDB(const std::string& dbName) {
        if (!hasFile(dbName)) return;
        Entry* entry = find(dbName);
        if (!entry) return;
        std::optional<std::string> text;
        if (m_mode == eMode::PrefStore)
            text = engine::Preferences::instance().getString(dbName);
        else if (const auto path = getPath(dbName))
            text = engine::readFile(*path);
        if (!text) {
            varnik::Console::error("DB load failed : " + dbName + " : cannot read the file");
            markUnreadable(dbName, true);
            return;
        }
        std::string error;
        std::unique_ptr<Database> loaded =
            DatabaseCodec::decode(*text, *entry->database, m_cryptIV, m_cryptKey, error);
        if (!loaded) {
            varnik::Console::error("DB load failed : " + dbName + " : " + error);
            markUnreadable(dbName, true);
            return;
        }
        markUnreadable(dbName, false);
        setDB(dbName, std::move(loaded));
    }
    // The stored file of `dbName` failed to load and has not been set aside yet.
    bool isUnreadable(const std::string& dbName) const {
        return std::find(m_unreadable.begin(), m_unreadable.end(), dbName) != m_unreadable.end();
    }

protected:
    virtual void setMode() = 0;
    virtual void setCrypt() = 0;
    virtual void createDBs() = 0;

    eMode m_mode = eMode::File;
    std::string m_cryptKey;
    std::string m_cryptIV;

private:
    struct FileSlot {
        std::string name;
        engine::AtomicFile file;
    };

    const FileSlot* findFile(const std::string& dbName) const {
        for (const FileSlot& f : m_files)
            if (f.name == dbName) return &f;
        return nullptr;
    }
    FileSlot* findFile(const std::string& dbName) {
        return const_cast<FileSlot*>(std::as_const(*this).findFile(dbName));
    }
    Entry* find(const std::string& dbName) const {
        for (const Entry& e : m_databases)
            if (e.name == dbName) return const_cast<Entry*>(&e);
        return nullptr;
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const Entry& e : m_databases)
            out.push_back(e.name);
        return out;
    }
    void markUnreadable(const std::string& dbName, bool unreadable) {
        std::erase(m_unreadable, dbName);
        if (unreadable) m_unreadable.push_back(dbName);
    }
    // Sets the stored text that failed to load aside, so that what it holds can still be
    // recovered by hand; false when that failed, and then nothing may overwrite it.
    bool keepUnreadable(const std::string& dbName) {
        if (m_mode == eMode::PrefStore) {
            auto& store = engine::Preferences::instance();
            store.setString(dbName + ".bad", store.getString(dbName));
            varnik::Console::warning("DB " + dbName + " : the unreadable entry was kept as \"" + dbName +
                                     ".bad\"");
            markUnreadable(dbName, false);
            return true;
        }
        const auto path = getPath(dbName);
        std::string error;
        if (!path || !DatabaseFiles::keepUnreadable(*path, error)) {
            varnik::Console::error("DB save failed : " + dbName +
                                   " : the unreadable file could not be kept (" +
                                   (path ? error : "no file path") + "); it is left as it is");
            return false;
        }
        varnik::Console::warning("DB " + dbName + " : the unreadable file was kept as " +
                                 DatabaseFiles::keptPath(*path).string());
        markUnreadable(dbName, false);
        return true;
    }
    Database::SaveHandler saveCallbackFor() {
        // Databases live inside the manager, so the callback never outlives it.
        return [this](const std::string& name) { saveCallback(name); };
    }

    std::vector<Entry> m_databases;
    std::vector<FileSlot> m_files;
    DatabaseEncoder m_encoder;
    std::vector<std::string> m_unreadable;
};

} // namespace tidalo
