#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "engine/platform.h"

namespace engine {

// Key-value store of small settings, kept in one file in the persistent data folder. Values are
// written to disk on save() (atomically) and when the process quits.
class Preferences {
public:
    static Preferences& instance();

    int getInt(const std::string& key, int fallback = 0) const;
    float getFloat(const std::string& key, float fallback = 0) const;
    std::string getString(const std::string& key, const std::string& fallback = "") const;
    void setInt(const std::string& key, int value);
    void setFloat(const std::string& key, float value);
    void setString(const std::string& key, std::string_view value);
    bool hasKey(const std::string& key) const;
    void deleteKey(const std::string& key);
    void deleteAll();
    bool save();
    // Forgets what was loaded, so the next use reads the file again (after a data-folder change).
    void reload();

    static std::filesystem::path filePath();
    // A preferences file is a few kilobytes; a larger one is refused as a damaged one is.
    static constexpr uint64_t kMaxFileBytes = 1024 * 1024;

private:
    using Value = std::variant<int, float, std::string>;
    void ensureLoaded() const;
    mutable bool m_loaded = false;
    // The file did not read: it is set aside as "preferences.json.bad" before the first save.
    mutable bool m_keepUnreadable = false;
    mutable std::map<std::string, Value> m_values;
    // Kept between saves: the file's text and the file, worked out again when the data folder changes.
    std::string m_text;
    std::optional<AtomicFile> m_file;
    unsigned m_fileVersion = 0;
};

} // namespace engine
