#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/backends/headless/headless_backend.h"
#include "engine/engine.h"
#include "engine/resources.h"
#include "tests/support/log_capture.h"

using namespace engine;

namespace {

// A clip of `samples` frames holding a constant level (so a mix is easy to predict).
std::shared_ptr<AudioClip> flatClip(int samples, int rate = 44100, int16_t level = 8192, int channels = 1) {
    return std::make_shared<AudioClip>("flat", channels, rate,
                                       std::vector<int16_t>(size_t(samples) * size_t(channels), level));
}

struct AudioTest : ::testing::Test {
    Engine engine;
    FrameDriver driver{engine};
    AudioSource& source() {
        if (!m_source) m_source = &GameObject::create("Source").addComponent<AudioSource>();
        return *m_source;
    }

private:
    AudioSource* m_source = nullptr;
};

std::string readAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

TEST_F(AudioTest, PositionsAdvanceWithTheFramesAndClipsEndOrWrap) {
    AudioSource& s = source();
    s.setClip(flatClip(44100)); // one second
    s.play();
    driver.frames(30); // half a second: 735 samples a frame
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(s.timeSamples(), 30 * 735);
    driver.frames(31);
    EXPECT_FALSE(s.isPlaying()) << "a clip that is not looped ends";
    EXPECT_EQ(s.timeSamples(), 44100) << "and stays at its end";
    s.play();
    EXPECT_EQ(s.timeSamples(), 0) << "playing an ended clip starts it again";

    s.setLoop(true);
    driver.frames(70);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(s.timeSamples(), 70 * 735 - 44100) << "a loop wraps round";

    // A clip at another rate moves by its own samples.
    s.setClip(flatClip(22050, 22050));
    EXPECT_FALSE(s.isPlaying()) << "a new clip stops the source";
    s.play();
    driver.frames(20);
    EXPECT_EQ(s.timeSamples(), 20 * 735 / 2);
}

TEST_F(AudioTest, PauseKeepsThePositionAndStopRewinds) {
    AudioSource& s = source();
    s.setClip(flatClip(44100));
    s.play();
    driver.frames(10);
    s.pause();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(s.isPaused());
    driver.frames(10);
    EXPECT_EQ(s.timeSamples(), 7350);
    s.unPause();
    driver.frames(10);
    EXPECT_EQ(s.timeSamples(), 14700);
    s.stop();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(s.timeSamples(), 0);

    // Time scale 0 (a paused game) does not stop the sound: it runs on real time.
    s.play();
    engine.time().setTimeScale(0);
    driver.frames(10);
    EXPECT_EQ(s.timeSamples(), 7350);

    AudioSource& empty = GameObject::create("Empty").addComponent<AudioSource>();
    empty.play();
    EXPECT_FALSE(empty.isPlaying()) << "no clip, nothing to play";
    empty.setVolume(2);
    EXPECT_EQ(empty.volume(), 1.0f);
    empty.setVolume(-1);
    EXPECT_EQ(empty.volume(), 0.0f);
}

TEST(AudioClipTest, WavFilesRoundTripAndBadOnesAreRefused) {
    const AudioClip stereo("s", 2, 22050, {1, -2, 300, -400, 32767, -32768});
    EXPECT_EQ(stereo.samples(), 3);
    std::string error;
    auto back = AudioClip::decodeWav(stereo.encodeWav(), "back", error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->channels(), 2);
    EXPECT_EQ(back->frequency(), 22050);
    ASSERT_EQ(back->samples(), 3);
    EXPECT_EQ(back->data()[5], -32768);

    std::string eightBit = stereo.encodeWav();
    eightBit[34] = 8; // bits per sample
    std::string threeChannels = stereo.encodeWav();
    threeChannels[22] = 3;
    std::string noData = stereo.encodeWav().substr(0, 36);
    const std::string cases[] = {"", "RIFF0000WAVX", eightBit, threeChannels, noData};
    for (const std::string& bytes : cases) {
        error.clear();
        EXPECT_FALSE(AudioClip::decodeWav(bytes, "bad", error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(AudioClipTest, LoadingReadsTheResourcesFolderAndNamesWhatIsMissing) {
    const auto dir = std::filesystem::temp_directory_path() / "tidalo_audio_clip_test";
    std::filesystem::create_directories(dir / "Sound");
    {
        std::ofstream(dir / "Sound" / "Tone.wav", std::ios::binary) << flatClip(100)->encodeWav();
        std::ofstream(dir / "Sound" / "Broken.wav", std::ios::binary) << "RIFF not really";
    }
    Resources::setRoot(dir);
    testsupport::LogCapture log;
    auto tone = loadAudioClip("Sound/Tone");
    ASSERT_TRUE(tone);
    EXPECT_EQ(tone->samples(), 100);
    EXPECT_FALSE(loadAudioClip("Sound/Missing"));
    EXPECT_TRUE(log.contains("Sound/Missing"));
    EXPECT_FALSE(loadAudioClip("Sound/Broken"));
    EXPECT_TRUE(log.contains("Sound/Broken"));
    EXPECT_FALSE(loadAudioClip("../etc/passwd"));
    EXPECT_TRUE(log.contains("outside the resources"));
    std::filesystem::remove_all(dir);
}

TEST_F(AudioTest, ARecordingHoldsTheMixFrameByFrameWithFadesAndNeverClips) {
    const auto file = std::filesystem::temp_directory_path() / "tidalo_audio_record_test.wav";
    AudioSystem& audio = AudioSystem::current();
    AudioSource& s = source();
    s.setClip(flatClip(44100, 44100, 8192)); // a quarter of full scale
    s.setLoop(true);
    s.setVolume(0.5f);
    ASSERT_TRUE(audio.startRecording(file.string()));
    s.play();
    driver.frames(60);
    s.setVolume(1.0f);
    driver.frames(60);
    // Twelve loud sources at once would be three times full scale: the limiter holds the sum.
    for (int i = 0; i < 12; ++i) {
        AudioSource& loud = GameObject::create("Loud").addComponent<AudioSource>();
        loud.setClip(flatClip(44100, 44100, 8192));
        loud.play();
    }
    driver.frames(60);
    audio.stopRecording();
    EXPECT_EQ(audio.recordedFrames(), 3 * 44100);

    std::string error;
    auto recorded = AudioClip::decodeWav(readAll(file), "run", error);
    ASSERT_TRUE(recorded) << error;
    ASSERT_EQ(recorded->channels(), 2);
    ASSERT_EQ(recorded->samples(), 3 * 44100);
    const int16_t* d = recorded->data();
    EXPECT_NEAR(d[2 * 22050], 4096, 2) << "half volume";
    EXPECT_NEAR(d[2 * (44100 + 22050) + 1], 8192, 2) << "full volume, the glide between done";
    // The level glides over one frame's block instead of jumping.
    EXPECT_GT(d[2 * (44100 + 10)], 4096);
    EXPECT_LT(d[2 * (44100 + 10)], 8192);
    int16_t peak = 0;
    for (int i = 0; i < 2 * recorded->samples(); ++i)
        peak = std::max<int16_t>(peak, int16_t(std::abs(d[i])));
    EXPECT_LE(peak, int16_t(0.881 * 32767)) << "peaks stay under -1 dBFS";
    EXPECT_GT(peak, int16_t(0.85 * 32767));
    std::filesystem::remove(file);
}

TEST_F(AudioTest, ARecordingThatCannotBeWrittenIsLoggedAndRefused) {
    testsupport::LogCapture log;
    EXPECT_FALSE(AudioSystem::current().startRecording("/dev/null/run.wav"));
    EXPECT_TRUE(log.contains("/dev/null/run.wav"));
    EXPECT_FALSE(AudioSystem::current().recording());
}

TEST_F(AudioTest, WithoutASoundCardTheGameRunsSilentAfterOneLine) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    testsupport::LogCapture log;
    AudioSource& s = source();
    s.setClip(flatClip(44100));
    EXPECT_FALSE(AudioSystem::current().openDevice());
    s.play();
    driver.frames(10);
    EXPECT_EQ(s.timeSamples(), 7350) << "sources run on regardless";
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_TRUE(log.contains("no audio device"));
    unsetenv("SDL_AUDIODRIVER");
}

TEST_F(AudioTest, ASoundCardPlaysEffectsOnChannelsAndMusicOnTheMusicStream) {
    // SDL's dummy driver stands in for a card: it consumes the mix in real time.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    AudioSystem& audio = AudioSystem::current();
    ASSERT_TRUE(audio.openDevice());
    AudioDevice& device = *audio.device();
    AudioSource& effect = source();
    effect.setClip(flatClip(44100 * 5));
    effect.play();
    ASSERT_GE(effect.deviceChannel(), 0);
    EXPECT_TRUE(device.isSounding(effect));
    effect.setVolume(0.5f);
    EXPECT_EQ(Mix_Volume(effect.deviceChannel(), -1), MIX_MAX_VOLUME / 2);
    effect.pause();
    EXPECT_FALSE(device.isSounding(effect));
    effect.unPause();
    EXPECT_TRUE(device.isSounding(effect));

    AudioSource& music = GameObject::create("Music").addComponent<AudioSource>();
    music.setOutput(AudioOutput::Music);
    music.setClip(flatClip(44100 * 5));
    music.setLoop(true);
    music.play();
    EXPECT_TRUE(device.isSounding(music));
    EXPECT_TRUE(Mix_PlayingMusic());

    // A second effect takes another channel; stopping the first leaves it alone.
    AudioSource& other = GameObject::create("Other").addComponent<AudioSource>();
    other.setClip(flatClip(44100 * 5));
    other.play();
    EXPECT_NE(other.deviceChannel(), effect.deviceChannel());
    effect.stop();
    EXPECT_FALSE(device.isSounding(effect));
    EXPECT_TRUE(device.isSounding(other));
    music.stop();
    EXPECT_FALSE(Mix_PlayingMusic());
    EXPECT_FALSE(audio.startRecording("/tmp/tidalo_never.wav")) << "the card plays; nothing to record";
    unsetenv("SDL_AUDIODRIVER");
}

TEST(AudioDeviceTest, TheCardReceivesTheMixedSound) {
    // SDL's disk driver writes what the card would play to a file, in real time.
    const auto file = std::filesystem::temp_directory_path() / "tidalo_audio_disk_test.raw";
    std::filesystem::remove(file);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    {
        Engine engine;
        ASSERT_TRUE(AudioSystem::current().openDevice());
        AudioSource& s = GameObject::create("Source").addComponent<AudioSource>();
        s.setClip(flatClip(44100, 44100, 8000));
        s.setLoop(true);
        s.play();
        SDL_Delay(300);
    }
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    const std::string bytes = readAll(file);
    ASSERT_GT(bytes.size(), 4000u);
    int loud = 0;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const int16_t v = int16_t(uint8_t(bytes[i]) | uint8_t(bytes[i + 1]) << 8);
        loud += std::abs(v) > 7000;
    }
    EXPECT_GT(loud, 1000) << "the clip's level reached the card";
    std::filesystem::remove(file);
}
