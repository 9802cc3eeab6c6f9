#pragma once

#include <string>

namespace engine {

// Hands an address to the desktop's opener (xdg-open) as one argument, never through a shell.
// Only http and https addresses without spaces or control characters are opened; others are
// refused and logged.
class UrlOpener {
public:
    // True when the address was handed over (or recorded, in dry-run mode).
    static bool open(const std::string& url);
    static bool isOpenable(const std::string& url);

    // Tests: record the request instead of starting a program.
    static void setDryRun(bool dryRun);
    static bool dryRun();
    // The last address accepted by open() (empty when none yet).
    static std::string lastRequest();
    static void clearLastRequest();
};

namespace detail {
// Hands a checked address to the system's opener (the desktop's program, or the browser's window).
bool handToSystemOpener(const std::string& url);
} // namespace detail

} // namespace engine
