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
    // Stored records are far smaller than this; a larger file is refused as a damaged one is.
    static constexpr uint64_t kMaxRecordBytes = 256 * 1024;
};

// Records changed together (a purchase spends in one and grants in another) are written through a
// journal: one file holding every changed record's stored text, written before any of the records.
// Once it is in place the change is made; the next load writes whatever of it did not reach the
// records. So after a crash at any point the change is there whole or not at all.
struct RecordJournal {
    struct Entry {
        std::string name;
        std::string text;
    };
    // "<persistent data folder>/records.journal".
    static std::filesystem::path path();
    static bool write(engine::AtomicFile& file, const std::vector<Entry>& entries, std::string& error);
    // The entries of a journal file; none, with `error`, when it is damaged.
    static std::optional<std::vector<Entry>> parse(std::string_view text, std::string& error);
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
        if (m_holding && m_mode == eMode::File) {
            if (std::find(m_held.begin(), m_held.end(), dbName) == m_held.end()) m_held.push_back(dbName);
            return;
        }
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
        if (!m_journalLeft.empty()) journalRecordSaved(dbName);
    }

    // Saves of the records are held from here until commitHeld or dropHeld (file mode only).
    void holdSaves() {
        m_holding = true;
        m_held.clear();
    }
    // The records whose saves are held, in the order they first asked.
    const std::vector<std::string>& held() const { return m_held; }
    // Writes the held records as one change through the journal. False, with the disk as it was
    // before the change, when the journal could not be written; true once it is in place (a
    // record that then fails to write is completed by a later save or the next load).
    bool commitHeld(std::string& error) {
        m_holding = false;
        std::vector<RecordJournal::Entry> entries;
        for (const std::string& name : m_held) {
            std::optional<std::string> text = storedText(name, error);
            if (!text) return false;
            entries.push_back({name, std::move(*text)});
        }
        m_held.clear();
        if (entries.empty()) return true;
        for (const RecordJournal::Entry& e : entries)
            if (isUnreadable(e.name) && !keepUnreadable(e.name)) {
                error = "the unreadable file of " + e.name + " could not be kept";
                return false;
            }
        if (entries.size() == 1) {
            // One record is one atomic write: no journal needed.
            return writeStoredText(entries.front().name, entries.front().text, error);
        }
        if (!RecordJournal::write(journalFile(), entries, error)) return false;
        writeJournalRecords(std::move(entries));
        return true;
    }
    // Lets the held saves go unwritten (the caller puts the records back).
    void dropHeld() {
        m_holding = false;
        m_held.clear();
    }
    // The record's stored text as a save would write it; none, with `error`, on failure.
    std::optional<std::string> storedText(const std::string& dbName, std::string& error) {
        Entry* entry = find(dbName);
        if (!entry) {
            error = "no database " + dbName;
            return std::nullopt;
        }
        const std::string_view text = m_encoder.encode(*entry->database, m_cryptIV, m_cryptKey, error);
        if (text.empty()) return std::nullopt;
        return std::string(text);
    }
    // Puts the record back to what `text` (from storedText) holds, without saving.
    bool restoreStoredText(const std::string& dbName, std::string_view text, std::string& error) {
        Entry* entry = find(dbName);
        if (!entry) return false;
        std::unique_ptr<Database> db =
            DatabaseCodec::decode(text, *entry->database, m_cryptIV, m_cryptKey, error);
        if (!db) return false;
        setDB(dbName, std::move(db));
        return true;
    }
    // Completes a change the journal holds that a crash cut short, before the records are read.
    void completeJournal() {
        if (m_mode != eMode::File) return;
        const std::filesystem::path path = RecordJournal::path();
        DatabaseFiles::removeStaleTemporaries(path);
        engine::ReadRefusal refusal{};
        const auto text = engine::readFileLimited(path, kMaxJournalBytes, &refusal);
        if (!text) {
            if (refusal != engine::ReadRefusal::Missing)
                varnik::Console::error("DB journal " + path.string() + " " +
                                       engine::describeRefusal(refusal, kMaxJournalBytes));
            return;
        }
        std::string error;
        auto entries = RecordJournal::parse(*text, error);
        if (entries)
            for (const RecordJournal::Entry& e : *entries) {
                Entry* entry = find(e.name);
                if (!entry) {
                    error = "it names an unknown record " + e.name;
                    entries.reset();
                    break;
                }
                if (!DatabaseCodec::decode(e.text, *entry->database, m_cryptIV, m_cryptKey, error)) {
                    error = "its " + e.name + " record does not read: " + error;
                    entries.reset();
                    break;
                }
            }
        if (!entries) {
            // Never the case after a crash (the journal is renamed into place whole): set it
            // aside for a person to look at, and read the records as they are.
            std::string why;
            DatabaseFiles::keepUnreadable(path, why);
            varnik::Console::error("DB journal " + path.string() + " is damaged (" + error +
                                   "); the records are read as they are and it was kept as " +
                                   DatabaseFiles::keptPath(path).string());
            return;
        }
        const size_t count = entries->size();
        writeJournalRecords(std::move(*entries));
        varnik::Console::warning("DB : a change of " + std::to_string(count) +
                                 " records cut short by the last exit was completed from the journal");
    }

    void saveAllDB() {
        // A save never adds or removes databases.
        for (size_t i = 0; i < m_databases.size(); ++i)
            save(m_databases[i].name);
    }
    void loadAllDB() {
        completeJournal();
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
        engine::ReadRefusal refusal = engine::ReadRefusal::None;
        if (m_mode == eMode::PrefStore)
            text = engine::Preferences::instance().getString(dbName);
        else if (const auto path = getPath(dbName))
            text = engine::readFileLimited(*path, DatabaseFiles::kMaxRecordBytes, &refusal);
        if (!text) {
            // A file too large or not regular is refused before anything is read, like a damaged one.
            const std::string why =
                refusal == engine::ReadRefusal::None
                    ? std::string("cannot read the file")
                    : "the file " + engine::describeRefusal(refusal, DatabaseFiles::kMaxRecordBytes);
            varnik::Console::error("DB load failed : " + dbName + " : " + why);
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
    // Every user record twice over: a journal holds at most all of them.
    static constexpr uint64_t kMaxJournalBytes = 16 * DatabaseFiles::kMaxRecordBytes;
    // Writes the records of a journal in place; the journal goes once all of them are written.
    void writeJournalRecords(std::vector<RecordJournal::Entry> entries) {
        m_journalLeft.clear();
        for (RecordJournal::Entry& e : entries) {
            std::string error;
            if (!writeStoredText(e.name, e.text, error)) {
                varnik::Console::error("DB save failed : " + e.name + " : " + error);
                m_journalLeft.push_back(std::move(e));
            }
        }
        std::string error;
        if (m_journalLeft.empty() && !engine::removeFileDurably(RecordJournal::path(), &error))
            varnik::Console::error("DB journal not removed : " + error);
    }
    engine::AtomicFile& journalFile() {
        if (!m_journal || m_journal->path() != RecordJournal::path())
            m_journal.emplace(RecordJournal::path());
        return *m_journal;
    }
    bool writeStoredText(const std::string& dbName, std::string_view text, std::string& error) {
        FileSlot* slot = findFile(dbName);
        if (!slot) {
            error = "no file path";
            return false;
        }
        if (!slot->file.write(text, &error)) {
            engine::SaveFailures::noteFailed(slot->file.path());
            return false;
        }
        engine::SaveFailures::noteSaved(slot->file.path());
        return true;
    }
    // `dbName` reached its file after the journal was written: the journal no longer needs it.
    // The last one removes the journal; until then it is written again without the saved record,
    // so that the next load never puts an older text over a newer save.
    void journalRecordSaved(const std::string& dbName) {
        const size_t before = m_journalLeft.size();
        std::erase_if(m_journalLeft, [&](const RecordJournal::Entry& e) { return e.name == dbName; });
        if (m_journalLeft.size() == before) return;
        std::string error;
        const bool ok = m_journalLeft.empty() ? engine::removeFileDurably(RecordJournal::path(), &error)
                                              : RecordJournal::write(journalFile(), m_journalLeft, error);
        if (!ok) varnik::Console::error("DB journal not updated : " + error);
    }

    Database::SaveHandler saveCallbackFor() {
        // Databases live inside the manager, so the callback never outlives it.
        return [this](const std::string& name) { saveCallback(name); };
    }

    std::vector<Entry> m_databases;
    std::vector<FileSlot> m_files;
    DatabaseEncoder m_encoder;
    std::vector<std::string> m_unreadable;
    bool m_holding = false;
    std::vector<std::string> m_held;
    // The journal's records not yet saved since it was written; empty when there is no journal.
    std::vector<RecordJournal::Entry> m_journalLeft;
    std::optional<engine::AtomicFile> m_journal;
};

} // namespace tidalo
