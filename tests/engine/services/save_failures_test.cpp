/*
 * Makes a preferences save fail by putting a plain file where the data folder belongs, then
 * removes the obstacle and checks that the next save clears the entry.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/platform.h"
#include "engine/preferences.h"
#include "engine/save_failures.h"
#include "tests/support/log_capture.h"

namespace fs = std::filesystem;

// A preferences file that cannot be written is on the list until a later save of it succeeds.
TEST(SaveFailuresTest, AFailedSaveIsListedUntilTheFileIsSavedAgain) {
    const fs::path dir = fs::temp_directory_path() / ("tidalo-savefail-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The path is a setting of the whole process, so the old one is kept and put back at the end.
    const fs::path previous = engine::Platform::persistentDataPath();
    const fs::path data = dir / "data";
    std::ofstream(data) << "a file where the data folder should be\n";
    engine::Platform::setPersistentDataPath(data);
    engine::SaveFailures::clear();
    auto& prefs = engine::Preferences::instance();
    prefs.reload();
    prefs.setInt("k", 1);
    {
        testsupport::LogCapture quiet;
        EXPECT_FALSE(prefs.save());
        // Without a check for duplicates, the second failure would make the list two entries long.
        EXPECT_FALSE(prefs.save()); // listed once
    }
    EXPECT_EQ(engine::SaveFailures::files(), std::vector<fs::path>{data / "preferences.json"});

    fs::remove(data);
    // Nothing here creates the folder, so save() has to do it.
    EXPECT_TRUE(prefs.save());
    EXPECT_FALSE(engine::SaveFailures::any());
    engine::Platform::setPersistentDataPath(previous);
    // Drops the key "k" from memory, so later tests see the restored folder's values.
    prefs.reload();
    fs::remove_all(dir);
}
