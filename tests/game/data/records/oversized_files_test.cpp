// Files that would read well but are larger than their reader's limit (here padded with the
// whitespace both formats skip) are refused the way damaged ones are, before they are read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/preferences.h"
#include "game/data/records/user_item_db.h"
#include "tests/game/data/database/user_db_fixture.h"

namespace tidalo::testing {
namespace {

namespace fs = std::filesystem;

void padTo(const fs::path& file, uint64_t size) {
    const uint64_t now = fs::file_size(file);
    std::ofstream(file, std::ios::app) << std::string(size - now, '\n');
}

TEST_F(UserDbTest, ValidFilesPaddedPastTheirLimitAreRefusedAsDamaged) {
    firstStart();
    DBHelper::getDB<UserItemDB>(eDB::Item)->setCount(1, 555);
    DBHelper::getDB<UserItemDB>(eDB::Item)->save();
    restart().loadAllDB();
    ASSERT_EQ(DBHelper::getDB<UserItemDB>(eDB::Item)->getCount(1), 555) << "the record reads as it is";

    // A record one byte past its limit: the next start reads it as damaged and keeps it aside.
    padTo(file(eDB::Item), DatabaseFiles::kMaxRecordBytes + 1);
    restart().loadAllDB();
    EXPECT_NE(DBHelper::getDB<UserItemDB>(eDB::Item)->getCount(1), 555);
    EXPECT_TRUE(logged("is larger than " + std::to_string(DatabaseFiles::kMaxRecordBytes) + " bytes"))
        << joined();
    DBHelper::getDB<UserItemDB>(eDB::Item)->save();
    EXPECT_TRUE(fs::exists(file(eDB::Item).string() + ".bad"));

    // The preferences likewise.
    auto& prefs = engine::Preferences::instance();
    prefs.setInt("kept", 7);
    ASSERT_TRUE(prefs.save());
    prefs.reload();
    ASSERT_EQ(prefs.getInt("kept"), 7);
    padTo(engine::Preferences::filePath(), engine::Preferences::kMaxFileBytes + 1);
    prefs.reload();
    EXPECT_FALSE(prefs.hasKey("kept"));
    EXPECT_TRUE(logged("is larger than " + std::to_string(engine::Preferences::kMaxFileBytes) + " bytes"));
    prefs.reload();
}

} // namespace
} // namespace tidalo::testing
