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
