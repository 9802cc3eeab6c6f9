/*
 * Checks the way of a game table from text to typed rows. readRows() turns JSON into rows by the
 * members that the row class lists in describe(), Table decrypts the text, stores the rows and
 * finds them by id, and TableManager holds tables under a number and loads them at once or in a
 * later frame. The sample classes count the calls they receive, so the tests can see the order of
 * steps. Tests that read files build on ResourceRootFixture. The last part fills rows from lists
 * of text cells through TableRowAsset instead.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/data/aes.h"
#include "core/data/random.h"
#include "core/data/row_reader.h"
#include "core/data/table.h"
#include "core/data/table_manager.h"
#include "data_fixture.h"
#include "engine/crypto/crypto.h"
#include "engine/engine.h"
#include "tests/support/log_capture.h"

namespace datatest {

// The gap between 1 and 5 leaves numbers such as 4 that lie within the range but have no name,
// which the tests of unnamed values need.
enum class eColor : int { Red = 0, Green = 1, Blue = 5 };

} // namespace datatest

// Gives the reader the names to match and the type name for its messages. A specialization has to
// stand outside datatest, in a namespace that encloses varnik's template, and before the first use
// that would instantiate the general one; hence the namespace is closed and opened again around
// it.
template <> struct varnik::EnumTraits<datatest::eColor> {
    using E = datatest::eColor;
    static constexpr std::string_view name = "eColor";
    static constexpr EnumMember<E> members[] = {{"Red", E::Red}, {"Green", E::Green}, {"Blue", E::Blue}};
};

namespace datatest {
namespace {

// A row with one member of every kind; setters are private, the reader fills them anyway.
class SampleRow : public varnik::TableRow {
public:
    int32_t count() const { return m_count; }
    float ratio() const { return m_ratio; }
    bool flag() const { return m_flag; }
    const std::string& name() const { return m_name; }
    eColor color() const { return m_color; }
    const std::vector<int32_t>& links() const { return m_links; }
    const std::vector<std::string>& tags() const { return m_tags; }
    const std::vector<float>& weights() const { return m_weights; }
    int initializeCalls() const { return m_initializeCalls; }
    int32_t twice() const { return m_twice; }

    using varnik::TableRow::initialize;
    // Overriding this overload would hide the one that takes a row asset, hence the using
    // declaration above. m_twice is right when the call comes after the members are filled: a
    // count of 3 gives 6.
    void initialize() override {
        ++m_initializeCalls;
        m_twice = m_count * 2;
    }

    // Ties the JSON names to the members. The call counter and the doubled count are left out, so
    // the reader does not know them, and the id is read without being listed here.
    static void describe(varnik::RowSchema<SampleRow>& s) {
        s.field("count", &SampleRow::m_count)
            .field("ratio", &SampleRow::m_ratio)
            .field("flag", &SampleRow::m_flag)
            .field("name", &SampleRow::m_name)
            .field("color", &SampleRow::m_color)
            .field("links", &SampleRow::m_links)
            .field("tags", &SampleRow::m_tags)
            .field("weights", &SampleRow::m_weights);
    }

private:
    int32_t m_count = 0;
    float m_ratio = 0;
    bool m_flag = false;
    std::string m_name;
    eColor m_color = eColor::Red;
    std::vector<int32_t> m_links;
    std::vector<std::string> m_tags;
    std::vector<float> m_weights;
    int m_initializeCalls = 0;
    int32_t m_twice = 0;
};

class SampleTable : public varnik::Table<SampleRow> {
public:
    int loadDoneCalls = 0;
    // -1 tells a loadDone() that did not run from one that ran on an empty table, which would
    // store 0.
    int rowsAtLoadDone = -1;

protected:
    void loadDone() override {
        ++loadDoneCalls;
        rowsAtLoadDone = rowCount();
    }
};

class OtherRow : public varnik::TableRow {
public:
    // Lists no members. The class serves as the wrong row type in the manager's tests.
    static void describe(varnik::RowSchema<OtherRow>&) {}
};
class OtherTable : public varnik::Table<OtherRow> {};

class SampleManager : public varnik::TableManager<SampleManager> {
public:
    SampleManager() = default;
    int loadCalls = 0;
    using TableManager::load; // the overrider hides the loads of the base otherwise
    // Loads nothing by itself, so that the tests decide which tables are registered.
    void load() override { ++loadCalls; }
};

// The ids stand in neither rising nor falling order, so that file order can be told from sorted
// order. The first row sets the described members, with the color as a number, the second names
// its color, and the third has nothing but an id.
const std::string kFull =
    R"([{"id":7,"count":3,"ratio":1.5,"flag":true,"name":"seven","color":5,"links":[1,2],"tags":["a","b"],"weights":[0.5,1]},)"
    R"({"id":2,"count":1,"color":"Green"},)"
    R"({"id":9}])";

const std::string kKey = engine::crypto::base64Encode(std::string_view("0123456789abcdef0123456789abcdef"));
const std::string kIv = engine::crypto::base64Encode(std::string_view("fedcba9876543210"));

// Builds a table from plain JSON text, without a resource file.
SampleTable loaded(const std::string& text) {
    SampleTable t;
    t.loadFromText(text, "Table/Sample", "", "");
    return t;
}

// --- reading rules ---

TEST(RowReader, ReadsEveryMemberKind) {
    auto list = varnik::readRows<SampleRow>(kFull);
    ASSERT_TRUE(list.ok()) << list.error;
    ASSERT_EQ(list.rows.size(), 3u);
    const SampleRow& r = *list.rows[0];
    EXPECT_EQ(r.id(), 7);
    EXPECT_EQ(r.count(), 3);
    EXPECT_FLOAT_EQ(r.ratio(), 1.5f);
    EXPECT_TRUE(r.flag());
    EXPECT_EQ(r.name(), "seven");
    EXPECT_EQ(r.color(), eColor::Blue);
    EXPECT_EQ(r.links(), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(r.tags(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(r.weights(), (std::vector<float>{0.5f, 1.0f}));
}

TEST(RowReader, OmittedMembersKeepTheirDefaults) {
    auto list = varnik::readRows<SampleRow>(kFull);
    ASSERT_TRUE(list.ok());
    // The third row holds just its id, so the other values have to be the initializers of the
    // class.
    const SampleRow& r = *list.rows[2];
    EXPECT_EQ(r.id(), 9);
    EXPECT_EQ(r.count(), 0);
    EXPECT_EQ(r.ratio(), 0.0f);
    EXPECT_FALSE(r.flag());
    EXPECT_EQ(r.name(), "");
    EXPECT_EQ(r.color(), eColor::Red);
    EXPECT_TRUE(r.links().empty());
    // Even the id may be absent and then reads as 0. at() throws when no row was read, so a
    // failure is reported instead of reading past the end.
    EXPECT_TRUE(varnik::readRows<SampleRow>("[{}]").rows.at(0)->id() == 0);
}

TEST(RowReader, EnumerationsReadAsIntegersOrMemberNames) {
    auto list = varnik::readRows<SampleRow>(
        R"([{"id":1,"color":"Blue"},{"id":2,"color":1},{"id":3,"color":"green"}])");
    ASSERT_TRUE(list.ok()) << list.error;
    EXPECT_EQ(list.rows[0]->color(), eColor::Blue);
    EXPECT_EQ(list.rows[1]->color(), eColor::Green);
    // "green" matches Green: names of values ignore case, whereas names of members do not.
    EXPECT_EQ(list.rows[2]->color(), eColor::Green);
}

TEST(RowReader, AnUnknownMemberEmptiesTheWholeTableAndIsNamed) {
    auto list = varnik::readRows<SampleRow>(R"([{"id":1,"count":2},{"id":2,"extra":1}])");
    EXPECT_FALSE(list.ok());
    EXPECT_TRUE(list.rows.empty());
    // Rows are numbered from 1 in messages, so the second object is row 2. The valid first row is
    // dropped along with it.
    EXPECT_NE(list.error.find("row 2 (id 2)"), std::string::npos) << list.error;
    EXPECT_NE(list.error.find("unknown member \"extra\""), std::string::npos) << list.error;
}

TEST(RowReader, MemberNamesAreCaseSensitive) {
    EXPECT_FALSE(varnik::readRows<SampleRow>(R"([{"id":1,"Count":2}])").ok());
    EXPECT_FALSE(varnik::readRows<SampleRow>(R"([{"ID":1}])").ok());
}

TEST(RowReader, AValueOfTheWrongTypeEmptiesTheTableAndNamesTheMember) {
    // Nothing is converted to fit: 1.5 is not rounded, "3" is not read as a number, and 1.0 is not
    // taken for an enumeration value although it is whole. 4294967296 is 2 to the power of 32,
    // which would turn into 0 if it were cut down to 32 bits.
    const char* bad[] = {
        R"([{"id":"1"}])",
        R"([{"id":1,"count":1.5}])",
        R"([{"id":1,"count":"3"}])",
        R"([{"id":1,"count":null}])",
        R"([{"id":1,"ratio":"1"}])",
        R"([{"id":1,"flag":1}])",
        R"([{"id":1,"name":5}])",
        R"([{"id":1,"color":4}])",
        R"([{"id":1,"color":"Purple"}])",
        R"([{"id":1,"color":1.0}])",
        R"([{"id":1,"links":[1,"x"]}])",
        R"([{"id":1,"links":3}])",
        R"([{"id":1,"count":4294967296}])",
        R"([{"id":1,"tags":[1]}])",
    };
    for (const char* text : bad) {
        auto list = varnik::readRows<SampleRow>(text);
        EXPECT_FALSE(list.ok()) << text;
        EXPECT_TRUE(list.rows.empty()) << text;
        EXPECT_NE(list.error.find("member \""), std::string::npos) << text << " -> " << list.error;
    }
    // List elements are numbered from 0, unlike rows, so the "x" in second place is element 1.
    EXPECT_NE(varnik::readRows<SampleRow>(R"([{"id":1,"links":[1,"x"]}])").error.find("element 1"),
              std::string::npos);
}

// null stands for empty in strings and lists, though the count in the test above refuses it.
TEST(RowReader, NullStringsAndListsReadAsEmpty) {
    auto list = varnik::readRows<SampleRow>(R"([{"id":1,"name":null,"links":null}])");
    ASSERT_TRUE(list.ok()) << list.error;
    EXPECT_EQ(list.rows[0]->name(), "");
    EXPECT_TRUE(list.rows[0]->links().empty());
}

TEST(RowReader, TextThatIsNotAnArrayOfObjectsReadsNoRows) {
    for (const char* text :
         {"", "not json", "{\"id\":1}", "[1,2]", "[{\"id\":1},]", "[null]", "[{\"id\":1}] trailing"}) {
        auto list = varnik::readRows<SampleRow>(text);
        EXPECT_FALSE(list.ok()) << text;
        EXPECT_TRUE(list.rows.empty()) << text;
    }
    // An empty array is a good table without rows. Callers therefore have to ask ok() about errors
    // and not look at whether rows are empty.
    EXPECT_TRUE(varnik::readRows<SampleRow>("[]").ok());
}

// The game keeps a row whose enumeration value this version does not name (it then matches no
// member); the strict read of the table tools refuses it. A name that matches nothing stays an error.
TEST(RowReader, UnnamedEnumValuesAreKeptOnlyWhenAskedAndNoted) {
    const char* text = R"([{"id":1,"color":4},{"id":2,"color":"Green"}])";
    const auto strict = varnik::readRows<SampleRow>(text);
    EXPECT_FALSE(strict.ok());
    EXPECT_NE(strict.error.find("4 is not a value of eColor"), std::string::npos) << strict.error;

    const auto kept = varnik::readRows<SampleRow>(text, varnik::EnumValues::KeepUnnamed);
    ASSERT_TRUE(kept.ok()) << kept.error;
    ASSERT_EQ(kept.rows.size(), 2u);
    // The number survives as it was written, so code that switches over eColor can meet a value
    // outside its members.
    EXPECT_EQ(static_cast<int>(kept.rows[0]->color()), 4);
    EXPECT_EQ(kept.rows[1]->color(), eColor::Green);
    // The kept value leaves ok() true, so the note is the trace of it. The second row has a named
    // value and adds no note.
    ASSERT_EQ(kept.notes.size(), 1u);
    EXPECT_NE(kept.notes[0].find("row 1 (id 1): member \"color\": 4 is not a value of eColor"),
              std::string::npos)
        << kept.notes[0];

    EXPECT_FALSE(
        varnik::readRows<SampleRow>(R"([{"id":1,"color":"Purple"}])", varnik::EnumValues::KeepUnnamed).ok());
    EXPECT_FALSE(varnik::readRows<SampleRow>(text).ok()) << "the next strict read is strict again";
}

TEST(RowReader, WriteRowsRoundTrips) {
    auto list = varnik::readRows<SampleRow>(kFull);
    ASSERT_TRUE(list.ok());
    // The writer has to use names and forms that the reader takes back, since one unknown member
    // would empty the table read again.
    const std::string text = varnik::writeRows<SampleRow>(list.rows);
    auto again = varnik::readRows<SampleRow>(text);
    ASSERT_TRUE(again.ok()) << again.error;
    ASSERT_EQ(again.rows.size(), 3u);
    EXPECT_EQ(again.rows[0]->tags(), list.rows[0]->tags());
    EXPECT_EQ(again.rows[1]->color(), eColor::Green);
}

// --- tables ---

TEST(Table, KeepsFileOrderAndSortsOnRequest) {
    SampleTable t = loaded(kFull);
    EXPECT_EQ(t.rowCount(), 3);
    EXPECT_EQ(t.getIds(), (std::vector<int32_t>{7, 2, 9}));
    EXPECT_EQ(t.getSortIds(), (std::vector<int32_t>{2, 7, 9}));
    // This is the file order backwards, not a falling sort, which would give 9, 7, 2.
    EXPECT_EQ(t.getReverseIds(), (std::vector<int32_t>{9, 2, 7}));
    std::vector<int32_t> visited;
    t.forEach([&](int32_t id, const SampleRow& row) {
        EXPECT_EQ(id, row.id());
        visited.push_back(id);
    });
    EXPECT_EQ(visited, (std::vector<int32_t>{7, 2, 9}));
    std::vector<int32_t> enumerated;
    // The enumerator and rows() have to visit in the same order as forEach, so callers can pick
    // any of the three.
    for (const auto& e : t.getEnumerator())
        enumerated.push_back(e.id);
    EXPECT_EQ(enumerated, visited);
    std::vector<int32_t> ranged;
    for (const SampleRow& r : t.rows())
        ranged.push_back(r.id());
    EXPECT_EQ(ranged, visited);
}

TEST(Table, FindRowGivesTheFirstMatchInFileOrder) {
    // Ids 5 and 3 both have a count of 1. The expected 5 shows that the search follows the file
    // and not the ids.
    SampleTable t = loaded(R"([{"id":5,"count":1},{"id":3,"count":1},{"id":1,"count":2}])");
    const SampleRow* r = t.findRow([](const SampleRow& row) { return row.count() == 1; });
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->id(), 5);
    EXPECT_EQ(t.findRow([](const SampleRow& row) { return row.count() == 9; }), nullptr);
}

TEST(Table, GetRowOfAnAbsentIdGivesNone) {
    SampleTable t = loaded(kFull);
    ASSERT_NE(t.getRow(2), nullptr);
    EXPECT_EQ(t.getRow(2)->count(), 1);
    EXPECT_EQ(t.getRow(3), nullptr);
    EXPECT_TRUE(t.existRow(9));
    EXPECT_FALSE(t.existRow(3));
    // Through the interface a row is found without knowing its class, and an absent id gives null
    // there too.
    const varnik::ITable& asInterface = t;
    EXPECT_NE(asInterface.getRow(7), nullptr);
    EXPECT_EQ(asInterface.getRow(8), nullptr);
}

TEST(Table, InitializeRunsOnEveryRowAndLoadDoneOnceAfterAllRows) {
    SampleTable t = loaded(kFull);
    EXPECT_EQ(t.loadDoneCalls, 1);
    // The rows are in place by the time loadDone() runs, so a table can build its own lookups over
    // them there.
    EXPECT_EQ(t.rowsAtLoadDone, 3);
    t.forEach([](int32_t, const SampleRow& r) {
        EXPECT_EQ(r.initializeCalls(), 1);
        EXPECT_EQ(r.twice(), r.count() * 2);
    });
}

TEST(Table, ARepeatedIdKeepsTheFirstRow) {
    // The later row with id 1 is dropped and does not replace the first, which leaves two rows.
    // Unlike a bad member, a repeated id does not empty the table.
    SampleTable t = loaded(R"([{"id":1,"count":1},{"id":1,"count":2},{"id":2}])");
    EXPECT_EQ(t.rowCount(), 2);
    EXPECT_EQ(t.getRow(1)->count(), 1);
}

TEST(Table, GetRandIdIsUniformOverTheIds) {
    // A fixed seed repeats the same draws, so the bounds below cannot fail by chance on one run
    // and pass on the next.
    varnik::Random::setSeed(1234);
    SampleTable t = loaded(kFull);
    std::map<int32_t, int> counts;
    for (int i = 0; i < 3000; ++i)
        counts[t.getRandId()]++;
    // The size is checked before counts[id] is used below, because that operator would add an
    // absent id.
    EXPECT_EQ(counts.size(), 3u);
    for (int32_t id : {7, 2, 9}) {
        // 3000 draws over three ids average 1000 for one id, with a standard deviation of about
        // 26, so the bounds of 850 and 1150 leave ample room.
        EXPECT_GT(counts[id], 850) << id;
        EXPECT_LT(counts[id], 1150) << id;
    }
}

// --- loading from resources ---

using TableLoad = ResourceRootFixture;

TEST_F(TableLoad, ReadsAnEncryptedResource) {
    // The file has the ending .txt, while load() is given the path without it.
    writeResource("Table/Sample.txt", varnik::AES::encode(kFull, kIv, kKey));
    SampleTable t;
    t.load("Table/Sample", kIv, kKey);
    EXPECT_EQ(t.rowCount(), 3);
    EXPECT_TRUE(t.loadError().empty());
}

TEST_F(TableLoad, AnEmptyIvOrKeyReadsPlainJson) {
    writeResource("Table/Sample.txt", kFull);
    SampleTable a, b, c;
    a.load("Table/Sample", "", kKey);
    b.load("Table/Sample", kIv, "");
    c.load("Table/Sample", "", "");
    EXPECT_EQ(a.rowCount(), 3);
    EXPECT_EQ(b.rowCount(), 3);
    EXPECT_EQ(c.rowCount(), 3);
}

TEST_F(TableLoad, AMissingFileLoadsEmptyAndIsLoggedWithItsPath) {
    SampleTable t;
    t.load("Table/Missing", kIv, kKey);
    EXPECT_EQ(t.rowCount(), 0);
    // loadDone() runs even when nothing could be loaded, so an override has to cope with an empty
    // table.
    EXPECT_EQ(t.loadDoneCalls, 1);
    EXPECT_TRUE(logged("Table/Missing"));
}

TEST_F(TableLoad, AFileThatDoesNotDecryptLoadsEmpty) {
    // A valid key of 32 bytes, so the load fails by decrypting with a different key and not by the
    // key's length.
    const std::string otherKey =
        engine::crypto::base64Encode(std::string_view("ffffffffffffffffffffffffffffffff"));
    writeResource("Table/WrongKey.txt", varnik::AES::encode(kFull, kIv, otherKey));
    writeResource("Table/NotBase64.txt", "this is not base64 {]");
    // Plain JSON is refused when a key and an IV are given; the loader does not fall back to
    // reading it as it stands.
    writeResource("Table/PlainButEncryptedExpected.txt", kFull);
    writeResource("Table/Empty.txt", "");
    for (const char* path :
         {"Table/WrongKey", "Table/NotBase64", "Table/PlainButEncryptedExpected", "Table/Empty"}) {
        SampleTable t;
        t.load(path, kIv, kKey);
        EXPECT_EQ(t.rowCount(), 0) << path;
        EXPECT_FALSE(t.loadError().empty()) << path;
        // The log collects the lines of the whole test, but the paths differ, so the search finds
        // the line about this file.
        EXPECT_TRUE(logged(path)) << path;
    }
}

TEST_F(TableLoad, AKeyOfTheWrongLengthLoadsEmpty) {
    writeResource("Table/Sample.txt", varnik::AES::encode(kFull, kIv, kKey));
    const std::string key20 = engine::crypto::base64Encode(std::string_view("01234567890123456789"));
    SampleTable t;
    t.load("Table/Sample", kIv, key20);
    EXPECT_EQ(t.rowCount(), 0);
    SampleTable u;
    // The text is proper Base64, so its length is what gets refused.
    u.load("Table/Sample", "AAAA", kKey); // a 3-byte IV
    EXPECT_EQ(u.rowCount(), 0);
}

TEST_F(TableLoad, MalformedJsonLoadsEmpty) {
    // The text decrypts and is proper JSON. The unknown member in the second row empties the
    // table, and its name has to reach the log so that the fault can be found in the file.
    writeResource("Table/Bad.txt",
                  varnik::AES::encode(R"([{"id":1,"count":2},{"id":2,"typo":1}])", kIv, kKey));
    SampleTable t;
    t.load("Table/Bad", kIv, kKey);
    EXPECT_EQ(t.rowCount(), 0);
    EXPECT_TRUE(logged("typo"));
}

// --- the manager ---

class TableManagerTest : public ResourceRootFixture {
protected:
    // The instance is shared by the process, so tables registered by one test would still be there
    // for the next. It goes first, while the test's resources root and log sink are still in
    // place.
    void TearDown() override {
        SampleManager::resetInstance();
        ResourceRootFixture::TearDown();
    }
};

TEST_F(TableManagerTest, InitializeStoresTheCallbackAndCallsLoad) {
    SampleManager& m = SampleManager::instance();
    int callbacks = 0;
    m.initialize([&] { ++callbacks; });
    EXPECT_EQ(m.loadCalls, 1);
    writeResource("Table/Sample.txt", kFull);
    m.load<SampleTable>(3, "Table/Sample", "", "");
    // A missing file still registers a table, without rows, and still runs the callback. That
    // makes two callbacks and two tables, so neither number tells whether the loads succeeded.
    m.load<SampleTable>(4, "Table/Missing", "", "");
    EXPECT_EQ(callbacks, 2);
    EXPECT_EQ(m.tableCount(), 2);
    EXPECT_EQ(m.getRowCount(3), 3);
    EXPECT_EQ(m.getRowCount(4), 0);
    EXPECT_TRUE(m.existRow(3, 7));
    EXPECT_FALSE(m.existRow(3, 8));
}

TEST_F(TableManagerTest, GetTableOfAnUnregisteredKeyFailsWithNone) {
    SampleManager& m = SampleManager::instance();
    testsupport::LogCapture log;
    EXPECT_EQ(m.getTable<SampleTable>(42), nullptr);
    EXPECT_TRUE(log.contains("Failed getTable(), 42 is not found"));
    // An unknown number gives the same 0 as an empty table; the log line tells the two apart.
    EXPECT_EQ(m.getRowCount(-7), 0);
    EXPECT_TRUE(log.contains("Failed getTable(), -7 is not found"));
    EXPECT_FALSE(m.existRow(5, 1));
}

TEST_F(TableManagerTest, GetTableAndGetRowAreNoneForAnotherClass) {
    SampleManager& m = SampleManager::instance();
    writeResource("Table/Sample.txt", kFull);
    m.load<SampleTable>(1, "Table/Sample", "", "");
    EXPECT_NE(m.getTable<SampleTable>(1), nullptr);
    // A base class of the registered table is accepted as well, so the check works like a dynamic
    // cast and does not ask for the exact type.
    EXPECT_NE((m.getTable<varnik::Table<SampleRow>>(1)), nullptr);
    EXPECT_EQ(m.getTable<OtherTable>(1), nullptr);
    const SampleRow* r = m.getRow<SampleTable, SampleRow>(1, 7);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->count(), 3);
    // The additional parentheses are needed because the macro would otherwise split its arguments
    // at the comma between the template arguments.
    EXPECT_EQ((m.getRow<SampleTable, SampleRow>(1, 8)), nullptr);
    // The row class is checked on its own: the right table and an existing id still give null for
    // a foreign row type.
    EXPECT_EQ((m.getRow<SampleTable, OtherRow>(1, 7)), nullptr);
    EXPECT_EQ((m.getRow<OtherTable, OtherRow>(1, 7)), nullptr);
}

TEST_F(TableManagerTest, AsyncLoadsRegisterOnTheMainThreadInALaterFrame) {
    // The engine has to exist before the load is started, since its step() is what carries the
    // load to its end.
    engine::Engine engineInstance;
    writeResource("Table/Sample.txt", varnik::AES::encode(kFull, kIv, kKey));
    SampleManager& m = SampleManager::instance();
    int callbacks = 0;
    m.initialize([&] {
        ++callbacks;
        // Registered only with its rows in.
        EXPECT_EQ(m.getRowCount(1), 3);
    });
    auto request = m.loadAsync<SampleTable>(1, "Table/Sample", kIv, kKey);
    ASSERT_TRUE(request);
    bool handlerSawTable = false;
    request->onCompleted([&] { handlerSawTable = m.getTable<SampleTable>(1) != nullptr; });
    // Nothing is registered by the call itself, even though the file is there, so code must not
    // use the table right after loadAsync().
    EXPECT_FALSE(request->isDone());
    EXPECT_EQ(m.tableCount(), 0);
    EXPECT_EQ(m.getTable<SampleTable>(1), nullptr);
    // Five frames are the limit, so a load that does not finish fails the checks below instead of
    // hanging the test.
    for (int frame = 0; frame < 5 && !request->isDone(); ++frame)
        engineInstance.step(1.0 / 60.0);
    EXPECT_TRUE(request->isDone());
    // The table is registered before the completion handlers run, so a handler may use it straight
    // away.
    EXPECT_TRUE(handlerSawTable);
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(m.getTable<SampleTable>(1)->loadDoneCalls, 1);
}

TEST_F(TableManagerTest, AnAsyncLoadOfAMissingFileRegistersAnEmptyTable) {
    engine::Engine engineInstance;
    SampleManager& m = SampleManager::instance();
    auto request = m.loadAsync<SampleTable>(2, "Table/Nope", kIv, kKey);
    for (int frame = 0; frame < 5 && !request->isDone(); ++frame)
        engineInstance.step(1.0 / 60.0);
    // A missing file completes the request just as a good one does. Being done therefore does not
    // mean that there are rows.
    ASSERT_TRUE(request->isDone());
    EXPECT_EQ(m.getRowCount(2), 0);
    EXPECT_TRUE(logged("Table/Nope"));
}

TEST_F(TableManagerTest, APendingLoadOutlivingItsManagerDoesNothing) {
    engine::Engine engineInstance;
    writeResource("Table/Sample.txt", kFull);
    // The instance is destroyed while the load is pending. Finishing the load must then leave the
    // manager alone, though the request is still completed for whoever holds it.
    auto request = SampleManager::instance().loadAsync<SampleTable>(1, "Table/Sample", "", "");
    SampleManager::resetInstance();
    // Runs the five frames without stopping early, so that work arriving after the request is done
    // would show up as well.
    for (int frame = 0; frame < 5; ++frame)
        engineInstance.step(1.0 / 60.0);
    EXPECT_TRUE(request->isDone());
}

// --- row assets ---

TEST(TableRowAsset, CellReadersConvertAndAdvance) {
    // The readers take the cell at the index and move the index on by one, whether or not the cell
    // converts. The ten cells are read in turn from index 0, and one more read goes past the end,
    // which is how i reaches 11.
    const varnik::TableRowAsset::Cells cells = {"12",           "x",      "2.5", "0",   "3",
                                                "line\\nbreak", "1;2;;4", "a|b", "1;x", ""};
    int i = 0;
    EXPECT_EQ(varnik::TableRowAsset::toInt(cells, i), 12);
    EXPECT_EQ(varnik::TableRowAsset::toInt(cells, i), 0); // "x"
    EXPECT_FLOAT_EQ(varnik::TableRowAsset::toFloat(cells, i), 2.5f);
    EXPECT_FALSE(varnik::TableRowAsset::toBool(cells, i));
    EXPECT_TRUE(varnik::TableRowAsset::toBool(cells, i));
    // j keeps the index 5, so the same cell can be read twice: once turning the two characters \n
    // into a line break, once leaving them.
    int j = i;
    EXPECT_EQ(varnik::TableRowAsset::toString(cells, i, true), "line\nbreak");
    EXPECT_EQ(varnik::TableRowAsset::toString(cells, j, false), "line\\nbreak");
    EXPECT_EQ(i, 6);
    auto parts = varnik::TableRowAsset::toList<std::string>(cells, ';', i);
    ASSERT_TRUE(parts);
    // A list of strings keeps the empty piece between two separators.
    EXPECT_EQ(*parts, (std::vector<std::string>{"1", "2", "", "4"}));
    auto single = varnik::TableRowAsset::toList<std::string>(cells, ';', i);
    EXPECT_EQ(*single, (std::vector<std::string>{"a|b"}));
    // One piece that is not a number refuses the whole list, but i still moves on to the next
    // cell.
    EXPECT_FALSE(varnik::TableRowAsset::toList<int32_t>(cells, ';', i)); // "1;x"
    EXPECT_EQ(varnik::TableRowAsset::toInt(cells, i), 0);                // ""
    EXPECT_EQ(varnik::TableRowAsset::toInt(cells, i), 0);                // past the end
    EXPECT_EQ(i, 11);
    // Goes back to "1;2;;4", which was a good list of strings above and fails as integers because
    // of its empty piece.
    int k = 6;
    EXPECT_FALSE(varnik::TableRowAsset::toList<int32_t>(cells, ';', k)); // empty piece
    const varnik::TableRowAsset::Cells ints = {"1;2;3"};
    int m = 0;
    EXPECT_EQ(*varnik::TableRowAsset::toList<int32_t>(ints, ';', m), (std::vector<int32_t>{1, 2, 3}));
}

class NamedAsset : public varnik::TableRowAsset {
public:
    std::string label;
    // The base has to parse first: it takes the id and moves i on. For the cells "3" and "three"
    // the label then reads the second one; the other way round it would read the id.
    void parse(const Cells& cells, int& i) override {
        TableRowAsset::parse(cells, i);
        label = toString(cells, i, true);
    }
};

class AssetRow : public varnik::TableRow {
public:
    std::string label;
    using varnik::TableRow::initialize;
    // The cast is not checked, so this row class has to be loaded with NamedAsset as the asset
    // type, as the test below does.
    void initialize(const varnik::TableRowAsset& asset) override {
        label = static_cast<const NamedAsset&>(asset).label;
    }
    static void describe(varnik::RowSchema<AssetRow>&) {}
};
class AssetTable : public varnik::Table<AssetRow> {};

TEST_F(TableLoad, ATableAssetFillsRowsThroughTheirRowAssets) {
    // Row assets come from a .json file holding lists of cells. In JSON the double backslash
    // stands for one, so the cell holds a backslash and an n, and the label's parsing turns them
    // into a line break.
    writeResource("Table/Asset.json", R"({"rows":[["3","three"],["1","one\\nline"]]})");
    AssetTable t;
    t.loadFromAsset<varnik::TableAsset<NamedAsset>, NamedAsset>("Table/Asset");
    ASSERT_EQ(t.rowCount(), 2);
    EXPECT_EQ(t.getIds(), (std::vector<int32_t>{3, 1}));
    EXPECT_EQ(t.getRow(1)->label, "one\nline");
    // An asset that cannot be found leaves the table empty, as a missing text file does.
    AssetTable missing;
    missing.loadFromAsset<varnik::TableAsset<NamedAsset>, NamedAsset>("Table/NoAsset");
    EXPECT_EQ(missing.rowCount(), 0);
}

} // namespace
} // namespace datatest
