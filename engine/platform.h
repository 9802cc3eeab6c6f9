#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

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

// The steps of a durable file change, as the step hook sees them.
enum class FileStep { Create, Write, Flush, Rename, Remove };
// Told before each step of every AtomicFile write and removeFileDurably, with the file the step
// changes in the end (not the temporary). Returning false makes the step fail with EIO, as a
// broken disk would: tests use it to cut a change short at every point. None by default.
using FileStepHook = std::function<bool(FileStep step, const std::filesystem::path& target)>;
void setFileStepHook(FileStepHook hook);

// Removes a file and makes the removal durable; true when the file is gone (or was never there).
bool removeFileDurably(const std::filesystem::path& path, std::string* error = nullptr);

// The whole file, or none when it cannot be read.
std::optional<std::string> readFile(const std::filesystem::path& path);

// A file a person named for output (a report, a screenshot, a replay, a recording). It never
// replaces what is not a file: "-" is standard output; a character device or a FIFO
// ("/dev/stdout", a pipe) is written in place; a symlink is followed to the file it names, which
// is replaced; a regular or missing file is written beside and renamed over (missing folders are
// made); anything else (a folder, a socket, a block device) is refused.
class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // False, with `error`, when the target is refused or cannot be opened.
    bool open(const std::string& target, std::string* error = nullptr);
    // Appends; false (and the file is failed from then on) when the bytes could not be written.
    bool write(std::string_view bytes);
    // Whether bytes already written can be written again (a file replaced at the end; not a pipe).
    bool rewindable() const { return m_replacing; }
    // Writes `bytes` at `offset` (a rewindable file only).
    bool writeAt(uint64_t offset, std::string_view bytes);
    // Puts the file in place; false, with `error`, when anything failed, and then a file being
    // replaced keeps its old contents and nothing partial is left.
    bool finish(std::string* error = nullptr);
    // Gives up: a file being replaced keeps its old contents.
    void abandon();
    bool isOpen() const { return m_fd >= 0; }
    const std::string& target() const { return m_target; }

private:
    bool fail(const char* what);
    int m_fd = -1;
    bool m_replacing = false; // written to m_temporary, renamed over m_path at the end
    bool m_closeFd = true;    // false for standard output
    bool m_failed = false;
    std::string m_target;
    std::string m_path;
    std::string m_temporary;
    std::string m_error;
};
// Writes `contents` to an output file in one go (see OutputFile).
bool writeOutputFile(const std::string& target, std::string_view contents, std::string* error = nullptr);

// Why readFileLimited gave no text.
enum class ReadRefusal { None, Missing, NotRegular, TooLarge, Unreadable };
// The whole file when it is a regular file of at most `maxBytes`; the size is checked before
// anything is read, so a huge or endless file costs no memory. `refusal` says why there is none.
std::optional<std::string> readFileLimited(const std::filesystem::path& path, uint64_t maxBytes,
                                           ReadRefusal* refusal = nullptr);
// A line for messages: "is not a regular file", "is larger than N bytes", …
std::string describeRefusal(ReadRefusal refusal, uint64_t maxBytes);
// Makes a new, empty folder with a unique name starting with `prefix` under the system's temporary
// folder (only this user can enter it); none, with the reason in `error`, when it cannot.
std::optional<std::filesystem::path> makeTemporaryFolder(std::string_view prefix,
                                                         std::string* error = nullptr);

} // namespace engine
