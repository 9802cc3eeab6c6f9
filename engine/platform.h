#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// Where the game keeps files that outlive the process, and small facts about the device.
class Platform {
public:
    // The persistent data folder: the override if set, else $XDG_DATA_HOME/tidalo, else
    // ~/.local/share/tidalo. Created on first use.
    static std::filesystem::path persistentDataPath();
    static void setPersistentDataPath(std::filesystem::path path);
    // Goes up by one on every setPersistentDataPath, so holders of paths inside the folder can
    // tell when theirs are out of date without building the path again.
    static unsigned persistentDataPathVersion();
    // The locale's language code ("en", "ko", "zh-Hans", …) from LC_ALL / LC_MESSAGES / LANG.
    static std::string systemLanguage();
    static std::string applicationVersion() { return "1.0.0"; }
    static std::string applicationIdentifier() { return "com.tidalo.game"; }
    // Whether the network is reachable; tests and the offline flag can turn it off.
    static bool internetReachable();
    static void setInternetReachable(bool reachable);
};

// Writes a file so that a crash leaves either the old or the new contents: a temporary file in the
// same folder is written, flushed to disk and renamed over the target.
bool writeFileAtomically(const std::filesystem::path& path, std::string_view contents,
                         std::string* error = nullptr);

// One file written again and again the way writeFileAtomically writes it, with its paths worked out
// once: a write allocates nothing unless it fails (the error text is built then).
class AtomicFile {
public:
    explicit AtomicFile(std::filesystem::path path);

    const std::filesystem::path& path() const { return m_path; }
    bool write(std::string_view contents, std::string* error = nullptr);

private:
    std::filesystem::path m_path;
    std::string m_dir;
    // "<dir>/.<name>.tmp" followed by the process id and a counter on each write.
    std::string m_temporary;
    size_t m_prefixLength = 0;
};
std::optional<std::string> readFile(const std::filesystem::path& path);
// Makes a new, empty folder with a unique name starting with `prefix` under the system's temporary
// folder (only this user can enter it); none, with the reason in `error`, when it cannot.
std::optional<std::filesystem::path> makeTemporaryFolder(std::string_view prefix,
                                                         std::string* error = nullptr);

} // namespace engine
