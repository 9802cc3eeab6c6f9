/*
 * Drives the sound manager through clips made up in memory and checks which speaker plays what,
 * how loud and for how long. Each test initialises the shared manager against its own engine,
 * starts sounds by path, lets the frame driver pass a known time and then reads the speakers'
 * state. One speaker carries music and twenty carry effects, so many checks rest on the pool index
 * a sound lands on. Waits often run a little past the end of a fade or clip, since time moves in
 * whole frames.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "core/services/sound/sound_manager.h"
#include "engine/audio/audio_system.h"
#include "engine/backends/headless/headless_backend.h"
#include "engine/engine.h"
#include "tests/support/temp_folder.h"

using namespace varnik;
using engine::AudioClip;

namespace {

// Clips made up by path: "<name>:<seconds>" lasts that long; "missing…" has none. Counts loads.
class TestSoundManager : public SoundManager<TestSoundManager> {
public:
    // Grows when loadClip() is called, so a path answered from the manager's cache leaves its
    // count alone.
    std::map<std::string, int> loads;

protected:
    std::shared_ptr<AudioClip> loadClip(std::string_view filepath) override {
        ++loads[std::string(filepath)];
        if (filepath.starts_with("missing")) return nullptr;
        double seconds = 10;
        // "theme:30" gives 30 * 44100 = 1,323,000 samples; a path with no colon keeps the 10
        // seconds.
        if (auto colon = filepath.find(':'); colon != std::string_view::npos)
            seconds = std::stod(std::string(filepath.substr(colon + 1)));
        // A steady 1000 in every sample makes a sound distinct from silence in the recording test,
        // where two at once peak higher than one.
        return std::make_shared<AudioClip>(std::string(filepath), 1, 44100,
                                           std::vector<int16_t>(size_t(seconds * 44100), 1000));
    }
};

struct SoundManagerTest : ::testing::Test {
    engine::Engine engine;
    engine::FrameDriver driver{engine};
    TestSoundManager& sound = *TestSoundManager::instance();

    // Builds the pools that se() and bgm() index, so neither may be used before it.
    void SetUp() override { sound.initialize(); }
    engine::AudioSource& se(int i) { return sound.sePool()[size_t(i)]->sound(); }
    engine::AudioSource& bgm() { return sound.bgmPool()[0]->sound(); }
    void effect(const std::string& path, float prevFadeOut = 0.5f, float volume = 1, float fadeIn = 0) {
        // Not looped, and with a same-sound limit of 3, the last argument.
        sound.play(path, SoundType::SE, prevFadeOut, fadeIn, false, volume, 3);
    }
    // Copies that sound (or are paused) and are not on their way out.
    int liveCopies(const std::string& path) {
        // A copy told to stop still plays through its fade, so stopping has to be checked apart
        // from isPlaying().
        int n = 0;
        for (auto& s : sound.sePool())
            n += s->filepath == path && (s->sound().isPlaying() || s->sound().isPaused()) && !s->stopping;
        return n;
    }
    int playingCopies(const std::string& path) {
        // Counts copies that are fading out too, unlike liveCopies(), but not paused ones.
        int n = 0;
        for (auto& s : sound.sePool())
            n += s->filepath == path && s->sound().isPlaying();
        return n;
    }
};

} // namespace

TEST_F(SoundManagerTest, OneMusicAndTwentyEffectSpeakersStandReady) {
    ASSERT_EQ(sound.bgmPool().size(), 1u);
    ASSERT_EQ(sound.sePool().size(), 20u);
    EXPECT_EQ(sound.bgmPool()[0]->gameObject().name(), "Bgm_Speaker");
    for (auto& s : sound.sePool()) {
        EXPECT_EQ(s->gameObject().name(), "SE_Speaker");
        EXPECT_FALSE(s->sound().isPlaying());
        EXPECT_FALSE(s->sound().loop());
        EXPECT_TRUE(s->filepath.empty());
    }
    sound.initialize();
    EXPECT_EQ(sound.sePool().size(), 20u) << "a second initialize builds nothing";
}

TEST_F(SoundManagerTest, TheTwentyFirstEffectIsDroppedWhileAllSpeakersAreBusy) {
    for (int i = 0; i < 20; ++i)
        effect("fx" + std::to_string(i));
    for (int i = 0; i < 20; ++i)
        EXPECT_TRUE(se(i).isPlaying()) << i;
    effect("late");
    EXPECT_FALSE(sound.isPlaying("late", SoundType::SE));
    // A speaker whose sound has ended counts as free again.
    se(7).stop();
    effect("late");
    // Speaker 7 is the one free place, so the name that was dropped before lands there now.
    EXPECT_EQ(sound.sePool()[7]->filepath, "late");
    EXPECT_TRUE(se(7).isPlaying());
}

TEST_F(SoundManagerTest, TheSameSoundLimitEvictsTheCopyThatHasPlayedLongest) {
    for (int i = 0; i < 4; ++i) {
        effect("splash", 0.5f);
        // Frames between the starts give the copies different positions, so speaker 0 is clearly
        // furthest on.
        driver.frames(3);
    }
    EXPECT_EQ(playingCopies("splash"), 4) << "three found is not more than three: the fourth plays too";
    const int oldest = se(0).timeSamples();
    EXPECT_GT(oldest, se(1).timeSamples());
    effect("splash", 0.5f);
    EXPECT_TRUE(se(4).isPlaying()) << "the fifth copy starts on a free speaker";
    driver.seconds(0.25);
    EXPECT_NEAR(se(0).volume(), 0.5f, 0.05f) << "the oldest fades out over prevFadeOut";
    EXPECT_EQ(se(1).volume(), 1.0f);
    driver.seconds(0.3);
    EXPECT_FALSE(se(0).isPlaying());
    EXPECT_EQ(se(0).clip(), nullptr) << "and gives its speaker back";
    EXPECT_EQ(playingCopies("splash"), 4);

    // On a tie the later copy gives way.
    sound.stop(SoundType::SE, 0);
    // All start within one frame, so the first four share a position when the fifth comes; a
    // prevFadeOut of 0 lets the evicted copy go without a fade.
    for (int i = 0; i < 5; ++i)
        effect("tie", 0);
    driver.frame();
    EXPECT_TRUE(se(0).isPlaying());
    EXPECT_FALSE(se(3).isPlaying()) << "equal positions: the last found of the four is evicted";
}

TEST_F(SoundManagerTest, AMusicChangeCrossFadesAndTheSameTrackStartsAgain) {
    sound.play("theme:30", SoundType::Bgm, 1, 0, true, 0.3f, 3);
    EXPECT_TRUE(bgm().isPlaying());
    EXPECT_EQ(bgm().volume(), 1.0f) << "music plays at its kind's level whatever the level asked";
    driver.seconds(2);
    // Music has one speaker, so the new track cannot start until the old one has faded for its 1
    // s; until then filepath still names the old track.
    sound.play("other:30", SoundType::Bgm, 1, 0, true, 1, 3);
    driver.seconds(0.5);
    EXPECT_NEAR(bgm().volume(), 0.5f, 0.03f) << "halfway through the fade-out";
    EXPECT_EQ(sound.bgmPool()[0]->filepath, "theme:30");
    // 0.5 + 0.55 = 1.05 s, so the new track has run for about 0.05 s, well under the tenth of a
    // second allowed below.
    driver.seconds(0.55);
    EXPECT_EQ(sound.bgmPool()[0]->filepath, "other:30");
    EXPECT_TRUE(sound.isPlaying("other:30", SoundType::Bgm));
    EXPECT_EQ(bgm().volume(), 1.0f);
    EXPECT_LT(bgm().timeSamples(), 44100 / 10) << "the new track starts from its beginning";

    // Three seconds on, the position is above 132,300 samples (3 * 44100), so a value of 4410 or
    // less afterwards proves a restart.
    driver.seconds(3);
    sound.play("other:30", SoundType::Bgm, 0.5f, 0, true, 1, 3);
    driver.seconds(0.6);
    EXPECT_LE(bgm().timeSamples(), 44100 / 10) << "the same track fades out and starts again";

    // The cross-fade runs on real time: a paused game does not hold it.
    engine.time().setTimeScale(0);
    sound.play("theme:30", SoundType::Bgm, 1, 0.5f, true, 1, 3);
    // 1.05 s spends 1 s on the fade-out and leaves 0.05 s of the 0.5 s fade-in: a volume of about
    // 0.1.
    driver.seconds(1.05);
    EXPECT_EQ(sound.bgmPool()[0]->filepath, "theme:30");
    EXPECT_LT(bgm().volume(), 0.2f) << "a fade-in starts from silence";
    driver.seconds(0.5);
    EXPECT_EQ(bgm().volume(), 1.0f);
}

TEST_F(SoundManagerTest, SwitchesMuteEachKindAndBringItBackAtOnce) {
    sound.setActiveSE(false);
    // The level 0.4 is remembered though nothing is heard, and comes back when effects are
    // switched on.
    effect("coin", 0, 0.4f);
    EXPECT_TRUE(se(0).isPlaying()) << "an effect still plays while effects are off";
    EXPECT_EQ(se(0).volume(), 0.0f) << "at volume 0";
    effect("splash", 0, 1, 0.5f);
    driver.seconds(0.6);
    EXPECT_EQ(se(1).volume(), 0.0f) << "a fade-in while off goes nowhere";
    sound.play("theme", SoundType::Bgm, 0, 0, true, 1, 3);
    EXPECT_EQ(bgm().volume(), 1.0f) << "music has its own switch";

    sound.setActiveSE(true);
    EXPECT_FLOAT_EQ(se(0).volume(), 0.4f) << "switching on sets each speaker to its level at once";
    EXPECT_FLOAT_EQ(se(1).volume(), 1.0f);
    sound.setActiveBgm(false);
    EXPECT_EQ(bgm().volume(), 0.0f);
    EXPECT_EQ(sound.bgmVolume(), 0.0f);
    sound.setActiveAll(true);
    EXPECT_EQ(bgm().volume(), 1.0f);
    EXPECT_TRUE(sound.isActiveBgm() && sound.isActiveSE());
}

TEST_F(SoundManagerTest, LevelsMultiplyAndFadeOnGameTime) {
    effect("wave", 0, 0.5f);
    sound.setMasterVolume(0.5f, 0);
    // The speaker's own 0.5 times a master of 0.5 gives 0.25, with the effect level still at 1.
    EXPECT_FLOAT_EQ(sound.getCalculateVolume(SoundType::SE, *sound.sePool()[0]), 0.25f);
    EXPECT_FLOAT_EQ(se(0).volume(), 0.25f);
    // The target is 0.5 * 0.5 * 0.5 = 0.125; halfway through the 1 s fade the effect level is
    // 0.75, and 0.25 * 0.75 = 0.1875.
    sound.setVolume(SoundType::SE, 0.5f, 1);
    driver.seconds(0.5);
    EXPECT_NEAR(se(0).volume(), 0.1875f, 0.01f) << "halfway from 0.25 to 0.125";
    engine.time().setTimeScale(0);
    driver.seconds(1);
    EXPECT_NEAR(se(0).volume(), 0.1875f, 0.01f) << "level fades stand still with game time";
    engine.time().setTimeScale(1);
    // Only game time counts: 0.5 s before the standstill and 0.6 s now finish the 1 s fade.
    driver.seconds(0.6);
    EXPECT_FLOAT_EQ(se(0).volume(), 0.125f);
}

TEST_F(SoundManagerTest, ClipsAreCachedOncePerPathAlsoWhenMissing) {
    effect("coin");
    effect("coin");
    sound.play("theme", SoundType::Bgm, 0, 0, true, 1, 3);
    effect("missing");
    // Asks again for a path whose load gave no clip; the empty result is cached, so loadClip() is
    // not called twice.
    effect("missing");
    EXPECT_EQ(sound.loads["coin"], 1);
    EXPECT_EQ(sound.loads["missing"], 1) << "an empty package is kept";
    ASSERT_NE(sound.findPackage("missing"), nullptr);
    EXPECT_EQ(sound.findPackage("missing")->Clip(), nullptr);
    EXPECT_EQ(sound.findPackage("coin")->Type(), SoundType::SE);
    EXPECT_FALSE(sound.isPlaying("missing", SoundType::SE)) << "a path without a clip plays nothing";
    EXPECT_EQ(playingCopies("coin"), 2);
    effect("");
    EXPECT_EQ(sound.packageCount(), 3u) << "an empty path is not even looked up";
}

TEST_F(SoundManagerTest, StopPauseAndResumeReachTheRightSpeakers) {
    effect("loop");
    effect("loop");
    EXPECT_FALSE(sound.isPlaying("nobody", SoundType::SE));
    // Asked every frame (as the fish in the air asks for its bubbles), the fade still ends on time.
    for (int i = 0; i < 15; ++i) {
        // Fifteen frames of 1/60 s make 0.25 s. A stop that restarted its 0.2 s fade on every call
        // would never end here.
        sound.stop("loop", 0.2f);
        driver.frame();
    }
    EXPECT_FALSE(se(0).isPlaying()) << "every speaker holding the path stops";
    EXPECT_EQ(se(0).timeSamples(), 0);
    EXPECT_FALSE(se(1).isPlaying()) << "a second copy is not left sounding";
    EXPECT_FALSE(sound.isPlaying("loop", SoundType::SE));
    // isPlaying sees any speaker holding the path, not only the first.
    effect("loop");
    effect("loop");
    se(0).stop();
    EXPECT_TRUE(sound.isPlaying("loop", SoundType::SE)) << "the second copy still plays";

    sound.play("theme", SoundType::Bgm, 0, 0, true, 1, 3);
    sound.pauseAll();
    EXPECT_FALSE(bgm().isPlaying());
    EXPECT_TRUE(bgm().isPaused());
    EXPECT_TRUE(se(1).isPaused());
    const int at = bgm().timeSamples();
    // Half a second in which a source that was merely silenced would move on; a paused one keeps
    // its position.
    driver.frames(30);
    EXPECT_EQ(bgm().timeSamples(), at);
    sound.resumeAll();
    EXPECT_TRUE(bgm().isPlaying());
    EXPECT_TRUE(se(1).isPlaying());

    sound.stop(SoundType::SE, 2);
    EXPECT_FALSE(se(1).isPlaying()) << "effects stop at once, whatever the fade";
    sound.stop(SoundType::Bgm, 1);
    driver.seconds(0.5);
    EXPECT_TRUE(bgm().isPlaying());
    driver.seconds(0.55);
    EXPECT_FALSE(bgm().isPlaying()) << "music fades out first";
}

TEST_F(SoundManagerTest, AFadeOfAnEndedSoundNeverStopsTheNextOneOnItsSpeaker) {
    effect("short:0.1");
    // The fade asks for 1 s but the clip has 0.1 s left, so the sound ends by itself first.
    sound.stop("short:0.1", 1);
    driver.seconds(0.2);
    EXPECT_FALSE(se(0).isPlaying()) << "the clip ended during its fade";
    effect("next");
    EXPECT_EQ(sound.sePool()[0]->filepath, "next");
    // Runs past the point where the old 1 s fade would have ended; if it still held the speaker,
    // the new sound would be quieter or stopped.
    driver.seconds(1);
    EXPECT_TRUE(se(0).isPlaying());
    EXPECT_EQ(se(0).volume(), 1.0f);
}

TEST_F(SoundManagerTest, TheMusicListPlaysItsTracksInTurnAndWraps) {
    sound.playBgmList({"a:0.5", "b:0.5"});
    EXPECT_EQ(sound.bgmPool()[0]->filepath, "a:0.5");
    EXPECT_TRUE(sound.isBgmListRunning());
    // Each track lasts 0.5 s, so each 0.55 s step crosses one change of track.
    driver.seconds(0.55);
    EXPECT_EQ(sound.bgmPool()[0]->filepath, "b:0.5");
    driver.seconds(0.55);
    EXPECT_EQ(sound.bgmPool()[0]->filepath, "a:0.5") << "wraps round";
    EXPECT_TRUE(bgm().isPlaying());
    sound.play("theme", SoundType::Bgm, 0, 0, true, 1, 3);
    EXPECT_FALSE(sound.isBgmListRunning()) << "a music start stops the list";
    sound.playBgmList({});
    EXPECT_FALSE(sound.isBgmListRunning());
}

TEST_F(SoundManagerTest, AnAdvertisementHoldsTheWholeMixAndPausedLoopsAreNeitherFreeNorEnded) {
    const testsupport::TempFolder dir{"sound-ad"};
    const auto file = dir / "ad.wav";
    engine::AudioSystem& audio = engine::AudioSystem::current();
    // Recording starts before the first sound, so the file holds three equal spans of 30 frames:
    // 22,050 samples before, during and after the pause.
    ASSERT_TRUE(audio.startRecording(file.string()));
    sound.play("bubbles", SoundType::SE, 0, 0, true, 1, 3);
    driver.frames(30);
    sound.pauseAll(); // the advertisement opens
    const int bubblesAt = se(0).timeSamples();

    // "Play if not playing" sees the paused loop and starts no second copy.
    EXPECT_TRUE(sound.isPlaying("bubbles", SoundType::SE)) << "a paused loop has not ended";
    // Another effect does not take the paused speaker for a free one.
    effect("ambience");
    EXPECT_EQ(sound.sePool()[0]->filepath, "bubbles");
    EXPECT_TRUE(se(0).isPaused());
    EXPECT_EQ(sound.sePool()[1]->filepath, "ambience");
    // What starts under the advertisement waits for its end: nothing sounds or advances.
    driver.frames(30);
    // The whole mixer is held, not just the speakers that were playing, which is why the later
    // effect stays at position 0.
    EXPECT_TRUE(audio.held());
    EXPECT_EQ(se(1).timeSamples(), 0);
    EXPECT_EQ(se(0).timeSamples(), bubblesAt);

    sound.resumeAll(); // the advertisement closes
    EXPECT_FALSE(audio.held());
    driver.frames(30);
    EXPECT_EQ(se(1).timeSamples(), 22050);
    EXPECT_EQ(se(0).timeSamples(), bubblesAt + 22050) << "the loop goes on where it was";
    audio.stopRecording();

    std::string error;
    auto recorded = AudioClip::decodeWav(testsupport::readFile(file), "ad", error);
    ASSERT_TRUE(recorded) << error;
    ASSERT_EQ(recorded->samples(), 3 * 22050);
    // from and to are positions in time; the data holds two values for each, so the index range is
    // doubled.
    auto loudest = [&](int from, int to) {
        int peak = 0;
        for (int i = 2 * from; i < 2 * to; ++i)
            peak = std::max(peak, std::abs(int(recorded->data()[i])));
        return peak;
    };
    EXPECT_GT(loudest(0, 22050), 500) << "before the advertisement";
    EXPECT_EQ(loudest(22050, 44100), 0) << "the advertisement: silence";
    EXPECT_GT(loudest(44100, 66150), 1500) << "after it, both sounds";
}

TEST_F(SoundManagerTest, TheSameSoundLimitCountsEveryCopyInThePool) {
    // A free speaker in front of four looped copies: the limit still sees all four.
    effect("click:0.05");
    for (int i = 0; i < 4; ++i)
        sound.play("wave", SoundType::SE, 1, 0, true, 1, 3);
    EXPECT_EQ(liveCopies("wave"), 4);
    driver.seconds(0.1);
    ASSERT_FALSE(se(0).isPlaying()) << "the click has ended; its speaker is free";
    // Visits come every 0.5 s against a 1 s fade, so several evicted copies fade at once;
    // liveCopies() leaves them out.
    for (int visit = 0; visit < 40; ++visit) {
        sound.play("wave", SoundType::SE, 1, 0, true, 1, 3);
        EXPECT_LE(liveCopies("wave"), 4) << "visit " << visit;
        driver.seconds(0.5);
    }
    // The last evicted copy needs 1 s to fade; after that, playing and live copies are the same
    // four.
    driver.seconds(1.1);
    int holding = 0;
    for (auto& s : sound.sePool())
        holding += s->sound().isPlaying();
    EXPECT_EQ(holding, 4) << "evicted loops fade out and give their speakers back";
}
