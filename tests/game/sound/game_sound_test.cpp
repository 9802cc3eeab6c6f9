/*
 * Checks the game's sound on three levels: the clips on their own, the sound manager inside the
 * booted game, and the audio recorded from a whole run. The fixture loads the start scene and
 * steps frames until a run exists. Its tests then play sounds, post run states or change settings,
 * and read the outcome from the manager and its speaker pools, stepping virtual time where a fade
 * or a posted state has to take effect. The recording test starts the game as a separate process
 * and measures the WAV file it leaves behind.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/options.h"
#include "content/scenes.h"
#include "engine/audio/audio_clip.h"
#include "engine/backends/headless/headless_backend.h"
#include "engine/resources.h"
#include "game/data/records/user_setting_db.h"
#include "game/data/tables/game_table_manager.h"
#include "game/flow/msg/game_msg_manager.h"
#include "game/flow/msg/game_msgs.h"
#include "game/flow/run/run_game.h"
#include "game/flow/scene_names.h"
#include "game/sound/game_sound_manager.h"
#include "tests/support/temp_folder.h"

using namespace tidalo;
using eState = RunGameStateMachine::eState;
namespace fs = std::filesystem;

namespace {

std::string readAll(const fs::path& file) {
    return testsupport::readFile(file);
}

// Converts a linear level to decibels, with 1.0 as 0 dB and 0.5 as about -6 dB. The floor of 1e-9
// keeps the logarithm finite, so pure silence reads as -180 dB.
double dbfs(double linear) {
    return 20 * std::log10(std::max(linear, 1e-9));
}

// The whole game booted to its play scene.
struct GameSoundTest : ::testing::Test {
    engine::Engine engine;
    // Built from engine, so it has to stay declared after it.
    engine::FrameDriver driver{engine};
    GameSoundManager* sound = nullptr;

    void SetUp() override {
        engine::Resources::setRoot(TIDALO_RESOURCES_DIR);
        content::registerAll(engine);
        engine.loadScene(eScene::Start);
        // If no run appears within the limit, this fatal failure keeps the test body from running,
        // so sound is not used while it is still null.
        ASSERT_TRUE(driver.until([] { return currentRunGame() != nullptr; }, 1200));
        sound = GameSoundManager::instance();
    }
    static void post(eState state) { GameMsgManager::instance()->addMsg(MsgSetRunGameState(state, {})); }
    // Music ids are looked up in the config table, so the tests still hold when the table names
    // another clip.
    int bgm(eCommon key) { return GameTableManager::instance().getConfigIntValue(key); }
    // Speakers are matched by clip path, and one that has finished is passed over. The result is
    // the volume of the first match still playing, or -1, which no expected level equals.
    float levelOf(eResource id) {
        for (auto& s : sound->sePool())
            if (s->filepath == sound->pathOf(int(id)) && s->sound().isPlaying()) return s->sound().volume();
        return -1;
    }
};

} // namespace

TEST(GameSoundClips, EverySoundOfTheResourceTableIsAcleanClip) {
    engine::Resources::setRoot(TIDALO_RESOURCES_DIR);
    // Resource ids of every clip; the music ids come from the config table.
    const int ids[] = {101, 102, 301, 302, 303, 306, 307, 308, 309, 310,
                       312, 313, 314, 315, 317, 318, 319, 320, 321, 322};
    // The sounds the game loops: their last sample must lead smoothly into their first.
    const std::vector<std::string> looped = {"BGM_Main",        "BGM_Play",  "SE_AirBubble", "SE_SeaWave",
                                             "SE_WaterBetween", "SE_Ground", "SE_Birds"};
    const std::string sources = std::string(TIDALO_SOURCE_DIR) + "/resources/Table/ResourceTable.json";
    const auto table = nlohmann::json::parse(readAll(sources));
    for (int id : ids) {
        // Stays empty when no row has the id, and the assert below then names that id.
        std::string path;
        for (const auto& row : table)
            if (row["id"] == id)
                path = row["path"].get<std::string>() + "/" + row["fileName"].get<std::string>();
        ASSERT_FALSE(path.empty()) << id;
        auto clip = engine::loadAudioClip(path);
        ASSERT_TRUE(clip) << path;
        // Besides refusing a stub, this keeps the divisions by n and n - 1 and the read of the
        // last sample valid.
        ASSERT_GT(clip->samples(), 1000) << path;
        const int16_t* d = clip->data();
        const int n = clip->samples();
        double peak = 0, steps = 0, power = 0;
        // Dividing by 32768 brings 16-bit samples into the range -1 to 1. The peak limit of -1
        // dBFS is about 0.891 of full scale, and the loudness floor of -30 dBFS is a root mean
        // square of about 0.032.
        for (int i = 0; i < n; ++i) {
            peak = std::max(peak, std::fabs(d[i] / 32768.0));
            power += (d[i] / 32768.0) * (d[i] / 32768.0);
            if (i > 0) steps += std::fabs(double(d[i]) - d[i - 1]);
        }
        EXPECT_LT(dbfs(peak), -1.0) << path << " peaks below -1 dBFS";
        EXPECT_GT(dbfs(std::sqrt(power / n)), -30.0) << path << " is not near silence";
        // The seam is the jump from the last sample back to the first when a loop wraps, judged
        // against the clip's own average step. With an average step of 50 the limit is 4 * 50 + 64
        // = 264; the 64 leaves room for very quiet clips. A clip that is not looped must instead
        // end below 64 of 32768, about -54 dBFS, so that stopping makes no click.
        const double seam = std::fabs(double(d[0]) - d[n - 1]);
        const double typical = steps / (n - 1);
        if (std::find(looped.begin(), looped.end(), fs::path(path).filename().string()) != looped.end())
            EXPECT_LT(seam, 4 * typical + 64) << path << " loops without a click";
        else
            EXPECT_LT(std::abs(d[n - 1]), 64) << path << " ends in silence";
    }
}

TEST_F(GameSoundTest, IdsBecomePathsThroughTheResourceTableAndIdZeroPlaysNothing) {
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->sePool().size(), 20u) << "the init scene built the speakers";
    EXPECT_EQ(sound->pathOf(int(eResource::SE_Coin)), "Sound/SE/SE_Coin");
    EXPECT_EQ(sound->pathOf(bgm(eCommon::PlayBgmResId)), "Sound/BGM/BGM_Play");
    const size_t cached = sound->packageCount();
    // Id 0 and id 9999 must both be ignored, and the unchanged package count shows that neither
    // call reached a clip.
    sound->play(0, SoundType::SE, 0, 0, false, 1, 3);
    sound->play(9999, SoundType::SE, 0, 0, false, 1, 3);
    EXPECT_EQ(sound->packageCount(), cached) << "no path, nothing looked up";
    EXPECT_FALSE(sound->isPlaying(0, SoundType::SE));
    EXPECT_FALSE(sound->isPlaying(9999, SoundType::SE));
    sound->play(eResource::SE_Fail, SoundType::SE, 0, 0, false, 1, 3);
    EXPECT_TRUE(sound->isPlaying(eResource::SE_Fail, SoundType::SE));
    sound->stop(eResource::SE_Fail, 0.1f);
    // Twice the fade of 0.1 s, so the speaker has had time to stop.
    driver.seconds(0.2);
    EXPECT_FALSE(sound->isPlaying(eResource::SE_Fail, SoundType::SE));
}

TEST_F(GameSoundTest, TheRunStatesSetTheMusicAndTheLobbyItsAmbience) {
    EXPECT_TRUE(sound->isPlaying(bgm(eCommon::MainBgmResId), SoundType::Bgm))
        << "the intro starts the lobby theme";
    EXPECT_FALSE(sound->bgmPool()[0]->sound().loop()) << "not looping";
    post(eState::Lobby);
    driver.frame();
    EXPECT_FLOAT_EQ(levelOf(eResource::SE_SeaWave), 0.35f);
    EXPECT_FLOAT_EQ(levelOf(eResource::SE_Birds), 0.2f);

    post(eState::Start);
    post(eState::Play);
    // Half of a one-second fade leaves half the volume; the tolerance of 0.05 equals 0.05 s of
    // that fade.
    driver.seconds(0.5);
    EXPECT_NEAR(sound->bgmPool()[0]->sound().volume(), 0.5f, 0.05f) << "the lobby theme fades out over 1 s";
    // The total is now 1.1 s, just past the fade, and the play music must have taken over.
    driver.seconds(0.6);
    EXPECT_TRUE(sound->isPlaying(bgm(eCommon::PlayBgmResId), SoundType::Bgm));
    EXPECT_TRUE(sound->bgmPool()[0]->sound().loop());

    post(eState::Die);
    // 0.75 s is half of 1.5 s, so the level is again 0.5. The 0.8 s that follow bring the total to
    // 1.55 s, just past the end of the fade.
    driver.seconds(0.75);
    EXPECT_NEAR(sound->bgmPool()[0]->sound().volume(), 0.5f, 0.05f) << "a death fades the music over 1.5 s";
    driver.seconds(0.8);
    EXPECT_FALSE(sound->isPlaying(bgm(eCommon::PlayBgmResId), SoundType::Bgm));
    post(eState::Revive);
    driver.seconds(1.1);
    EXPECT_TRUE(sound->isPlaying(bgm(eCommon::PlayBgmResId), SoundType::Bgm))
        << "a revive brings the music back";
}

TEST_F(GameSoundTest, LobbyAmbienceDoesNotPileUpOverManyVisits) {
    // Counts paused speakers too, because a paused copy still holds its place in the pool. The
    // comparison adds 1 for a match and 0 otherwise.
    auto copies = [&](eResource id) {
        int n = 0;
        for (auto& s : sound->sePool())
            n += s->filepath == sound->pathOf(int(id)) && (s->sound().isPlaying() || s->sound().isPaused());
        return n;
    };
    // Forty visits are twice the pool's 20 speakers, so losing one per visit would use the pool
    // up. Each visit gets only two frames, much less than a one-second fade needs.
    for (int visit = 0; visit < 40; ++visit) {
        post(eState::Lobby);
        driver.frame();
        post(eState::Start);
        post(eState::Play);
        driver.frame();
    }
    post(eState::Lobby);
    // Gives copies from earlier visits time to fade out, so that only those of the present visit
    // are counted.
    driver.seconds(1.2);
    EXPECT_EQ(copies(eResource::SE_SeaWave), 1);
    EXPECT_EQ(copies(eResource::SE_Birds), 1);
}

TEST_F(GameSoundTest, TheSettingsRecordAppliesItsSwitches) {
    UserSettingDB settings;
    settings.setActiveBgm(false);
    settings.setActiveSE(false);
    // Each check waits for this call, after which the manager must reflect the record. The test
    // steps no frame, so the switches have to act at once.
    settings.initializeDone();
    EXPECT_FALSE(sound->isActiveBgm());
    EXPECT_FALSE(sound->isActiveSE());
    EXPECT_EQ(sound->bgmPool()[0]->sound().volume(), 0.0f);
    settings.setActiveBgm(true);
    settings.setActiveSE(true);
    settings.initializeDone();
    EXPECT_TRUE(sound->isActiveBgm() && sound->isActiveSE());
    // Nothing is played again in between, so the speaker's own level has to come back to full.
    EXPECT_EQ(sound->bgmPool()[0]->sound().volume(), 1.0f);
}

TEST(GameSoundRecording, ARunRecordedOnVirtualTimeIsHeardAndNeverClips) {
    const testsupport::TempFolder dir{"sound"};
    const fs::path wav = dir / "run.wav", report = dir / "report.json";
    const std::string command = std::string(TIDALO_GAME_BINARY) +
                                " --headless --autoplay 1 --seed 4 --data-dir '" + (dir / "data").string() +
                                "' --report '" + report.string() + "' --record-audio '" + wav.string() +
                                "' > '" + (dir / "log.txt").string() + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::string error;
    auto run = engine::AudioClip::decodeWav(readAll(wav), "run", error);
    ASSERT_TRUE(run) << error;
    const double seconds = nlohmann::json::parse(readAll(report))["simulatedSeconds"].get<double>();
    // The recording may differ from the simulated time by at most one frame at 60 per second, so
    // sound has to be written for the whole run.
    EXPECT_NEAR(run->length(), seconds, 1.0 / 60);
    double peak = 0, sum = 0;
    // The data holds two interleaved channels, hence twice samples() values here and in the mean
    // below.
    for (int i = 0; i < 2 * run->samples(); ++i) {
        const double v = run->data()[i] / 32768.0;
        peak = std::max(peak, std::fabs(v));
        sum += v * v;
    }
    EXPECT_LE(dbfs(peak), -0.99) << "no clipping";
    EXPECT_GT(dbfs(std::sqrt(sum / (2.0 * run->samples()))), -30.0) << "the run is heard";
}

TEST(GameSoundRecording, TheRecordOptionNeedsAFile) {
    std::string error;
    auto ok = app::parseOptions({"--headless", "--record-audio", "run.wav"}, error);
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->recordAudio, "run.wav");
    // An option with nothing after it and one followed by an empty string both count as having no
    // file.
    EXPECT_FALSE(app::parseOptions({"--record-audio"}, error));
    EXPECT_FALSE(app::parseOptions({"--record-audio", ""}, error));
    EXPECT_NE(std::string(app::usage()).find("--record-audio"), std::string::npos);
}
