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

} // namespace tidalo
