#include <spawn.h>
#include <sys/wait.h>

#include <thread>

#include "engine/log.h"
#include "engine/services/url_opener.h"

extern char** environ;

namespace engine::detail {

// The desktop's opener, started with the address as its one argument.
bool handToSystemOpener(const std::string& url) {
    std::string program = "xdg-open";
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    const int rc = ::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0) {
        Log::error("UrlOpener: cannot start xdg-open for " + url);
        return false;
    }
    // Reaps the opener so it leaves no zombie; it returns as soon as the browser was asked.
    std::thread([pid] {
        int status = 0;
        ::waitpid(pid, &status, 0);
    }).detach();
    return true;
}

} // namespace engine::detail
