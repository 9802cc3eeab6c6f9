/*
 * File steps the manager template calls: naming record files, clearing leftovers of interrupted
 * saves, setting unreadable files aside, and turning the journal of a joint change into JSON and
 * back. File-system errors in the cleanup are passed over, while the other steps report theirs
 * through `error`.
 */
#include "game/data/database/database_manager.h"

namespace tidalo {

std::filesystem::path DatabaseFiles::makePath(const std::string& dbName) {
    return engine::Platform::persistentDataPath() / (dbName + "DB.sav");
}

void DatabaseFiles::removeStaleTemporaries(const std::filesystem::path& path) {
    // engine::writeFileAtomically names its temporary "." + file name + ".tmp…" in the same folder.
    std::string prefix = ".";
    // The whole file name goes in, so for "aDB.sav" only names starting with ".aDB.sav.tmp" match,
    // not another record's temporaries.
    prefix += path.filename().string();
    prefix += ".tmp";
    std::error_code ec;
    std::vector<std::filesystem::path> stale;
    // If the folder can't be opened, `ec` is set and the loop below doesn't run.
    std::filesystem::directory_iterator it(path.parent_path(), ec), end;
    for (; !ec && it != end; it.increment(ec))
        if (it->path().filename().string().starts_with(prefix)) stale.push_back(it->path());
    // Removed after the scan, so the folder doesn't change under the iterator.
    for (const auto& file : stale)
        std::filesystem::remove(file, ec);
}

std::filesystem::path DatabaseFiles::keptPath(const std::filesystem::path& path) {
    std::filesystem::path kept = path;
    // Appended to the full name, giving "aDB.sav.bad"; the ".sav" stays.
    kept += ".bad";
    return kept;
}

bool DatabaseFiles::keepUnreadable(const std::filesystem::path& path, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return true; // gone already: nothing to keep
    // A rename replaces an older kept file in one step, so the newest unreadable file is kept.
    std::filesystem::rename(path, keptPath(path), ec);
    if (ec) error = ec.message();
    return !ec;
}

} // namespace tidalo

namespace tidalo {

std::filesystem::path RecordJournal::path() {
    return engine::Platform::persistentDataPath() / "records.journal";
}

bool RecordJournal::write(engine::AtomicFile& file, const std::vector<Entry>& entries, std::string& error) {
    nlohmann::json records = nlohmann::json::array();
    for (const Entry& e : entries)
        records.push_back({{"name", e.name}, {"text", e.text}});
    const nlohmann::json journal = {{"journal", 1}, {"records", std::move(records)}};
    return file.write(journal.dump() + "\n", &error);
}

std::optional<std::vector<RecordJournal::Entry>> RecordJournal::parse(std::string_view text,
                                                                      std::string& error) {
    // With exceptions off, malformed text gives a discarded value, which fails the is_object test
    // below.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    // contains() comes before each lookup, because operator[] on a const object requires the key
    // to exist.
    if (!j.is_object() || !j.contains("journal") || j["journal"] != 1 || !j.contains("records") ||
        !j["records"].is_array()) {
        error = "not a journal of this game";
        return std::nullopt;
    }
    std::vector<Entry> entries;
    for (const nlohmann::json& r : j["records"]) {
        if (!r.is_object() || !r.contains("name") || !r["name"].is_string() || !r.contains("text") ||
            !r["text"].is_string()) {
            error = "a record entry without a name and a text";
            // One bad entry refuses the whole journal, since applying the rest would leave a
            // change half made.
            return std::nullopt;
        }
        entries.push_back({r["name"].get<std::string>(), r["text"].get<std::string>()});
    }
    return entries;
}

} // namespace tidalo
