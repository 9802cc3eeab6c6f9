/*
 * Checks how the game's texts are loaded, looked up, formatted and shown: a JSON string table
 * becomes rows of columns, a language picks the column, and labels receive the text with a font
 * that suits the language. Nearly everything under test hangs on process-wide state, namely the
 * string table, the chosen language, the resource root, the log sink and the environment. The
 * fixture and the small scope guards therefore save what they change and put it back. The loaded
 * table itself is not restored, so a test that reads strings must load its own first.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/data/aes.h"
#include "engine/backends/headless/headless_backend.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/ui/text.h"
#include "game/data/localization/e_string.h"
#include "game/data/localization/font_manager.h"
#include "game/data/localization/game_text_extension.h"
#include "game/data/localization/language_helper.h"
#include "game/data/localization/local_manager.h"
#include "game/data/localization/string_helper.h"
#include "game/data/localization/string_table_applyer.h"
#include "game/data/localization/util_locale.h"
#include "game/flow/settings.h"
#include "tests/support/temp_folder.h"

using namespace tidalo;
namespace fs = std::filesystem;

namespace {

const fs::path kSourceResources = fs::path(TIDALO_SOURCE_DIR) / "resources";

// Collects what the console writes while it lives.
struct LogCapture {
    // The text arrives as a string_view, which owns nothing, so a copy is kept for the later
    // checks.
    std::vector<std::string> lines;
    engine::Log::Sink previous;
    LogCapture() {
        // The sink holds a pointer to this object, so a capture must stay where it was built until
        // its destructor puts the previous sink back.
        previous = engine::Log::setSink(
            [this](engine::LogKind, std::string_view text) { lines.emplace_back(text); });
    }
    ~LogCapture() { engine::Log::setSink(previous); }
    // Counts lines, not occurrences: a line that holds the part twice adds 1.
    int count(std::string_view part) const {
        int n = 0;
        for (const std::string& line : lines)
            n += line.find(part) != std::string::npos;
        return n;
    }
};

// Sets an environment variable for one scope.
struct ScopedEnv {
    std::string name;
    // Empty means the variable was unset, which is not the same as set to an empty string; the
    // destructor unsets it in the first case and writes the text back in the second.
    std::optional<std::string> old;
    ScopedEnv(std::string variable, const char* value) : name(std::move(variable)) {
        // The old value is copied before the change below, since a pointer from getenv may go
        // stale once the environment is modified.
        if (const char* v = std::getenv(name.c_str())) old = v;
        // A null value removes the variable for the scope.
        value ? ::setenv(name.c_str(), value, 1) : ::unsetenv(name.c_str());
    }
    ~ScopedEnv() { old ? ::setenv(name.c_str(), old->c_str(), 1) : ::unsetenv(name.c_str()); }
};

// A resource root of its own, removed afterwards.
struct TempRoot {
    testsupport::TempFolder dir{"loc"};
    // Initialised before the constructor body switches the root, so it still sees the old one.
    fs::path previous = engine::Resources::root();
    TempRoot() { engine::Resources::setRoot(dir); }
    // A destructor's body runs before its members are destroyed, so the root is moved away before
    // the folder goes.
    ~TempRoot() { engine::Resources::setRoot(previous); }
    void write(const std::string& relative, const std::string& text) const { dir.write(relative, text); }
};

// The language and root are read when the fixture is built, before the test body can change them.
// TearDown runs while the engine member is still alive.
struct Localization : ::testing::Test {
    engine::Engine engine;
    eLanguage savedLanguage = GameSettings::get().app.language;
    fs::path savedRoot = engine::Resources::root();
    void TearDown() override {
        GameSettings::get().app.language = savedLanguage;
        engine::Resources::setRoot(savedRoot);
        // Fonts loaded under one test's root must not be found by the next, which may expect the
        // same font to be missing.
        FontManager::resetInstance();
    }
    LocalManager& manager() { return *LocalManager::instance(); }
};

} // namespace

TEST_F(Localization, RowsAreReadInMemberOrderWhereverTheIdStands) {
    ASSERT_TRUE(manager().loadFromJson(R"([
        {"Kr": "가", "id": 5, "En": "A"},
        {"id": "7", "Kr": "나", "En": 12, "Jp": true},
        {"Kr": "zero", "id": 0, "En": "skipped"},
        {"Kr": "negative", "En": "skipped", "id": -3},
        {"Kr": "no id"},
        {"Kr": "bad id", "id": "x"},
        "not an object",
        {"id": 8, "Kr": "first", "En": "first"},
        {"id": 8, "Kr": "second", "En": "second"}
    ])"));
    // Ids 5, 7 and 8 remain of nine entries. The ids 0, -3 and "x", the row without an id and the
    // plain string are dropped, and the two rows with id 8 count once.
    EXPECT_EQ(manager().count(), 3);
    ASSERT_NE(manager().getRow(5), nullptr);
    // The id stands between the two texts here, yet takes no column: "가" is column 0 and "A"
    // column 1.
    EXPECT_EQ(*manager().getRow(5), (std::vector<std::string>{"가", "A"}));
    // A non-string value stands for its JSON text.
    EXPECT_EQ(*manager().getRow(7), (std::vector<std::string>{"나", "12", "true"}));
    // Of two rows with the same id the later one wins.
    EXPECT_EQ(manager().getText(8, eLanguage::En), "second");
    EXPECT_EQ(manager().getText(5, eLanguage::Kr), "가");
    GameSettings::get().app.language = eLanguage::En;
    EXPECT_EQ(StringHelper::get(5), "A");

    LogCapture log;
    EXPECT_FALSE(manager().loadFromJson(R"({"id": 1})"));
    // A failed load also empties the table, so the three rows from before are gone.
    EXPECT_EQ(manager().count(), 0);
    EXPECT_FALSE(manager().loadFromJson("[{"));
    EXPECT_EQ(log.count("not a JSON array"), 2);
}

TEST_F(Localization, MissingTextsAreEmptyAndLoggedOncePerId) {
    ASSERT_TRUE(manager().loadFromJson(R"([{"id": 1, "Kr": "하나", "En": "one"}])"));
    LogCapture log;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(manager().getText(999, eLanguage::En), "");
        // Row 1 has two columns, and the French one lies past its end.
        EXPECT_EQ(manager().getText(1, eLanguage::Fr), ""); // row without that column
    }
    EXPECT_EQ(manager().getText(998, eLanguage::En), "");
    EXPECT_EQ(log.count("999"), 1);
    EXPECT_EQ(log.count("998"), 1);
    // The space after the 1 keeps longer ids that begin with 1 from matching.
    EXPECT_EQ(log.count("string 1 "), 1);
    // An id already reported as lacking one language still gives its text in another.
    EXPECT_EQ(manager().getText(1, eLanguage::En), "one");
}

TEST_F(Localization, LoadsTheEncryptedTableAndRejectsAWrongKey) {
    const std::string key = "MDEyMzQ1Njc4OWFiY2RlZjAxMjM0NTY3ODlhYmNkZWY="; // 32 bytes
    const std::string iv = "ZmVkY2JhOTg3NjU0MzIxMA==";                      // 16 bytes
    const std::string otherKey = "YWJjZGVmMDEyMzQ1Njc4OWFiY2RlZjAxMjM0NTY3ODk=";
    TempRoot root;
    // encode takes the iv before the key, while loadTable takes the key before the iv. Both are
    // strings, so a swap would compile. The file ends in .txt, but loadTable is given the path
    // without it.
    root.write("Table/StringTable.txt",
               varnik::AES::encode(R"([{"En": "Hello", "id": 3, "Kr": "x"}])", iv, key));

    manager().loadTable("Table/StringTable", key, iv);
    // Columns go by position, not by member name: "En" comes first in this row, so its text is
    // what Kr, the first column, reads.
    EXPECT_EQ(manager().getText(3, eLanguage::Kr), "Hello");

    LogCapture log;
    manager().loadTable("Table/StringTable", otherKey, iv);
    // A table that cannot be decrypted does not leave the earlier one in place.
    EXPECT_EQ(manager().count(), 0);
    manager().loadTable("Table/Nothing", key, iv);
    EXPECT_EQ(manager().count(), 0);
    EXPECT_EQ(log.count("could not be decrypted"), 1);
    EXPECT_EQ(log.count("is missing"), 1);
}

TEST_F(Localization, StringHelperFormatsAndWrapsRichText) {
    ASSERT_TRUE(manager().loadFromJson(R"([{"id": 100006, "Kr": "Lv.{0}", "En": "Lv.{0} of {1}"}])"));
    GameSettings::get().app.language = eLanguage::En;
    EXPECT_EQ(StringHelper::get(eString::Lv, 3, 5), "Lv.3 of 5");
    EXPECT_EQ(StringHelper::get(eString::Lv, std::vector<std::string>{"a", "b"}), "Lv.a of b");
    // A placeholder without an argument stays in the text as it is.
    EXPECT_EQ(StringHelper::get(eString::Lv, 7), "Lv.7 of {1}");
    EXPECT_EQ(StringHelper::getRichColorText("12AB34", "hi"), "<color=#12AB34>hi</color>");
    // The alpha of 0.2 is left out, and 0.5 * 255 = 127.5 rounds up to 128, which is 80 in hex.
    EXPECT_EQ(StringHelper::getRichColorText(engine::Color{1, 0.5f, 0, 0.2f}, "hi"),
              "<color=#FF8000>hi</color>");
    // Channels are clamped first, so 2 gives FF and -1 gives 00. Then 0.0625 * 255 = 15.94 rounds
    // to 16, hex 10, where cutting off the fraction would give 0F.
    EXPECT_EQ(StringHelper::getRichColorText(engine::Color{2, -1, 0.0625f, 1}, "x"),
              "<color=#FF0010>x</color>");
    EXPECT_EQ(StringHelper::getRichSizeText(48, "big"), "<size=48>big</size>");
}

TEST(LanguageHelperTest, MapsSystemLanguagesThenLocaleCodes) {
    struct Case {
        const char* system;
        const char* locale;
        eLanguage expected;
    };
    // Chinese is told apart by the system string, as the locale code is "zh" in those rows.
    // Languages without a match, such as "nl" or an empty string, fall back to En.
    const Case cases[] = {
        {"ko", "ko", eLanguage::Kr},
        {"en", "en", eLanguage::En},
        {"ja", "ja", eLanguage::Jp},
        {"zh-Hans", "zh", eLanguage::Cn},
        {"zh-Hant", "zh", eLanguage::Tw},
        {"zh_TW", "zh", eLanguage::Tw},
        {"zh_HK", "zh", eLanguage::Tw},
        {"zh_CN", "zh", eLanguage::Cn},
        {"vi", "vi", eLanguage::Vn},
        {"th", "th", eLanguage::Th},
        {"ru", "ru", eLanguage::Ru},
        {"id", "id", eLanguage::Id},
        {"in", "in", eLanguage::Id},
        {"it", "it", eLanguage::It},
        {"pt_BR", "pt", eLanguage::Pt},
        {"tr", "tr", eLanguage::Tr},
        {"de", "de", eLanguage::De},
        {"es", "es", eLanguage::Es},
        {"fr", "fr", eLanguage::Fr},
        {"hi", "hi", eLanguage::Hi},
        {"ms", "ms", eLanguage::My},
        {"nl", "nl", eLanguage::En},
        {"", "", eLanguage::En},
        // The system's own list wins over the locale code.
        {"de", "hi", eLanguage::De},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LanguageHelper::fromSystemLanguage(c.system, c.locale), c.expected)
            << c.system << " / " << c.locale;

    // The guard also undoes the plain setenv calls further down, since it restores the value found
    // here.
    ScopedEnv lcAll("LC_ALL", "ms_MY.UTF-8");
    EXPECT_EQ(LanguageHelper::getDeviceLanguage(), eLanguage::My);
    ::setenv("LC_ALL", "nl_NL.UTF-8", 1);
    EXPECT_EQ(LanguageHelper::getDeviceLanguage(), eLanguage::En);
    ::setenv("LC_ALL", "zh_TW.UTF-8", 1);
    EXPECT_EQ(LanguageHelper::getDeviceLanguage(), eLanguage::Tw);
    // On a zh_TW device the check may hold only if the app's own language is already Cn; this test
    // does not set that language, so both outcomes are allowed for.
    EXPECT_FALSE(LanguageHelper::isCheckChineseSimplified() &&
                 GameSettings::get().app.language != eLanguage::Cn);
    ::setenv("LC_ALL", "zh_CN.UTF-8", 1);
    EXPECT_TRUE(LanguageHelper::isCheckChineseSimplified());
}

TEST(UtilLocaleTest, SplitsTheProcessLocale) {
    struct Case {
        const char* name;
        const char* language;
        const char* country;
    };
    // The codeset after the dot and the modifier after the @ are cut off. "C" and "POSIX" name no
    // language, so both parts stay empty.
    const Case cases[] = {
        {"ko_KR.UTF-8", "ko", "KR"},
        {"sr_RS@latin", "sr", "RS"},
        {"de", "de", ""},
        {"C", "", ""},
        {"POSIX", "", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        const UtilLocale::Locale locale = UtilLocale::parse(c.name);
        EXPECT_EQ(locale.language, c.language) << c.name;
        EXPECT_EQ(locale.country, c.country) << c.name;
    }
    ScopedEnv lcAll("LC_ALL", "pt_BR.UTF-8");
    EXPECT_EQ(UtilLocale::getLanguageCode(), "pt");
    EXPECT_EQ(UtilLocale::getCountryCode(), "BR");
    // Captured from here on, so that the single lookup below accounts for the one expected line.
    LogCapture log;
    ::setenv("LC_ALL", "C", 1);
    EXPECT_EQ(UtilLocale::getLanguageCode(), "");
    // It says what it found, nothing that reads like a fault.
    EXPECT_EQ(log.count("Locale: C names no language"), 1);
    EXPECT_EQ(log.count("null"), 0);
}

TEST_F(Localization, ThaiAndJapaneseTextsMoveToTheirFonts) {
    engine::Resources::setRoot(kSourceResources);
    struct Case {
        eLanguage language;
        const char* font;
        const char* expected;
    };
    // Just the two SpoqaHanSansKR fonts are exchanged, and just for Thai and Japanese; the T and R
    // variants keep their letter. A label with another font keeps it, even in Thai.
    const Case cases[] = {
        {eLanguage::Th, eFont::SpoqaHanSansKR_T, eFont::NotoSansThai_T},
        {eLanguage::Th, eFont::SpoqaHanSansKR_R, eFont::NotoSansThai_R},
        {eLanguage::Jp, eFont::SpoqaHanSansKR_R, eFont::SpoqaHanSansJP_R},
        {eLanguage::Jp, eFont::SpoqaHanSansKR_T, eFont::SpoqaHanSansJP_T},
        {eLanguage::Kr, eFont::SpoqaHanSansKR_T, eFont::SpoqaHanSansKR_T},
        {eLanguage::En, eFont::SpoqaHanSansKR_R, eFont::SpoqaHanSansKR_R},
        {eLanguage::Th, "DejaVuSans", "DejaVuSans"},
        {eLanguage::Th, eFont::SpoqaHanSansJP_R, eFont::SpoqaHanSansJP_R},
    };
    for (const Case& c : cases) {
        GameSettings::get().app.language = c.language;
        engine::GameObject& label = engine::GameObject::create("label");
        auto& text = label.addComponent<engine::Text>();
        text.font = c.font;
        GameTextExtension::setText(text, "ข้อความ");
        EXPECT_EQ(text.font, c.expected) << static_cast<int>(c.language) << " " << c.font;
        EXPECT_EQ(text.text, "ข้อความ");
    }
    // The explicit-language form ignores the current language (the Thai row of the language list).
    GameSettings::get().app.language = eLanguage::Kr;
    engine::TextMesh mesh;
    mesh.font = eFont::SpoqaHanSansKR_T;
    GameTextExtension::setText(mesh, "ไทย", eLanguage::Th);
    EXPECT_EQ(mesh.font, eFont::NotoSansThai_T);
}

TEST_F(Localization, FontsAreCachedAndAMissingFontIsNeither) {
    TempRoot root;
    FontManager& fonts = FontManager::instance();
    // The root is an empty folder, so there is no font to load.
    EXPECT_EQ(fonts.getFont(eFont::NotoSansThai_T), nullptr);
    // Without the Thai font the label keeps its font.
    engine::Text text;
    text.font = eFont::SpoqaHanSansKR_T;
    GameTextExtension::setText(text, "ไทย", eLanguage::Th);
    EXPECT_EQ(text.font, eFont::SpoqaHanSansKR_T);

    // Not cached while missing: once the resource exists it loads.
    root.write("Font/NotoSansThai-Thin.json", R"({"file": {"path": "/nowhere/Thai.ttc", "face": 2}})");
    // The same call that gave null above now succeeds, which shows that the earlier miss was not
    // remembered.
    const engine::Font* font = fonts.getFont(eFont::NotoSansThai_T);
    ASSERT_NE(font, nullptr);
    ASSERT_EQ(font->faces.size(), 1u);
    EXPECT_EQ(font->faces[0].index, 2);
    EXPECT_EQ(font->resolvedFace(), nullptr); // the file itself is absent
    // The same pointer comes back, so the second call is served from the cache.
    EXPECT_EQ(fonts.getFont(eFont::NotoSansThai_T), font);
    GameTextExtension::setText(text, "ไทย", eLanguage::Th);
    // The label moves as soon as the font resource loads, even though no face could be resolved
    // for it.
    EXPECT_EQ(text.font, eFont::NotoSansThai_T);

    root.write("Font/Broken.json", "[1, 2]");
    // Valid JSON that is an array, not an object, is refused as a font.
    EXPECT_EQ(fonts.getFont("Broken"), nullptr);
    EXPECT_EQ(fonts.getFont("../Settings/AESSettings"), nullptr);
}

TEST_F(Localization, StringTableApplyerSetsItsTextWhenStarted) {
    ASSERT_TRUE(manager().loadFromJson(R"([{"id": 100050, "Kr": "건너뛰기", "En": "Skip"}])"));
    GameSettings::get().app.language = eLanguage::En;
    engine::GameObject& label = engine::GameObject::create("skip");
    auto& text = label.addComponent<engine::Text>();
    label.addComponent<UIStringTableApplyer>(static_cast<int>(eString::Skip));
    engine::GameObject& mesh = engine::GameObject::create("skip3d");
    auto& textMesh = mesh.addComponent<engine::TextMesh>();
    mesh.addComponent<TextMeshStringTableApplyer>(static_cast<int>(eString::Skip));
    // The components get their table and language before this point, because the first frame
    // starts them and that is when the texts are set.
    engine::FrameDriver(engine).frame();
    EXPECT_EQ(text.text, "Skip");
    EXPECT_EQ(textMesh.text, "Skip");
}

// The shipped table holds every string the code and the design tables use, in all languages.
TEST_F(Localization, ShippedStringTableCoversEveryIdInEveryLanguage) {
    const fs::path packedRoot = TIDALO_RESOURCES_DIR;
    engine::Resources::setRoot(packedRoot);
    // Serves as a test for the packed table: without it, the plain JSON from the source folder is
    // checked instead.
    if (engine::Resources::loadText(LocalManager::kStringTablePath)) {
        // Must come after the root change and before the table is read, so that settings from an
        // earlier root are not used.
        AESSettings::reload();
        manager().initialize();
    } else {
        const std::string json = testsupport::readFile(kSourceResources / "Table/StringTable.json");

        ASSERT_TRUE(manager().loadFromJson(json));
    }
    // A failed ASSERT leaves just this lambda, so the loops below go on and report further ids
    // too. The row must have exactly one column per language, and none may be empty.
    auto expectComplete = [&](int id, const std::string& where) {
        const std::vector<std::string>* row = manager().getRow(id);
        ASSERT_NE(row, nullptr) << "string " << id << " (" << where << ") is missing";
        ASSERT_EQ(row->size(), static_cast<size_t>(kLanguageCount)) << id;
        for (int column = 0; column < kLanguageCount; ++column)
            EXPECT_FALSE((*row)[static_cast<size_t>(column)].empty()) << id << " column " << column;
    };
    for (eString id : kAllStrings)
        expectComplete(static_cast<int>(id), "eString");

    static const char* const kStringMembers[] = {"nameId",     "descId",     "titleId",     "titleLinkId",
                                                 "descLinkId", "nameLinkId", "stringLinkId"};
    int referenced = 0;
    for (const auto& entry : fs::directory_iterator(kSourceResources / "Table")) {
        const std::string name = entry.path().stem().string();
        if (entry.path().extension() != ".json" || name == "StringTable") continue;
        std::ifstream in(entry.path());
        // With exceptions turned off, a file that does not parse gives a discarded value, which is
        // not an array and is skipped below.
        const nlohmann::json rows = nlohmann::json::parse(in, nullptr, false);
        if (!rows.is_array()) continue;
        // A member counts as a reference if it is an integer above 0; zero, negative and
        // non-integer values are passed over.
        for (const nlohmann::json& row : rows)
            for (const char* member : kStringMembers)
                if (row.is_object() && row.contains(member) && row[member].is_number_integer() &&
                    row[member].get<int>() > 0) {
                    expectComplete(row[member].get<int>(), name + "." + member);
                    ++referenced;
                }
    }
    // Without this the test would pass even if the scan found no references, for example after the
    // members were renamed.
    EXPECT_GT(referenced, 0);
}
