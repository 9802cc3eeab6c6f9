#include "game/data/database/database_manager.h"

namespace tidalo {

std::filesystem::path DatabaseFiles::makePath(const std::string& dbName) {
    return engine::Platform::persistentDataPath() / (dbName + "DB.sav");
}

void DatabaseFiles::removeStaleTemporaries(const std::filesystem::path& path) {
    // engine::writeFileAtomically names its temporary "." + file name + ".tmp…" in the same folder.
    std::string prefix = ".";
    prefix += path.filename().string();
    prefix += ".tmp";
    std::error_code ec;
    std::vector<std::filesystem::path> stale;
    std::filesystem::directory_iterator it(path.parent_path(), ec), end;
    for (; !ec && it != end; it.increment(ec))
        if (it->path().filename().string().starts_with(prefix)) stale.push_back(it->path());
    for (const auto& file : stale)
        std::filesystem::remove(file, ec);
}

std::filesystem::path DatabaseFiles::keptPath(const std::filesystem::path& path) {
    std::filesystem::path kept = path;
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
