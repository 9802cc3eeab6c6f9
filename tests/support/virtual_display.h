#pragma once

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "tests/support/temp_folder.h"

namespace testsupport {

// Tests that need a real window run their own test again inside a virtual X server: the test
// checks `insideVirtualDisplay(env)` first and does the work when it is true; otherwise it starts
// the copy with `runInVirtualDisplay` and checks what came back.
struct VirtualDisplayRun {
    bool available = false; // false: xvfb-run is missing (the test skips)
    int status = -1;
    std::string log; // everything the copy printed
    bool passed() const { return status == 0 && log.find("[  PASSED  ] 1 test") != std::string::npos; }
};

inline bool insideVirtualDisplay(const char* env) {
    return std::getenv(env) != nullptr;
}

// Runs the tests matching `filter` of this program with `env`=1 inside a `screen` (WxHxD) display.
// `leakSuppressions` are leak-checker lines for libraries the window start leaks in.
inline VirtualDisplayRun runInVirtualDisplay(const char* env, std::string_view filter,
                                             std::string_view screen,
                                             std::string_view leakSuppressions = {}) {
    VirtualDisplayRun run;
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) return run;
    run.available = true;
    char exe[4096] = {};
    if (::readlink("/proc/self/exe", exe, sizeof exe - 1) <= 0) {
        run.log = "cannot find this test program";
        return run;
    }
    const TempFolder temp{"virtual-display"};
    const std::filesystem::path log = temp / "log.txt";
    std::string command;
    if (!leakSuppressions.empty()) {
        const std::filesystem::path suppressions = temp / "lsan.supp";
        std::ofstream(suppressions) << leakSuppressions;
        command = "LSAN_OPTIONS=suppressions='" + suppressions.string() + "' ";
    }
    command += std::string(env) + "=1 xvfb-run -a -s '-screen 0 " + std::string(screen) + "' '" + exe +
               "' --gtest_filter=" + std::string(filter) + " > '" + log.string() + "' 2>&1";
    run.status = std::system(command.c_str());
    run.log = readFile(log);
    return run;
}

} // namespace testsupport
