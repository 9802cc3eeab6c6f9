#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/scenes.h"
#include "engine/backends/headless/headless_backend.h"
#include "engine/clock.h"
#include "engine/resources.h"
#include "game/flow/game_report.h"
#include "game/flow/game_scene_manager.h"
#include "game/flow/game_scenes.h"
#include "game/flow/msg/game_msg_manager.h"
#include "game/flow/msg/game_msgs.h"
#include "game/flow/run/run_game.h"
#include "game/flow/scene_names.h"
#include "game/flow/schedule/game_scheduler_manager.h"
#include "game/player/player.h"

using namespace tidalo;
using eState = RunGameStateMachine::eState;

namespace {
// The whole game up to the play scene, with fixture design data: one track of each kind (the
// second distance row must be ignored) and an equipped fish whose ability raises the score.
struct RunTest : ::testing::Test {
    engine::Engine engine;
    engine::FrameDriver driver{engine};
    void SetUp() override {
        RunGameData::get().achieveTracks = [](std::vector<RunGameData::AchieveTrack>& rows) {
            rows = {{11, eAchieve::DistanceAchieved},
                    {21, eAchieve::GemAchieved},
                    {12, eAchieve::DistanceAchieved},
                    {31, eAchieve::ScoreAchieved}};
        };
        RunGameData::get().equippedAbility = [] {
            return std::optional<RunGameData::Ability>({RunGameData::kResultCoinUp, 0.5f});
        };
        GameReport::get().reset();
        engine::Resources::setRoot(TIDALO_RESOURCES_DIR);
        content::registerAll(engine);
        engine.loadScene(eScene::Start);
        ASSERT_TRUE(driver.until([] { return currentRunGame() != nullptr; }, 1200));
        driver.frames(2);
        run = currentRunGame();
    }
    void TearDown() override { RunGameData::get() = {}; }
    // What the windows post.
    static void post(eState state) { GameMsgManager::instance()->addMsg(MsgSetRunGameState(state, {})); }
    std::vector<std::string> reported() const {
        std::vector<std::string> names;
        const nlohmann::json report = GameReport::get().toJson();
        if (report.contains("runState"))
            for (const auto& n : report.at("runState"))
                names.push_back(n.get<std::string>());
        return names;
    }
    RunGame* run = nullptr;
};
} // namespace

