/*
 * Resolves the data folder and language from environment variables, holds a reachability flag, and
 * wraps POSIX calls for temporary folders and whole-file writes. The data path is shared state
 * behind a mutex, while the flag and the temporary-name counter are atomics. The two creating
 * helpers report failure through an empty or false result, with an optional reason text.
 */
#include "engine/platform.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>

namespace engine {
namespace {
std::mutex g_pathMutex;
std::filesystem::path g_dataPath;
std::atomic<bool> g_reachable{true};
std::atomic<unsigned> g_tempCounter{0};
} // namespace

std::filesystem::path Platform::persistentDataPath() {
    std::lock_guard lock(g_pathMutex);
    // The environment is read only while the path is empty, so the first result sticks. Setting an
    // empty path makes the next call resolve it again.
    if (g_dataPath.empty()) {
        const char* xdg = std::getenv("XDG_DATA_HOME");
        const char* home = std::getenv("HOME");
        if (xdg && *xdg)
            g_dataPath = std::filesystem::path(xdg) / "tidalo";
        else if (home && *home)
            g_dataPath = std::filesystem::path(home) / ".local" / "share" / "tidalo";
        else
            g_dataPath = std::filesystem::temp_directory_path() / "tidalo";
    }
    // Runs on each call, so a new override or a folder deleted meanwhile gets created too. An
    // error is not reported here, and the path is returned anyway.
    std::error_code ec;
    std::filesystem::create_directories(g_dataPath, ec);
    return g_dataPath;
}

void Platform::setPersistentDataPath(std::filesystem::path path) {
    std::lock_guard lock(g_pathMutex);
    g_dataPath = std::move(path);
}

std::string Platform::systemLanguage() {
    // The first variable that is set and not empty decides; later ones are not consulted.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (!v || !*v) continue;
        std::string s(v);
        if (s == "C" || s == "POSIX") return "en";
        // "ko_KR.UTF-8" becomes "ko_KR", and the last step cuts that to "ko". Without a dot,
        // find() gives npos and substr() keeps the whole string.
        s = s.substr(0, s.find('.'));
        // zh_CN / zh_SG are simplified, zh_TW / zh_HK traditional.
        if (s.rfind("zh", 0) == 0) {
            if (s.find("TW") != std::string::npos || s.find("HK") != std::string::npos ||
                s.find("Hant") != std::string::npos)
                return "zh-Hant";
            return "zh-Hans";
        }
        return s.substr(0, s.find('_'));
    }
    return "en";
}

bool Platform::internetReachable() {
    return g_reachable.load();
}
void Platform::setInternetReachable(bool reachable) {
    g_reachable.store(reachable);
}

std::optional<std::filesystem::path> makeTemporaryFolder(std::string_view prefix, std::string* error) {
    std::error_code ec;
    // mkdtemp() replaces the six X characters in place, so the pattern must be a writable string
    // and holds the real folder name afterwards.
    std::string pattern = (std::filesystem::temp_directory_path(ec) / prefix).string() + "-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        if (error) *error = "cannot make a folder from " + pattern + ": " + std::strerror(errno);
        return std::nullopt;
    }
    return std::filesystem::path(pattern);
}

bool writeFileAtomically(const std::filesystem::path& path, std::string_view contents, std::string* error) {
    auto fail = [&](const std::string& what) {
        if (error) *error = what + ": " + std::strerror(errno);
        return false;
    };
    // A bare file name has no parent. The temporary file must share the target's folder because
    // rename() cannot cross file systems.
    const std::filesystem::path dir = path.parent_path().empty() ? "." : path.parent_path();
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // Process id and counter keep concurrent writers apart: "a.json" might go through
    // ".a.json.tmp812_0".
    std::string tmpName = ".";
    tmpName += path.filename().string();
    tmpName += ".tmp";
    tmpName += std::to_string(::getpid());
    tmpName += '_';
    tmpName += std::to_string(g_tempCounter++);
    const std::string tmp = (dir / tmpName).string();
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail("cannot create " + tmp);
    size_t written = 0;
    // write() may take fewer bytes than asked, so the loop continues from what was accepted. A
    // call interrupted by a signal is simply repeated.
    while (written < contents.size()) {
        const ssize_t n = ::write(fd, contents.data() + written, contents.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            ::unlink(tmp.c_str());
            return fail("cannot write " + tmp);
        }
        written += static_cast<size_t>(n);
    }
    // Must come before the rename; otherwise a crash could leave the new name pointing at data
    // that never reached the disk.
    if (::fsync(fd) != 0) {
        ::close(fd);
        ::unlink(tmp.c_str());
        return fail("cannot flush " + tmp);
    }
    ::close(fd);
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return fail("cannot rename over " + path.string());
    }
    // Make the rename itself durable.
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Best effort: the target is already replaced, so failing to open the folder still counts as
    // success.
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

std::optional<std::string> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    // An empty file yields an empty string, which callers can tell from the nullopt of a file that
    // cannot be opened.
    ss << in.rdbuf();
    return ss.str();
}

} // namespace engine
