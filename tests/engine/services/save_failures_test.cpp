#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/platform.h"
#include "engine/preferences.h"
#include "engine/save_failures.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

// A preferences file that cannot be written is on the list until a later save of it succeeds.
TEST(SaveFailuresTest, AFailedSaveIsListedUntilTheFileIsSavedAgain) {
    const testsupport::TempFolder dir{"savefail"};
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
        EXPECT_FALSE(prefs.save()); // listed once
    }
    EXPECT_EQ(engine::SaveFailures::files(), std::vector<fs::path>{data / "preferences.json"});

    fs::remove(data);
    EXPECT_TRUE(prefs.save());
    EXPECT_FALSE(engine::SaveFailures::any());
    engine::Platform::setPersistentDataPath(previous);
    prefs.reload();
}

// A file written again and again from its worked-out paths: each write replaces the contents, leaves
// no temporary behind, makes a folder that went missing, and says which file failed.
TEST(SaveFailuresTest, AnAtomicFileRewritesInPlaceAndNamesWhatFailed) {
    const testsupport::TempFolder dir{"atomic"};
    const auto read = testsupport::readFile;
    engine::AtomicFile file(dir / "sub" / "x.sav");
    std::string error;
    ASSERT_TRUE(file.write("first, and longer", &error)) << error;
    ASSERT_TRUE(file.write("second", &error)) << error;
    EXPECT_EQ(read(dir / "sub" / "x.sav"), "second");
    fs::remove_all(dir / "sub");
    ASSERT_TRUE(file.write("after the folder went", &error)) << error;
    EXPECT_EQ(read(dir / "sub" / "x.sav"), "after the folder went");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "sub"), fs::directory_iterator()), 1);

    // The folder is a file: nothing can be made in it.
    std::ofstream(dir / "blocked") << "not a folder";
    engine::AtomicFile blocked(dir / "blocked" / "y.sav");
    EXPECT_FALSE(blocked.write("z", &error));
    EXPECT_NE(error.find("cannot create " + (dir / "blocked" / ".y.sav.tmp").string()), std::string::npos)
        << error;
}
