/*
 * Picks the persistent data folder and the language, and reads, replaces and removes files.
 * AtomicFile and OutputFile replace a file the same way: the bytes go to a temporary beside the
 * target, are synced, then renamed over it, and the folder is synced last. An OutputFile goes
 * through open, write or writeAt, then finish; without finish its destructor throws the temporary
 * away. Its first error sticks, so a caller may write without checking and ask finish alone.
 * AtomicFile and removeFileDurably pass their steps by the hook, which refuses one through errno.
 */
#include "engine/platform.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>

#include "engine/persistent_storage.h"

namespace engine {
namespace {
// Guards g_dataPath; the version beside it is atomic so that it can be read without this lock.
std::mutex g_pathMutex;
std::filesystem::path g_dataPath;
std::atomic<bool> g_reachable{true};
// Shared by AtomicFile and OutputFile, so two temporaries of this process differ in name even when
// both are meant for the same target.
std::atomic<unsigned> g_tempCounter{0};
std::atomic<unsigned> g_dataPathVersion{0};
FileStepHook g_stepHook;

// False (errno EIO) when the step hook refuses the step.
bool stepAllowed(FileStep step, const std::filesystem::path& target) {
    // With no hook set every step goes ahead. On a refusal errno is set after the hook has run,
    // since callers build their message from errno just as for a failed system call.
    if (!g_stepHook || g_stepHook(step, target)) return true;
    errno = EIO;
    return false;
}

void appendNumber(std::string& out, unsigned long value) {
    // A 64-bit value has at most 20 digits, so 24 bytes always suffice. to_chars writes no
    // terminating zero, hence the append up to `end`.
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    out.append(buffer, end);
}
} // namespace

// The environment is looked at only while no path is set; later calls return the kept one. With
// XDG_DATA_HOME unset and HOME=/home/user the result is /home/user/.local/share/tidalo.
std::filesystem::path Platform::persistentDataPath() {
    std::lock_guard lock(g_pathMutex);
    if (g_dataPath.empty()) {
        const char* xdg = std::getenv("XDG_DATA_HOME");
        const char* home = std::getenv("HOME");
        // A variable that is set but empty counts as unset, otherwise the folder would become a
        // relative path.
        if (xdg && *xdg)
            g_dataPath = std::filesystem::path(xdg) / "tidalo";
        else if (home && *home)
            g_dataPath = std::filesystem::path(home) / ".local" / "share" / "tidalo";
        else
            g_dataPath = std::filesystem::temp_directory_path() / "tidalo";
    }
    // Done on every call and not just the first, so a folder removed while the program runs is
    // made again.
    std::error_code ec;
    std::filesystem::create_directories(g_dataPath, ec);
    return g_dataPath;
}

// An empty path drops the override: the next persistentDataPath call chooses the default from the
// environment again.
void Platform::setPersistentDataPath(std::filesystem::path path) {
    std::lock_guard lock(g_pathMutex);
    g_dataPath = std::move(path);
    ++g_dataPathVersion;
}

unsigned Platform::persistentDataPathVersion() {
    return g_dataPathVersion.load();
}

// The first variable that is set and not empty decides, and LC_ALL comes before the other two.
// "ko_KR.UTF-8" loses its encoding to become "ko_KR", then its region to become "ko".
std::string Platform::systemLanguage() {
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (!v || !*v) continue;
        std::string s(v);
        if (s == "C" || s == "POSIX") return "en";
        s = s.substr(0, s.find('.'));
        // zh_CN / zh_SG are simplified, zh_TW / zh_HK traditional.
        if (s.rfind("zh", 0) == 0) {
            // Only these marks select traditional: "zh_TW.UTF-8" gives "zh-Hant", while a bare
            // "zh" falls through to "zh-Hans".
            if (s.find("TW") != std::string::npos || s.find("HK") != std::string::npos ||
                s.find("Hant") != std::string::npos)
                return "zh-Hant";
            return "zh-Hans";
        }
        return s.substr(0, s.find('_'));
    }
    return "en";
}

// Reports the stored flag, which starts as true; the network itself is not probed.
bool Platform::internetReachable() {
    return g_reachable.load();
}
void Platform::setInternetReachable(bool reachable) {
    g_reachable.store(reachable);
}

