#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "engine/platform.h"
#include "tests/support/temp_folder.h"

// Every test program keeps its files in a private data folder, never the user's, and never reaches
// the real network: tests that need HTTP switch it on and talk to their own 127.0.0.1 server.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const testsupport::TempFolder dir{"tests"};
    ::setenv("XDG_DATA_HOME", dir.c_str(), 1);
    engine::Platform::setInternetReachable(false);
    return RUN_ALL_TESTS();
}
