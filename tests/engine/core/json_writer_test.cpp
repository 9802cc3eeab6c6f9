/*
 * Holds JsonWriter against nlohmann's dump(), which serves as the reference for both the bytes
 * written and the strings refused. Both feeds the same members to the writer and to a library
 * value, and the first test compares the two texts at several indents. The second compares the
 * verdicts on single strings. The last goes through Preferences and compares the saved file with
 * the library's text, so it depends on the process-wide data folder, which it puts back at the
 * end.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/json_writer.h"
#include "engine/platform.h"
#include "engine/preferences.h"
#include "tests/support/temp_folder.h"

namespace {
using Ordered = nlohmann::ordered_json;

// One document written twice: through the writer and as the library's own value, so that the
// writer's text can be held against dump().
struct Both {
    // Declared before the writer because members are initialised in this order and the writer is
    // constructed on this string. The document is an ordered_json, which keeps insertion order as
    // the writer's output does.
    std::string text;
    engine::JsonWriter writer;
    Ordered doc = Ordered::object();
    explicit Both(int indent) : writer(text, indent) { writer.beginObject(); }
    template <class V> void member(const std::string& name, V v) {
        writer.key(name);
        writer.value(v);
        doc[name] = v;
    }
    // Closes the object opened in the constructor, so it is called once, after the last member.
    std::string finish() {
        writer.endObject();
        return text;
    }
};

// Values where number formatting or escaping easily differs: floats widened to double, the sign of
// negative zero, the change to exponent notation, the limits of the integer types. JSON has no NaN
// or infinity, and dump() writes both as null.
void fillAwkwardValues(Both& b) {
    const double doubles[] = {0.1,
                              static_cast<double>(0.1f),
                              1e-7,
                              static_cast<double>(1e-7f),
                              static_cast<double>(std::numeric_limits<float>::max()),
                              1e300,
                              -0.0,
                              0.0,
                              2000.0,
                              -1.5,
                              123456789012345678.0,
                              1e15,
                              1e16,
                              1e-4,
                              1e-5,
                              std::numeric_limits<double>::denorm_min(),
                              std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::infinity()};
    int n = 0;
    for (double d : doubles)
        b.member("d" + std::to_string(n++), d);
    b.member("i64min", std::numeric_limits<int64_t>::min());
    b.member("i32", int32_t{-7});
    b.member("u64max", std::numeric_limits<uint64_t>::max());
    b.member("yes", true);
    b.member("no", false);
    b.member("escapes", std::string("quote\" back\\ \b\f\n\r\t \x01\x1f del\x7f end"));
    b.member("utf8", std::string("caf\xc3\xa9 \xe6\x97\xa5 \xf0\x9f\x90\x9f \xf4\x8f\xbf\xbf"));
    b.member("", std::string());
}
} // namespace

TEST(JsonWriterTest, WritesTheBytesDumpWritesCompactAndIndented) {
    // For dump(), -1 means everything on one line, while 0 still breaks lines but does not indent
    // them.
    for (int indent : {-1, 0, 2, 4}) {
        SCOPED_TRACE(indent);
        Both b(indent);
        fillAwkwardValues(b);
        // Nested and empty containers.
        b.writer.key("nested");
        b.writer.beginObject();
        b.writer.key("empty");
        b.writer.beginObject();
        b.writer.endObject();
        b.writer.key("list");
        b.writer.beginArray();
        b.writer.value(int32_t{1});
        b.writer.beginObject();
        b.writer.key("a");
        b.writer.beginArray();
        b.writer.endArray();
        b.writer.endObject();
        b.writer.value("x");
        b.writer.endArray();
        b.writer.endObject();
        b.doc["nested"] = Ordered::object();
        b.doc["nested"]["empty"] = Ordered::object();
        // The inner braces hold a list of one key and value pair, which the library reads as the
        // object {"a": []}, matching the object written inside the array above.
        b.doc["nested"]["list"] = Ordered::array({1, {{"a", Ordered::array()}}, "x"});
        const std::string text = b.finish();
        EXPECT_TRUE(b.writer.ok());
        EXPECT_EQ(text, b.doc.dump(indent));
    }
}

TEST(JsonWriterTest, RefusesTheTextDumpRefuses) {
    const std::string cases[] = {"plain",
                                 "\xc3\xa9",
                                 "\xe0\xa0\x80",
                                 "\xed\x9f\xbf",
                                 "\xf0\x90\x80\x80",
                                 "\xf4\x8f\xbf\xbf",
                                 "\xff",
                                 "\xc3",
                                 "a\xc3",
                                 "\xc0\x80",
                                 "\xc1\xbf",
                                 "\xe0\x80\x80",
                                 "\xed\xa0\x80",
                                 "\xf0\x80\x80\x80",
                                 "\xf4\x90\x80\x80",
                                 "\xf5\x80\x80\x80",
                                 "\x80",
                                 "\xe6\x97",
                                 "\xe6\x97x"};
    for (const std::string& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c));
        std::string text;
        engine::JsonWriter writer(text);
        writer.value(c);
        // dump() throws on malformed UTF-8 by default, so whether it throws decides what is
        // expected and the table needs no verdicts of its own.
        bool dumps = true;
        try {
            (void)Ordered(c).dump();
        } catch (const nlohmann::json::exception&) {
            dumps = false;
        }
        EXPECT_EQ(writer.ok(), dumps);
        // The text is compared only for accepted strings; what a refused one leaves in the buffer
        // is not fixed here.
        if (dumps) {
            EXPECT_EQ(text, Ordered(c).dump());
        }
    }
}

// The preferences file keeps the layout it always had: the values in key order, indented by two.
TEST(JsonWriterTest, ThePreferencesFileIsTheIndentedObjectOfItsValues) {
    namespace fs = std::filesystem;
    const testsupport::TempFolder temp{"prefs-text"};
    const fs::path dir = temp / "data"; // made by the first save
    const fs::path previous = engine::Platform::persistentDataPath();
    engine::Platform::setPersistentDataPath(dir);
    auto& prefs = engine::Preferences::instance();
    // Preferences is one instance for the whole process, so values left by other tests are dropped
    // before this one sets its own.
    prefs.reload();
    prefs.deleteAll();
    prefs.setString("name", "fish \"blue\"\n");
    prefs.setFloat("volume", 0.1f);
    prefs.setInt("count", -3);
    prefs.setString("a", "x");
    // A second set under the same key replaces the value, here a short string by a much longer
    // one.
    prefs.setString("a", "longer than the short string buffer holds");
    ASSERT_TRUE(prefs.save());

    // A plain json object, unlike ordered_json, sorts its keys, giving a, count, name, volume
    // whatever the order of the sets.
    nlohmann::json expected = nlohmann::json::object();
    expected["name"] = "fish \"blue\"\n";
    // Stored as a double, the float becomes 0.10000000149011612, and the file has to show those
    // digits rather than 0.1.
    expected["volume"] = 0.1f;
    expected["count"] = -3;
    expected["a"] = "longer than the short string buffer holds";
    EXPECT_EQ(testsupport::readFile(dir / "preferences.json"), expected.dump(2));

    // Read back as it was written, also after the folder moved.
    prefs.reload();
    EXPECT_EQ(prefs.getString("name"), "fish \"blue\"\n");
    EXPECT_EQ(prefs.getFloat("volume"), 0.1f);
    const fs::path moved = dir / "moved";
    engine::Platform::setPersistentDataPath(moved);
    // Nothing has made the new folder yet, so the reload has no file to read there and the save
    // below has to create the folder.
    prefs.reload();
    prefs.setInt("count", 4);
    ASSERT_TRUE(prefs.save());
    EXPECT_TRUE(fs::exists(moved / "preferences.json"));

    // Done while the temporary folder still exists, so that later users of the instance get
    // neither its path nor the values set here.
    engine::Platform::setPersistentDataPath(previous);
    prefs.reload();
}
