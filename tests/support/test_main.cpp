#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "engine/platform.h"

// Every test program keeps its files in a private data folder, never the user's, and never reaches
// the real network: tests that need HTTP switch it on and talk to their own 127.0.0.1 server.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const auto dir = std::filesystem::temp_directory_path() / ("tidalo-tests-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    ::setenv("XDG_DATA_HOME", dir.c_str(), 1);
    engine::Platform::setInternetReachable(false);
    const int rc = RUN_ALL_TESTS();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return rc;
}