TEST_F(RunTest, FullRunWithReviveResultAndRetry) {
    SCOPED_TRACE("step 1: the play scene hands over to the intro");
    // The play scene's machine handed over: Init ran and went on to Intro at once.
    EXPECT_EQ(run->getCurState(), eState::Intro);
    EXPECT_EQ(reported(), (std::vector<std::string>{"None", "Init", "Intro"}));
    ASSERT_EQ(run->achieves().size(), 3u);
    EXPECT_EQ(run->achieves().at(eAchieve::DistanceAchieved)->achieveTrackId, 11);

    SCOPED_TRACE("step 2: intro, lobby, start and play; gems and distance count");
    post(eState::Lobby); // the intro's end
    post(eState::Start); // the lobby's start button
    EXPECT_EQ(run->playCount(), 1);
    post(eState::Play); // item select confirmed
    GameMsgManager::instance()->addMsg(MsgAddRunGameGem(30));
    GameMsgManager::instance()->addMsg(MsgAddRunGameGem(7));
    EXPECT_FLOAT_EQ(run->achieves().at(eAchieve::GemAchieved)->achieveValue, 37);
    ASSERT_NE(run->player(), nullptr);
    driver.seconds(0.5);
    EXPECT_GT(run->distance(), 0) << "the fish reports its distance while it swims";

    SCOPED_TRACE("step 3: the first death offers the revive one second later");
    run->player()->setState(ePlayerState::Die); // the fish dies and posts the run state itself
    EXPECT_EQ(run->getCurState(), eState::Die);
    driver.seconds(0.9);
    EXPECT_EQ(run->reviveCount(), 0) << "the offer comes one second after the death";
    driver.seconds(0.2);
    EXPECT_EQ(run->reviveCount(), 1);
    post(eState::Revive);
    driver.seconds(1.5);
    EXPECT_EQ(run->getCurState(), eState::Revive);

    SCOPED_TRACE("step 4: the second death goes to the result with the run's figures");
    run->player()->setState(ePlayerState::Die); // second death: straight to the result
    driver.seconds(1.2);
    EXPECT_EQ(run->reviveCount(), 1);
    // A dead fish reports no more distance, so the run keeps what was set last.
    GameMsgManager::instance()->addMsg(MsgSetRunGameDistance(120.9f));
    driver.frames(3);
    EXPECT_FLOAT_EQ(run->achieves().at(eAchieve::DistanceAchieved)->achieveValue, 120.9f);
    RunGame::Result result = run->getResult();
    EXPECT_EQ(result.gem, 37);
    EXPECT_FLOAT_EQ(result.distance, 120.9f);
    EXPECT_EQ(result.score, 157);
    EXPECT_EQ(result.extraScore, 78);
    EXPECT_EQ(result.achieves.at(eAchieve::GemAchieved), run->achieves().at(eAchieve::GemAchieved))
        << "records are shared";

    SCOPED_TRACE("step 5: retry resets the run and counts the play");
    post(eState::Retry); // result window's retry
    EXPECT_EQ(run->getCurState(), eState::Start);
    EXPECT_EQ(run->gem(), 0);
    EXPECT_FLOAT_EQ(run->distance(), 0);
    EXPECT_EQ(run->reviveCount(), 0);
    EXPECT_FLOAT_EQ(run->achieves().at(eAchieve::GemAchieved)->achieveValue, 0);
    EXPECT_EQ(run->playCount(), 2);
    EXPECT_EQ(run->playCountWithChest(), 2);
    EXPECT_EQ(run->playCountWithResultAds(), 2);

    SCOPED_TRACE("step 6: a quit to the lobby right after a death makes no offer");
    post(eState::Play);
    GameMsgManager::instance()->addMsg(MsgAddRunGameGem(3));
    post(eState::Die);
    post(eState::Lobby); // leaving within the second ends the death routine: no offer in the lobby
    EXPECT_EQ(run->gem(), 0) << "entering the lobby from a run resets it";
    driver.seconds(1.1);
    EXPECT_EQ(run->reviveCount(), 0);

    SCOPED_TRACE("step 7: the run states reported in order");
    EXPECT_EQ(reported(),
              (std::vector<std::string>{"None", "Init", "Intro", "Lobby", "Start", "Play", "Die", "Revive",
                                        "Die", "Retry", "Start", "Play", "Die", "Lobby"}));
}

TEST_F(RunTest, LobbyFromIntroKeepsTheRunAndAbsentTargetsAreIgnored) {
    GameMsgManager::instance()->addMsg(MsgAddRunGameGem(5));
    post(eState::Lobby);
    EXPECT_EQ(run->gem(), 5) << "coming from the intro nothing is reset";
    // Achieve messages reach only kinds that have a track.
    RunGameData::get().achieveTracks = nullptr;
    GameMsgManager::instance()->addMsg(MsgSetGameAchieveValue(eAchieve::ScoreAchieved, 4));
    GameMsgManager::instance()->addMsg(MsgIncreaseGameAchieveValue(eAchieve::ScoreAchieved, 3));
    EXPECT_FLOAT_EQ(run->achieves().at(eAchieve::ScoreAchieved)->achieveValue, 7);

    RunGameData::get().equippedAbility = [] { return std::optional<RunGameData::Ability>({1, 0.5f}); };
    EXPECT_EQ(run->getResult().extraScore, 0) << "only the result-coin ability adds";

    auto* scheduler = GameSchedulerManager::instance();
    scheduler->CreateScheduler(eScheduler::Chest, 1, engine::UnbiasedClock::now(), 60, nullptr);
    SceneHelper::loadScenePlayReload();
    ASSERT_TRUE(driver.until([this] { return engine.activeSceneName() == eScene::LoadData; }, 600));
    driver.frame(); // the scene controller initialises in its first frame
    EXPECT_EQ(currentRunGame(), nullptr);
    EXPECT_EQ(scheduler->GetSchedulerCount(), 0) << "the reload drops the old works";
    post(eState::Start); // no play scene: nothing happens, nothing breaks
    ASSERT_TRUE(driver.until([] { return currentRunGame() != nullptr; }, 1200));
    driver.frames(2);
    EXPECT_EQ(currentRunGame()->getCurState(), eState::Intro) << "a reload starts over with the intro";
    EXPECT_EQ(currentRunGame()->playCount(), 0);
}
