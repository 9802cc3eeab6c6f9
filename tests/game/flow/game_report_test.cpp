#include <gtest/gtest.h>

#include <string>

#include "game/flow/game_report.h"

using tidalo::GameReport;

// Runs and run states are kept as records and come out as the report's JSON lists, in order,
// also past the room made ahead and with causes longer than it holds.
TEST(GameReportTest, RecordsComeOutInOrderPastTheRoomMadeAhead) {
    GameReport report;
    report.reserveRuns(2);
    EXPECT_EQ(report.toJson()["runs"], nlohmann::json::array()) << "listed before any run ends";
    const std::string longCause(200, 'x');
    for (int i = 0; i < 300; ++i) {
        report.addRunState("Play");
        report.addRun(1.5f * static_cast<float>(i), i, 2 * i, 3, i % 2 == 0,
                      i == 299 ? longCause : "Obstacle_Mine", 0.5 * i, i % 3);
    }
    report.data()["frames"] = 7;
    const nlohmann::json out = report.toJson();
    ASSERT_EQ(out["runs"].size(), 300u);
    EXPECT_EQ(out["runs"][10], (nlohmann::json{{"distance", 15.0f},
                                               {"gem", 10},
                                               {"score", 20},
                                               {"extraScore", 3},
                                               {"revived", true},
                                               {"cause", "Obstacle_Mine"},
                                               {"seconds", 5.0},
                                               {"poisonHits", 1}}));
    EXPECT_EQ(out["runs"][299]["cause"], longCause);
    EXPECT_EQ(out["runState"].size(), 300u);
    EXPECT_EQ(out["frames"], 7);

    report.reset();
    EXPECT_EQ(report.toJson(), nlohmann::json::object());
}

// Taps come out as the list of {"button", "at"} objects the report always had, in order and past
// the room made ahead, with names copied (a temporary's too) and cleared by reset.
TEST(GameReportTest, TapsComeOutAsTheReportsListOfButtonsAndTimes) {
    GameReport report;
    EXPECT_FALSE(report.toJson().contains("taps")) << "no taps, no list";
    nlohmann::json expected = nlohmann::json::array();
    const std::string longName = "Button" + std::string(120, 'L');
    for (int i = 0; i < 6000; ++i) {
        std::string name = i % 7 == 0 ? "ButtonFish" + std::to_string(i % 13) : "ButtonStart";
        if (i == 4321) name = longName;
        const double at = 0.3 * i + 0.017;
        report.addTap(name, at);
        name.assign("overwritten");
        expected.push_back({{"button", i == 4321    ? longName
                                       : i % 7 == 0 ? "ButtonFish" + std::to_string(i % 13)
                                                    : std::string("ButtonStart")},
                            {"at", at}});
    }
    report.data()["frames"] = 3;
    const nlohmann::json out = report.toJson();
    EXPECT_EQ(out["taps"], expected);
    EXPECT_EQ(out["taps"][7].dump(), R"({"at":2.117,"button":"ButtonFish7"})") << "the same text in the file";
    EXPECT_EQ(out["frames"], 3);

    report.reset();
    EXPECT_EQ(report.toJson(), nlohmann::json::object());
    report.addTap("AdClose", 1.5);
    EXPECT_EQ(report.toJson()["taps"], (nlohmann::json{{{"button", "AdClose"}, {"at", 1.5}}}));
}
