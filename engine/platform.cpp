#include "engine/platform.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>

#include "engine/persistent_storage.h"

namespace engine {
namespace {
std::mutex g_pathMutex;
std::filesystem::path g_dataPath;
std::atomic<bool> g_reachable{true};
std::atomic<unsigned> g_tempCounter{0};
std::atomic<unsigned> g_dataPathVersion{0};

void appendNumber(std::string& out, unsigned long value) {
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    out.append(buffer, end);
}
} // namespace

std::filesystem::path Platform::persistentDataPath() {
    std::lock_guard lock(g_pathMutex);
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
    std::error_code ec;
    std::filesystem::create_directories(g_dataPath, ec);
    return g_dataPath;
}

void Platform::setPersistentDataPath(std::filesystem::path path) {
    std::lock_guard lock(g_pathMutex);
    g_dataPath = std::move(path);
    ++g_dataPathVersion;
}

unsigned Platform::persistentDataPathVersion() {
    return g_dataPathVersion.load();
}

std::string Platform::systemLanguage() {
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (!v || !*v) continue;
        std::string s(v);
        if (s == "C" || s == "POSIX") return "en";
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
    std::string pattern = (std::filesystem::temp_directory_path(ec) / prefix).string() + "-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        if (error) *error = "cannot make a folder from " + pattern + ": " + std::strerror(errno);
        return std::nullopt;
    }
    return std::filesystem::path(pattern);
}

bool writeFileAtomically(const std::filesystem::path& path, std::string_view contents, std::string* error) {
    return AtomicFile(path).write(contents, error);
}

AtomicFile::AtomicFile(std::filesystem::path path) : m_path(std::move(path)) {
    const std::filesystem::path dir = m_path.parent_path().empty() ? "." : m_path.parent_path();
    m_dir = dir.string();
    std::string name = ".";
    name += m_path.filename().string();
    name += ".tmp";
    m_temporary = (dir / name).string();
    m_prefixLength = m_temporary.size();
    // Room for the process id and the counter, so that naming a temporary never allocates.
    m_temporary.reserve(m_prefixLength + 32);
}

bool AtomicFile::write(std::string_view contents, std::string* error) {
    auto fail = [&](const char* what, const std::string& file) {
        const int code = errno;
        if (error) *error = what + (" " + file) + ": " + std::strerror(code);
        return false;
    };
    m_temporary.resize(m_prefixLength);
    appendNumber(m_temporary, static_cast<unsigned long>(::getpid()));
    m_temporary += '_';
    appendNumber(m_temporary, g_tempCounter++);
    const char* tmp = m_temporary.c_str();
    int fd = ::open(tmp, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 && errno == ENOENT) {
        // The folder is missing (first save, or removed since): make it and try once more.
        std::error_code ec;
        std::filesystem::create_directories(m_dir, ec);
        fd = ::open(tmp, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    }
    if (fd < 0) return fail("cannot create", m_temporary);
    size_t written = 0;
    while (written < contents.size()) {
        const ssize_t n = ::write(fd, contents.data() + written, contents.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int code = errno;
            ::close(fd);
            ::unlink(tmp);
            errno = code;
            return fail("cannot write", m_temporary);
        }
        written += static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0) {
        const int code = errno;
        ::close(fd);
        ::unlink(tmp);
        errno = code;
        return fail("cannot flush", m_temporary);
    }
    ::close(fd);
    if (::rename(tmp, m_path.c_str()) != 0) {
        const int code = errno;
        ::unlink(tmp);
        errno = code;
        return fail("cannot rename over", m_path.string());
    }
    // Make the rename itself durable.
    const int dfd = ::open(m_dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    persistentFileWritten(m_path);
    return true;
}

std::optional<std::string> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

} // namespace engine
