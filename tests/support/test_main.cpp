#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

// Every test program keeps its files in a private data folder, never the user's.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const auto dir = std::filesystem::temp_directory_path() / ("tidalo-tests-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    ::setenv("XDG_DATA_HOME", dir.c_str(), 1);
    const int rc = RUN_ALL_TESTS();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return rc;
}
