// The table packer (tools/pack_tables.cpp), run as the build runs it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/data/aes.h"
#include "engine/crypto/crypto.h"
#include "game/data/tables/game_tables.h"
#include "tests/support/temp_folder.h"

namespace tidalo {
namespace {

namespace fs = std::filesystem;

// 32 characters make an AES-256 key and the 16 below make an IV of one block. Both are kept in
// base64, the form the settings file holds.
const std::string kKey = engine::crypto::base64Encode(std::string_view("0123456789abcdef0123456789abcdef"));
const std::string kIv = engine::crypto::base64Encode(std::string_view("fedcba9876543210"));

using testsupport::readFile;

// Runs the packer as a child process inside a temporary folder of its own: settings.json and src
// hold the input, and packed tables land in out/Table.
class Packer : public ::testing::Test {
protected:
    void SetUp() override {
        // The packer sits in <build>/tools beside <build>/resources.
        m_packer = fs::path(TIDALO_RESOURCES_DIR).parent_path() / "tools" / "tidalo_pack_tables";
        // The skip also returns from SetUp(), so the test body does not run and no settings are
        // written.
        if (!fs::exists(m_packer)) GTEST_SKIP() << "packer not built at " << m_packer;
        fs::create_directories(m_dir / "src");
        write("settings.json",
              R"({"table":{"key":")" + kKey + R"(","iv":")" + kIv + R"("},"db":{"key":"","iv":""}})");
    }
    void write(const std::string& name, const std::string& text) { m_dir.write(name, text); }

    // Exit status; stderr in m_errors.
    int run(const std::string& args) {
        // Paths are quoted so that spaces in them survive the shell. stderr goes to a file because
        // std::system() hands back nothing but a status.
        const std::string cmd =
            "\"" + m_packer.string() + "\" " + args + " 2> \"" + (m_dir / "err.txt").string() + "\"";
        const int rc = std::system(cmd.c_str());
        m_errors = readFile(m_dir / "err.txt");
        // The raw value is a wait status, and an exit code can be taken from it only after a
        // normal exit. Any other end becomes -1, which no real exit code equals.
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }
    std::string pack(const std::string& source) {
        return "--settings \"" + (m_dir / "settings.json").string() + "\" --out \"" +
               (m_dir / "out").string() + "\" \"" + (m_dir / "src" / source).string() + "\"";
    }

    fs::path m_packer;
    testsupport::TempFolder m_dir{"packer-test"};

    std::string m_errors;
};

TEST_F(Packer, WritesBase64OfAesCbcOfTheJson) {
    write("src/ItemTable.json", "[\n  {\"id\": 1, \"maxCount\": 999999, \"iconName\": \"icon_coin\"},\n  "
                                "{\"id\": 101, \"maxCount\": 99}\n]\n");
    ASSERT_EQ(run(pack("ItemTable.json")), 0) << m_errors;
    const std::string packed = readFile(m_dir / "out" / "Table" / "ItemTable.txt");
    ASSERT_FALSE(packed.empty());
    EXPECT_TRUE(engine::crypto::base64Decode(packed));
    // decode() takes the IV before the key; both are strings, so swapping them would still
    // compile.
    const std::string plain = varnik::AES::decode(packed, kIv, kKey);
    // The line breaks and spaces of the source are gone, while rows and members keep their order.
    EXPECT_EQ(plain, R"([{"id":1,"maxCount":999999,"iconName":"icon_coin"},{"id":101,"maxCount":99}])");
    // An empty string from validate() means no complaint.
    EXPECT_EQ(findGameTable("ItemTable")->validate(plain), "");
}

TEST_F(Packer, ASourceThatDoesNotMatchItsRowClassFailsNamingTheFileAndTheMember) {
    // The first row is valid and the second has the unknown member, so checking only the start of
    // the file would not be enough.
    write("src/PlayerTable.json", R"([{"id":1,"nameId":101001},{"id":2,"startFieldLinkID":3}])");
    EXPECT_NE(run(pack("PlayerTable.json")), 0);
    EXPECT_NE(m_errors.find("PlayerTable.json"), std::string::npos) << m_errors;
    EXPECT_NE(m_errors.find("\"startFieldLinkID\""), std::string::npos) << m_errors;
    // A rejected source must leave no output that the game could load later.
    EXPECT_FALSE(fs::exists(m_dir / "out" / "Table" / "PlayerTable.txt"));

    write("src/ShopTable.json", R"([{"id":1,"active":"yes"}])");
    // Check mode is given only the source, with no settings and no output folder.
    EXPECT_NE(run("--check \"" + (m_dir / "src" / "ShopTable.json").string() + "\""), 0);
    EXPECT_NE(m_errors.find("\"active\""), std::string::npos) << m_errors;
}

TEST_F(Packer, RefusesUnknownTableNamesAndBrokenJson) {
    // An empty array is well-formed, so only the unknown table name can cause this refusal.
    write("src/FishTable.json", "[]");
    EXPECT_NE(run(pack("FishTable.json")), 0);
    EXPECT_NE(m_errors.find("FishTable"), std::string::npos) << m_errors;
    write("src/ChestTable.json", "[{\"id\":1,]");
    EXPECT_NE(run(pack("ChestTable.json")), 0);
    EXPECT_NE(m_errors.find("ChestTable.json"), std::string::npos) << m_errors;
}

TEST_F(Packer, PacksTheStringTableKeepingMemberOrder) {
    // Putting kr ahead of id shows that members are not sorted on the way through.
    std::string row = "{\"kr\":\"가\",\"id\":5";
    // Starts at 1 because kr already fills the first of the kLanguageCount texts.
    for (int i = 1; i < kLanguageCount; ++i)
        row += ",\"l" + std::to_string(i) + "\":\"t" + std::to_string(i) + "\"";
    row += "}";
    write("src/StringTable.json", "[" + row + "]");
    ASSERT_EQ(run(pack("StringTable.json")), 0) << m_errors;
    const std::string plain =
        varnik::AES::decode(readFile(m_dir / "out" / "Table" / "StringTable.txt"), kIv, kKey);
    EXPECT_EQ(plain, "[" + row + "]");
    // A single text is too few: a row has to carry every language.
    write("src/StringTable.json", R"([{"id":5,"kr":"x"}])");
    EXPECT_NE(run(pack("StringTable.json")), 0);
    EXPECT_NE(m_errors.find("language"), std::string::npos) << m_errors;
}

TEST_F(Packer, RefusesAKeyOfTheWrongLength) {
    // Replaces the settings from SetUp() and keeps the good IV, so the key alone can be at fault.
    write("settings.json", R"({"table":{"key":"c2hvcnQ=","iv":")" + kIv + R"("}})");
    write("src/ItemTable.json", "[]");
    EXPECT_NE(run(pack("ItemTable.json")), 0);
    EXPECT_NE(m_errors.find("table.key"), std::string::npos) << m_errors;
}

} // namespace
} // namespace tidalo
