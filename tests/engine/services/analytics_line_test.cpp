/*
 * Compares the lines the analytics service writes with what the JSON library makes of the same
 * events. The fixture sends the output to a fresh folder and holds the clock still, so a whole
 * line can be compared as text. Tests log events, read the file back with lines() and build the
 * wanted text with expected(). The data path and clock must be set before the first event is
 * logged.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/clock.h"
#include "engine/platform.h"
#include "engine/services/analytics_service.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;
using engine::AnalyticsField;
using engine::AnalyticsParameter;
using engine::AnalyticsService;

namespace {
struct AnalyticsLineTest : ::testing::Test {
    testsupport::TempFolder temp{"analytics-line"};
    // Not made beforehand: the analytics file's folder is made when the first line is written.
    fs::path dir = temp / "data";
    fs::path previous;
    void SetUp() override {
        previous = engine::Platform::persistentDataPath();
        engine::Platform::setPersistentDataPath(dir);
        // The same number stands in expected(). Its fraction, a quarter, is exact in binary, so no
        // rounding enters the printed time.
        engine::UnbiasedClock::setSource([] { return 1766500000.25; });
    }
    void TearDown() override {
        engine::UnbiasedClock::setSource({});
        engine::Platform::setPersistentDataPath(previous);
    }

    std::vector<std::string> lines() const {
        // A file that does not exist gives no lines, so the count checks catch it.
        std::ifstream in(dir / "analytics.jsonl", std::ios::binary);
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);)
            out.push_back(line);
        return out;
    }
    // The line as the JSON library writes the event: an object keeps its members in name order,
    // and a name given twice keeps its last value.
    static std::string expected(const std::string& name, const std::vector<AnalyticsParameter>& parameters) {
        nlohmann::json line;
        line["time"] = 1766500000.25;
        line["name"] = name;
        // Starting from an object makes an event without parameters print {}; a default json value
        // would print null.
        nlohmann::json params = nlohmann::json::object();
        for (const AnalyticsParameter& p : parameters)
            std::visit([&](const auto& v) { params[p.name] = v; }, p.value);
        line["parameters"] = std::move(params);
        return line.dump();
    }
};
} // namespace

TEST_F(AnalyticsLineTest, EachEventIsTheLineTheJsonLibraryWrites) {
    // The cases cover no parameters, sorting with escaped characters, a repeated name whose second
    // value has another type, number formats, and nine parameters. In the last, p0 is given last
    // but must be written first; in the fourth, 2000.0 must keep its decimal point.
    const std::vector<std::vector<AnalyticsParameter>> events = {
        {},
        {{"zeta", int64_t{-9}}, {"alpha", 0.1}, {"mid", std::string("tab\tquote\"")}},
        {{"same", int64_t{1}}, {"other", std::string("x")}, {"same", std::string("last wins")}},
        {{"micros", int64_t{1234}}, {"currency", std::string("USD")}, {"a", 1e-7}, {"b", 2000.0}},
        {{"p1", int64_t{1}},
         {"p2", int64_t{2}},
         {"p3", int64_t{3}},
         {"p4", int64_t{4}},
         {"p5", int64_t{5}},
         {"p6", int64_t{6}},
         {"p7", int64_t{7}},
         {"p8", int64_t{8}},
         {"p0", int64_t{0}}},
    };
    AnalyticsService& analytics = AnalyticsService::current();
    for (const auto& parameters : events)
        analytics.logEvent("EventButtonRevive", parameters);
    const AnalyticsField fields[] = {{"b", int64_t{2}}, {"a", std::string_view("view")}};
    analytics.logEventView("viewed", fields);

    const auto got = lines();
    ASSERT_EQ(got.size(), events.size() + 1);
    for (size_t i = 0; i < events.size(); ++i)
        EXPECT_EQ(got[i], expected("EventButtonRevive", events[i])) << i;
    EXPECT_EQ(got.back(), expected("viewed", {{"b", int64_t{2}}, {"a", std::string("view")}}));
}

TEST_F(AnalyticsLineTest, TextThatIsNotUtf8DropsTheEventAndTheNextOnesGoOn) {
    AnalyticsService& analytics = AnalyticsService::current();
    testsupport::LogCapture log;
    // The byte ff occurs nowhere in UTF-8, and c3 opens a two-byte character that is never
    // finished. One sits in the event name, the other in a parameter value, so both places are
    // tried.
    analytics.logEvent("bad\xff", {});
    analytics.logEvent("EventAds", {{"AdsReward", std::string("\xc3")}});
    analytics.logEvent("EventAds", {});
    const auto got = lines();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], expected("EventAds", {}));
    EXPECT_TRUE(log.contains("not UTF-8"));
}
