// The desktop's answers: the environment, GNOME's switch, GTK's settings file.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "engine/motion_preference.h"
#include "engine/platform.h"

// Works out whether the user wants less motion by asking sources in a fixed order and returning
// the first definite answer, yes or no. An environment variable comes first, then the gsettings
// program if a session bus address is set, then the GTK settings files. A source that is absent or
// gives no answer falls through to the next, and with no answer at all the result is false.
extern char** environ;

namespace engine {

namespace {

// gsettings' answer, run with an argument vector (never a shell); none when it is not there.
std::optional<std::string> askGsettings() {
    int out[2];
    if (pipe(out) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    char a0[] = "gsettings", a1[] = "get", a2[] = "org.gnome.desktop.interface", a3[] = "enable-animations";
    char* argv[] = {a0, a1, a2, a3, nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "gsettings", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its own write end before reading, or read() would never report end of
    // file after the child exits.
    close(out[1]);
    std::string text;
    if (spawned == 0) {
        char buffer[256];
        ssize_t n;
        while ((n = read(out[0], buffer, sizeof buffer)) > 0 && text.size() < 4096)
            text.append(buffer, size_t(n));
        int status = 0;
        waitpid(pid, &status, 0);
        // A failed run counts as no answer, even if it printed something first.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) text.clear();
    }
    close(out[0]);
    if (text.empty()) return std::nullopt;
    return text;
}

} // namespace

bool detectReducedMotion() {
    if (auto v = reducedMotionFromEnvironment(std::getenv("TIDALO_REDUCE_MOTION"))) return *v;
    // Only a desktop session has a desktop switch to read.
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (bus && *bus)
        if (auto out = askGsettings())
            if (auto v = reducedMotionFromGsettings(*out)) return *v;
    std::filesystem::path config;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        config = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        config = std::filesystem::path(home) / ".config";
    // GTK 4 is asked before GTK 3; a file that exists but does not settle the question still lets
    // the next one answer.
    if (!config.empty())
        for (const char* version : {"gtk-4.0", "gtk-3.0"})
            if (auto text = readFile(config / version / "settings.ini"))
                if (auto v = reducedMotionFromGtkSettings(*text)) return *v;
    return false;
}

} // namespace engine
