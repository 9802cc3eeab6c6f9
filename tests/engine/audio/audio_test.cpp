/*
 * Tests audio playback from clip to sound card, using a headless engine stepped frame by frame. A
 * source moves through its clip by the length of each frame, the system mixes the sources through
 * a limiter, and that mix goes to a recording, to the card's queue, or to both. Most playback
 * tests open no device, so positions follow from the frame count alone: 735 samples for a default
 * frame at 44100 Hz. The mix queue is tested alone with numbered frames, and the last test
 * compares the card's output with a recording made in the same run.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/mix_queue.h"
#include "engine/backends/headless/headless_backend.h"
#include "engine/engine.h"
#include "engine/resources.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_folder.h"

using namespace engine;

namespace {

// A clip of `samples` frames holding a constant level (so a mix is easy to predict).
std::shared_ptr<AudioClip> flatClip(int samples, int rate = 44100, int16_t level = 8192, int channels = 1) {
    // The length counts samples per channel, so the interleaved buffer holds samples times
    // channels values.
    return std::make_shared<AudioClip>("flat", channels, rate,
                                       std::vector<int16_t>(size_t(samples) * size_t(channels), level));
}

// Fixture with a fresh engine for each test. The engine must stay declared before the driver,
// which binds a reference to it. source() creates its object on the first call and hands back the
// same source afterwards, so tests that want several sources create the others themselves.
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

using testsupport::readFile;
std::string readAll(const std::filesystem::path& file) {
    return readFile(file);
}

} // namespace

TEST_F(AudioTest, PositionsAdvanceWithTheFramesAndClipsEndOrWrap) {
    AudioSource& s = source();
    s.setClip(flatClip(44100)); // one second
    s.play();
    driver.frames(30); // half a second: 735 samples a frame
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(s.timeSamples(), 30 * 735);
    // 61 frames make 44835 samples, past the clip's 44100, so the position has to be clamped to
    // the end.
    driver.frames(31);
    EXPECT_FALSE(s.isPlaying()) << "a clip that is not looped ends";
    EXPECT_EQ(s.timeSamples(), 44100) << "and stays at its end";
    s.play();
    EXPECT_EQ(s.timeSamples(), 0) << "playing an ended clip starts it again";

    // Looping is switched on while the clip already plays. After 70 frames the source has moved
    // 51450 samples, which wraps to 7350.
    s.setLoop(true);
    driver.frames(70);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(s.timeSamples(), 70 * 735 - 44100) << "a loop wraps round";

    // A clip at another rate moves by its own samples.
    s.setClip(flatClip(22050, 22050));
    EXPECT_FALSE(s.isPlaying()) << "a new clip stops the source";
    s.play();
    driver.frames(20);
    // At half the rate a frame is 367.5 samples, so the fraction has to carry over between frames:
    // 20 frames give 7350, while truncating each frame would give 7340.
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
    // Still the 10 frames played before the pause (10 * 735); the 10 paused frames add nothing.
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
    // Volume is clamped to the range 0 to 1, so 2 reads back as 1 and -1 as 0.
    empty.setVolume(2);
    EXPECT_EQ(empty.volume(), 1.0f);
    empty.setVolume(-1);
    EXPECT_EQ(empty.volume(), 0.0f);
}

TEST(AudioClipTest, WavFilesRoundTripAndBadOnesAreRefused) {
    // Six interleaved values in two channels make three samples. The last pair holds both 16-bit
    // extremes, so a sign or scaling slip in the round trip would show.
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
    // Patches the low byte of a little-endian header field; the channel count below sits at offset
    // 22 in the same way.
    eightBit[34] = 8; // bits per sample
    std::string threeChannels = stereo.encodeWav();
    threeChannels[22] = 3;
    // 36 bytes keep the RIFF and format parts but cut the file just before its data chunk.
    std::string noData = stereo.encodeWav().substr(0, 36);
    const std::string cases[] = {"", "RIFF0000WAVX", eightBit, threeChannels, noData};
    for (const std::string& bytes : cases) {
        // Cleared for each case, so a message left by the previous one cannot satisfy the check.
        error.clear();
        EXPECT_FALSE(AudioClip::decodeWav(bytes, "bad", error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(AudioClipTest, LoadingReadsTheResourcesFolderAndNamesWhatIsMissing) {
    const testsupport::TempFolder dir{"audio-clip"};
    dir.write("Sound/Tone.wav", flatClip(100)->encodeWav());
    dir.write("Sound/Broken.wav", "RIFF not really");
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
}

TEST_F(AudioTest, ARecordingHoldsTheMixFrameByFrameWithFadesAndNeverClips) {
    const testsupport::TempFolder dir{"audio-record"};
    const auto file = dir / "record.wav";
    AudioSystem& audio = AudioSystem::current();
    AudioSource& s = source();
    s.setClip(flatClip(44100, 44100, 8192)); // a quarter of full scale
    s.setLoop(true);
    s.setVolume(0.5f);
    // Recording starts before the source plays and runs for 180 frames of 735 samples, exactly
    // three seconds. Each second has its own level: half volume, full volume, then the crowd of
    // loud sources.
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
    // The recording is interleaved stereo, so index 2 * n is the left value of sample n and 2 * n
    // + 1 the right. This reads the middle of the first second, 8192 * 0.5 = 4096; the next check
    // reads the right channel in the middle of the second one.
    EXPECT_NEAR(d[2 * 22050], 4096, 2) << "half volume";
    EXPECT_NEAR(d[2 * (44100 + 22050) + 1], 8192, 2) << "full volume, the glide between done";
    // The level glides over one frame's block instead of jumping.
    EXPECT_GT(d[2 * (44100 + 10)], 4096);
    // Sample 10 of the 735 in the first block after the volume change must lie strictly between
    // the old and new levels.
    EXPECT_LT(d[2 * (44100 + 10)], 8192);
    int16_t peak = 0;
    for (int i = 0; i < 2 * recorded->samples(); ++i)
        peak = std::max<int16_t>(peak, int16_t(std::abs(d[i])));
    EXPECT_LE(peak, int16_t(0.881 * 32767)) << "peaks stay under -1 dBFS";
    // The lower bound catches a limiter that turns the mix down much further than the ceiling
    // needs.
    EXPECT_GT(peak, int16_t(0.85 * 32767));
}

TEST_F(AudioTest, ARecordingThatCannotBeWrittenIsLoggedAndRefused) {
    testsupport::LogCapture log;
    // /dev/null is not a directory, so no file can be opened beneath it, whatever rights the test
    // runs with.
    EXPECT_FALSE(AudioSystem::current().startRecording("/dev/null/run.wav"));
    EXPECT_TRUE(log.contains("/dev/null/run.wav"));
    EXPECT_FALSE(AudioSystem::current().recording());
}

TEST_F(AudioTest, WithoutASoundCardTheGameRunsSilentAfterOneLine) {
    // SDL reads the driver name when its audio starts, so this has to be set before openDevice().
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

TEST(MixQueueTest, TheCardWaitsForALeadPlaysInOrderAndNeverLagsFarBehind) {
    // As the checks below show, the queue has room for 16 frames, needs a lead of 4 before it
    // plays and lets the card lag by at most 8.
    MixQueue queue(16, 4, 8);
    // The output starts at -1, so silence that was really written differs from a buffer left
    // untouched. Input frame n holds the value n in both channels.
    std::vector<float> in(2 * 16), out(2 * 16, -1.0f);
    for (int i = 0; i < 16; ++i)
        in[size_t(2 * i)] = in[size_t(2 * i + 1)] = float(i + 1);

    queue.push(in.data(), 3);
    queue.pull(out.data(), 2);
    EXPECT_EQ(out[0], 0.0f) << "silence until the lead is queued";
    // Waiting for the lead consumes nothing: the three frames are still there to be played first.
    EXPECT_EQ(queue.queuedFrames(), 3);

    // The pointer counts floats while the length counts frames, so + 6 skips three stereo frames.
    queue.push(in.data() + 6, 3); // frames 4..6
    queue.pull(out.data(), 4);
    EXPECT_EQ((std::vector<float>{out[0], out[2], out[4], out[6]}), (std::vector<float>{1, 2, 3, 4}));
    EXPECT_EQ(out[1], 1.0f) << "both channels";

    // Running dry: what is left, then silence, then a new lead before the card starts again.
    queue.pull(out.data(), 4);
    EXPECT_EQ((std::vector<float>{out[0], out[2], out[4], out[6]}), (std::vector<float>{5, 6, 0, 0}));
    queue.push(in.data(), 2);
    queue.pull(out.data(), 1);
    EXPECT_EQ(out[0], 0.0f) << "two frames are not yet a lead";
    queue.push(in.data() + 4, 2);
    queue.pull(out.data(), 1);
    EXPECT_EQ(out[0], 1.0f);

    // The mix runs ahead: the oldest frames beyond the lag cap are skipped, what does not fit at
    // all is dropped at the door.
    MixQueue ahead(16, 4, 8);
    ahead.push(in.data(), 16);
    ahead.push(in.data(), 4);
    EXPECT_EQ(ahead.droppedFrames(), 4);
    // 16 frames are queued against a cap of 8, so this pull skips frames 1 to 8 and starts at 9.
    // Those 8 and the 4 refused by the full queue make the 12 dropped.
    ahead.pull(out.data(), 2);
    EXPECT_EQ(out[0], 9.0f) << "the card plays the newest eight frames";
    EXPECT_EQ(out[2], 10.0f);
    EXPECT_EQ(ahead.droppedFrames(), 12);
}

// The frames of a 16-bit stereo stream that are not silence.
std::vector<int32_t> soundingFrames(const std::string& pcm, size_t offset) {
    std::vector<int32_t> frames;
    // Four bytes make one stereo frame, low byte first; an incomplete frame at the end is ignored.
    for (size_t i = offset; i + 3 < pcm.size(); i += 4) {
        // The bytes go through uint8_t because a negative char would sign-extend and overwrite the
        // high byte in the OR.
        const auto l = int16_t(uint8_t(pcm[i]) | uint8_t(pcm[i + 1]) << 8);
        const auto r = int16_t(uint8_t(pcm[i + 2]) | uint8_t(pcm[i + 3]) << 8);
        // Left goes into the upper 16 bits and right into the lower. The uint16_t cast keeps a
        // negative right value, such as -1, from filling the left half with ones.
        if (l != 0 || r != 0) frames.push_back(int32_t(uint16_t(l)) << 16 | uint16_t(r));
    }
    return frames;
}

TEST(AudioDeviceTest, TheCardAndTheRecordingGetTheSameLimitedMix) {
    // SDL's disk driver writes what the card would play to a file, in real time.
    const testsupport::TempFolder dir{"audio-card"};
    const auto card = dir / "card.raw";
    const auto wav = dir / "card.wav";
    // Both variables must be set before the device opens, since SDL picks the driver and its
    // output file then.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", card.c_str(), 1);
    {
        Engine engine;
        FrameDriver driver{engine};
        AudioSystem& audio = AudioSystem::current();
        ASSERT_TRUE(audio.openDevice());
        ASSERT_TRUE(audio.startRecording(wav.string())) << "the recorder taps the card's mix";
        // Five loud rising tones at once would pass full scale well over twice.
        for (int k = 0; k < 5; ++k) {
            std::vector<int16_t> tone(44100);
            // Each tone peaks near 16000 at its own pitch, so five of them can reach about 80000
            // against a full scale of 32767.
            for (size_t i = 0; i < tone.size(); ++i)
                tone[i] = int16_t(16000 * std::sin(double(i) * (0.05 + 0.01 * k)) + 0.5);
            AudioSource& s = GameObject::create("Tone").addComponent<AudioSource>();
            s.setClip(std::make_shared<AudioClip>("tone", 1, 44100, std::move(tone)));
            s.setLoop(true);
            s.play();
        }
        // Frames at the pace of the card, so the card neither runs dry for long nor lags.
        for (int i = 0; i < 40; ++i) {
            driver.frame(0.01);
            SDL_Delay(10);
        }
        // Gives the card time to play what is still queued before the recording stops and the
        // engine is destroyed at the end of the scope.
        SDL_Delay(200);
        audio.stopRecording();
    }
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    const std::vector<int32_t> played = soundingFrames(readAll(card), 0);
    // Skips the 44-byte WAV header; the raw card file has none. Dropping silent frames lines the
    // two streams up, although the card adds silence of its own while it waits for a lead.
    const std::vector<int32_t> recorded = soundingFrames(readAll(wav), 44);
    ASSERT_GT(played.size(), 8000u) << "the mix reached the card";
    // The recording may hold frames the card never got to play, but not fewer. The comparison
    // below relies on this, as it reads played.size() entries from the recording.
    ASSERT_GE(recorded.size(), played.size());
    EXPECT_TRUE(std::equal(played.begin(), played.end(), recorded.begin()))
        << "the card plays the recording's samples, in order";
    int16_t peak = 0;
    // Unpacks both channels again; the int16_t cast restores the sign of the right one.
    for (int32_t f : played)
        peak = std::max({peak, int16_t(std::abs(int16_t(f >> 16))), int16_t(std::abs(int16_t(f & 0xffff)))});
    EXPECT_LE(peak, int16_t(0.881 * 32767)) << "the card's peaks stay under -1 dBFS too";
    EXPECT_GT(peak, int16_t(0.85 * 32767));
}