std::optional<std::filesystem::path> makeTemporaryFolder(std::string_view prefix, std::string* error) {
    std::error_code ec;
    // mkdtemp needs the six X characters at the very end and overwrites them in place, so after
    // success `pattern` holds the real folder name.
    std::string pattern = (std::filesystem::temp_directory_path(ec) / prefix).string() + "-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        if (error) *error = "cannot make a folder from " + pattern + ": " + std::strerror(errno);
        return std::nullopt;
    }
    return std::filesystem::path(pattern);
}

// An empty hook turns the checks off again. Set it while no other thread is writing or removing
// files, as the steps read it without a lock.
void setFileStepHook(FileStepHook hook) {
    g_stepHook = std::move(hook);
}

bool removeFileDurably(const std::filesystem::path& path, std::string* error) {
    // A refused step short-circuits, so the file is then not touched. ENOENT counts as success
    // because the file being gone is all that is asked for.
    if (!stepAllowed(FileStep::Remove, path) || (::unlink(path.c_str()) != 0 && errno != ENOENT)) {
        if (error) *error = "cannot remove " + path.string() + ": " + std::strerror(errno);
        return false;
    }
    // Unlinking changes the folder's entry, not the file, so it is the folder that must be synced.
    // A bare file name has an empty parent, which stands for the current folder.
    const std::filesystem::path dir = path.parent_path().empty() ? "." : path.parent_path();
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

bool writeFileAtomically(const std::filesystem::path& path, std::string_view contents, std::string* error) {
    return AtomicFile(path).write(contents, error);
}

// Works out the fixed part of the temporary's name: "saves/a.json" gives "saves/.a.json.tmp".
// Staying in the target's folder keeps both on one file system, which rename needs.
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

// Each failure before the rename removes the temporary and leaves the target as it was. The steps
// must stay in the order create, write, flush, rename.
bool AtomicFile::write(std::string_view contents, std::string* error) {
    auto fail = [&](const char* what, const std::string& file) {
        // Taken before the message is built, because allocating strings may change errno.
        const int code = errno;
        if (error) *error = what + (" " + file) + ": " + std::strerror(code);
        return false;
    };
    // Cuts off the numbers of the previous write; process 4321 with counter 7 then yields
    // ".a.json.tmp4321_7". The underscore keeps pairs such as 12 and 3 apart from 1 and 23.
    m_temporary.resize(m_prefixLength);
    appendNumber(m_temporary, static_cast<unsigned long>(::getpid()));
    m_temporary += '_';
    appendNumber(m_temporary, g_tempCounter++);
    const char* tmp = m_temporary.c_str();
    if (!stepAllowed(FileStep::Create, m_path)) return fail("cannot create", m_temporary);
    int fd = ::open(tmp, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // Only a missing folder earns a second try; other errors, such as a denied permission, are
    // reported at once.
    if (fd < 0 && errno == ENOENT) {
        // The folder is missing (first save, or removed since): make it and try once more.
        std::error_code ec;
        std::filesystem::create_directories(m_dir, ec);
        fd = ::open(tmp, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    }
    if (fd < 0) return fail("cannot create", m_temporary);
    size_t written = 0;
    if (!stepAllowed(FileStep::Write, m_path)) {
        // close and unlink may overwrite errno, so the cause is saved and put back for `fail` to
        // read. The later steps do the same.
        const int code = errno;
        ::close(fd);
        ::unlink(tmp);
        errno = code;
        return fail("cannot write", m_temporary);
    }
    // write may take only part of the bytes: if 4096 of 10000 go through, the next round starts at
    // 4096 with 5904 left. An interrupted call is simply repeated.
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
    // The data must be on disk before the rename; otherwise a crash could leave the target's name
    // on a file whose contents never arrived.
    if (!stepAllowed(FileStep::Flush, m_path) || ::fsync(fd) != 0) {
        const int code = errno;
        ::close(fd);
        ::unlink(tmp);
        errno = code;
        return fail("cannot flush", m_temporary);
    }
    ::close(fd);
    if (!stepAllowed(FileStep::Rename, m_path) || ::rename(tmp, m_path.c_str()) != 0) {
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
    // Reached only once the new contents stand under the target's name.
    persistentFileWritten(m_path);
    return true;
}

// Binary mode keeps the bytes as they are. An empty file gives an empty string, which differs from
// none.
std::optional<std::string> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

OutputFile::~OutputFile() {
    abandon();
}

// Keeps the first error only, as later ones tend to follow from it. Call it right after the
// failing call, while errno is still that call's; it returns false so that callers can return it
// directly.
bool OutputFile::fail(const char* what) {
    if (!m_failed) m_error = std::string(what) + " " + m_target + ": " + std::strerror(errno);
    m_failed = true;
    return false;
}

bool OutputFile::open(const std::string& target, std::string* error) {
    // An object can be used again: a file still open from before is given up first, and its
    // temporary removed.
    abandon();
    m_target = target;
    m_failed = false;
    m_error.clear();
    // Refusing leaves m_fd at -1 with the reason in m_error, so a later finish still reports why
    // open failed.
    auto refuse = [&](std::string why) {
        m_error = std::move(why);
        if (error) *error = m_error;
        return false;
    };
    // Whatever the program printed goes out before the file's bytes.
    std::fflush(stdout);
    if (target == "-") {
        m_fd = STDOUT_FILENO;
        // Standard output belongs to the whole process, so neither finish nor abandon may close
        // it.
        m_closeFd = false;
        m_replacing = false;
        return true;
    }
    struct stat info {};
    std::filesystem::path path = target;
    // stat follows symlinks, so the kind tested below is that of the file at the end of the chain.
    if (::stat(target.c_str(), &info) == 0) {
        if (S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode)) {
            // Written in place: "/dev/stdout", a terminal, a pipe made with mkfifo.
            m_fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
            if (m_fd < 0) return refuse("cannot open " + target + ": " + std::strerror(errno));
            m_closeFd = true;
            m_replacing = false;
            return true;
        }
        if (!S_ISREG(info.st_mode))
            return refuse("will not write over " + target +
                          ": it is not a file, a character device or a FIFO");
        // A symlink (or a chain of them) is followed: the file it names is replaced, the link stays.
        std::error_code ec;
        // The real path puts the temporary next to the real file; renaming over the link's own
        // name would replace the link.
        path = std::filesystem::canonical(target, ec);
        if (ec) return refuse("cannot follow " + target + ": " + ec.message());
    } else if (errno == ENOENT) {
        // Missing: a dangling symlink is followed to the file it would name.
        for (int hops = 0; hops < 40; ++hops) {
            std::error_code ec;
            if (!std::filesystem::is_symlink(path, ec)) break;
            const std::filesystem::path link = std::filesystem::read_symlink(path, ec);
            if (ec) break;
            // A relative link counts from the folder that holds it: "out/latest" pointing to
            // "run7.txt" leads to "out/run7.txt".
            path = link.is_absolute() ? link : path.parent_path() / link;
        }
    } else {
        return refuse("cannot write " + target + ": " + std::strerror(errno));
    }
    m_path = path.string();
    const std::filesystem::path dir = path.parent_path().empty() ? "." : path.parent_path();
    m_temporary = (dir / ("." + path.filename().string() + ".tmp")).string();
    m_temporary += std::to_string(::getpid()) + "_" + std::to_string(g_tempCounter++);
    std::error_code ec;
    // A failure here is not looked at, since opening the temporary then fails and gives the
    // reason.
    std::filesystem::create_directories(dir, ec);
    m_fd = ::open(m_temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (m_fd < 0) return refuse("cannot create " + m_temporary + ": " + std::strerror(errno));
    m_closeFd = true;
    m_replacing = true;
    return true;
}

bool OutputFile::write(std::string_view bytes) {
    // After one failure nothing more is written, so the bytes never continue behind a gap.
    if (m_fd < 0 || m_failed) return false;
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(m_fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail("cannot write");
        written += static_cast<size_t>(n);
    }
    return true;
}

// pwrite leaves the file position alone, so a later write still appends at the end. That lets a
// caller fill in an earlier part, such as a header's size, once it is known.
bool OutputFile::writeAt(uint64_t offset, std::string_view bytes) {
    if (m_fd < 0 || m_failed || !m_replacing) return false;
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::pwrite(m_fd, bytes.data() + written, bytes.size() - written,
                                   static_cast<off_t>(offset + written));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail("cannot write");
        written += static_cast<size_t>(n);
    }
    return true;
}

// Flushes, closes, then renames, in that order; a failure on the way removes the temporary. A
// second call after a success fails with "no file is open".
bool OutputFile::finish(std::string* error) {
    auto done = [&](bool ok) {
        if (!ok && error) *error = m_error;
        return ok;
    };
    if (m_fd < 0) {
        if (m_error.empty()) m_error = "no file is open";
        return done(false);
    }
    // Terminals and pipes do not support fsync, so only a file to be renamed is flushed.
    if (!m_failed && m_replacing && ::fsync(m_fd) != 0) fail("cannot flush");
    // close can be the first call to report a write that failed late, so its result counts too.
    if (m_closeFd && ::close(m_fd) != 0 && !m_failed) fail("cannot write");
    // From here on abandon, and with it the destructor, finds nothing to do.
    m_fd = -1;
    if (m_failed) {
        if (m_replacing) ::unlink(m_temporary.c_str());
        m_replacing = false;
        return done(false);
    }
    if (m_replacing) {
        m_replacing = false;
        if (::rename(m_temporary.c_str(), m_path.c_str()) != 0) {
            // The message is made before the unlink, which could change errno.
            fail("cannot rename over");
            ::unlink(m_temporary.c_str());
            return done(false);
        }
        const std::filesystem::path dir = std::filesystem::path(m_path).parent_path();
        const int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dfd >= 0) {
            ::fsync(dfd);
            ::close(dfd);
        }
    }
    return done(true);
}

// Does nothing when no file is open, so repeated calls do no harm. m_error stays for finish to
// report.
void OutputFile::abandon() {
    if (m_fd < 0) return;
    if (m_closeFd) ::close(m_fd);
    m_fd = -1;
    if (m_replacing) ::unlink(m_temporary.c_str());
    m_replacing = false;
}

bool writeOutputFile(const std::string& target, std::string_view contents, std::string* error) {
    OutputFile file;
    if (!file.open(target, error)) return false;
    // The result can be dropped: a failed write marks the file, and finish then returns false with
    // the first error.
    file.write(contents);
    return file.finish(error);
}

// Sizes the buffer from fstat, then reads to the end of the file. Success leaves `refusal` at
// None.
std::optional<std::string> readFileLimited(const std::filesystem::path& path, uint64_t maxBytes,
                                           ReadRefusal* refusal) {
    auto refuse = [&](ReadRefusal why) -> std::optional<std::string> {
        if (refusal) *refusal = why;
        return std::nullopt;
    };
    if (refusal) *refusal = ReadRefusal::None;
    // Opened without blocking, so that a FIFO with no writer does not hang the read; the checks
    // are made on what was opened, not on the name.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return refuse(errno == ENOENT ? ReadRefusal::Missing : ReadRefusal::Unreadable);
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        ::close(fd);
        return refuse(ReadRefusal::Unreadable);
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return refuse(ReadRefusal::NotRegular);
    }
    if (static_cast<uint64_t>(info.st_size) > maxBytes) {
        ::close(fd);
        return refuse(ReadRefusal::TooLarge);
    }
    std::string text;
    text.resize(static_cast<size_t>(info.st_size));
    size_t got = 0;
    // A file that grows while it is read is cut at the limit: one byte more tells it grew past it.
    char extra = 0;
    // Once the buffer is full, reads go to the spare byte. A 10-byte file is read whole, then a
    // read of 0 ends the loop; an eleventh byte gives TooLarge, even if 11 is still within
    // maxBytes.
    for (;;) {
        char* at = got < text.size() ? text.data() + got : &extra;
        const size_t room = got < text.size() ? text.size() - got : 1;
        const ssize_t n = ::read(fd, at, room);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return refuse(ReadRefusal::Unreadable);
        }
        if (n == 0) break;
        if (got >= text.size()) {
            ::close(fd);
            return refuse(ReadRefusal::TooLarge);
        }
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    // A file that shrank after fstat filled less than the buffer; the unused zero bytes are cut
    // off.
    text.resize(got);
    return text;
}

// The phrases have no subject, so the caller puts the file's name before them or sets them in
// brackets.
std::string describeRefusal(ReadRefusal refusal, uint64_t maxBytes) {
    switch (refusal) {
    case ReadRefusal::None:
        return "was read";
    case ReadRefusal::Missing:
        return "does not exist";
    case ReadRefusal::NotRegular:
        return "is not a regular file";
    case ReadRefusal::TooLarge:
        return "is larger than " + std::to_string(maxBytes) + " bytes";
    case ReadRefusal::Unreadable:
        break;
    }
    return "cannot be read";
}

} // namespace engine
