/*
 * Tests the synthesiser from recipe text to samples, all in memory. Faulty recipes must fail with
 * a message that points at the fault; good ones are parsed, rendered and then measured for length,
 * level, seams and note timing.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tools/synth/synth.h"

namespace {

// A parse error is reported but does not stop the test, which goes on with whatever the recipe
// then holds.
synth::Recipe parsed(const std::string& text) {
    synth::Recipe r;
    std::string error;
    EXPECT_TRUE(synth::parse(text, r, error)) << error;
    return r;
}

// There is no floor here: samples that are all zero give minus infinity, which fails the
// comparisons.
double peakDb(const std::vector<float>& s) {
    float peak = 0;
    for (float v : s)
        peak = std::max(peak, std::fabs(v));
    return 20 * std::log10(peak);
}

} // namespace

TEST(SynthTest, BadRecipesNameTheirLine) {
    struct Case {
        const char* text;
        const char* fragment;
    };
    const Case cases[] = {
        {"sound a\nvoice wave=sine\nbogus 3\n", "line 3"},
        {"sound a\nvoice wave=organ\n", "unknown wave organ"},
        {"sound a\nvoice freq=loud\n", "bad number loud"},
        {"sound a\nvoice colour=2\n", "unknown key colour"},
        {"sound a\nlength\n", "length needs one number"},
        {"sound a\n", "no voices"},
        {"song s\ninstrument i wave=sine\npattern p C4 . H4 .\ntrack i p\n", "bad note H4"},
        {"song s\npattern p C4\ntrack nobody p\n", "unknown instrument nobody"},
        {"song s\ninstrument i wave=sine\ntrack i nothing\n", "unknown pattern nothing"},
    };
    for (const Case& c : cases) {
        synth::Recipe r;
        std::string error;
        // Recipe and message are new for each case, so nothing carries over from the one before.
        EXPECT_FALSE(synth::parse(c.text, r, error)) << c.text;
        EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
    }
}

TEST(SynthTest, ClipsMeetTheirPeakAndLoopWithoutASeam) {
    auto shot = parsed("sound s\nlength 0.3\npeak -6  # a comment\nvoice wave=saw freq=A3 decay=0.1\n");
    auto samples = synth::render(shot);
    EXPECT_EQ(samples.size(), size_t(0.3 * synth::kRate));
    EXPECT_NEAR(peakDb(samples), -6, 0.01);
    EXPECT_LT(std::fabs(samples.front()), 1e-3) << "starts from silence";
    EXPECT_LT(std::fabs(samples.back()), 1e-3) << "ends in silence";
    EXPECT_NEAR(peakDb(synth::render(parsed("sound s\npeak 0\nvoice wave=sine\n"))), -1, 0.01)
        << "no clip is made louder than -1 dBFS";

    auto loop =
        synth::render(parsed("sound l\nlength 1\nloop 0.2\nvoice wave=noise filter=lowpass cutoff=800\n"));
    double steps = 0;
    // Noise jumps from sample to sample anyway, so the seam is judged against the average step and
    // may be up to four times as large.
    for (size_t i = 1; i < loop.size(); ++i)
        steps += std::fabs(loop[i] - loop[i - 1]);
    EXPECT_LT(std::fabs(loop.front() - loop.back()), 4 * steps / double(loop.size() - 1))
        << "the end leads into the start like any other step";
}

TEST(SynthTest, SongsPlaceTheirNotesOnTheStepsAndFoldTheTailOntoTheStart) {
    // 120 BPM: a sixteenth lasts 0.125 s; two bars last 4 s. F#4 is a note, not a comment.
    auto song = parsed("song t\ntempo 120\nbars 2\npeak -3\n"
                       "instrument bell wave=sine release=0.5\n"
                       "pattern p . . . . F#4 - . . . . . . . . . .\n"
                       "pattern q . . . . . . . . . . . . . . . C5\n"
                       "track bell p q\n");
    EXPECT_DOUBLE_EQ(song.length, 4.0);
    ASSERT_EQ(song.voices.size(), 2u);
    // F#4 stands on step 4 counted from zero, and 4 * 0.125 is 0.5 s. The dash after it adds a
    // second step, making 0.25 s.
    EXPECT_DOUBLE_EQ(song.voices[0].start, 0.5);
    EXPECT_DOUBLE_EQ(song.voices[0].dur, 0.25) << "a hold lengthens the note";
    EXPECT_NEAR(song.voices[0].freq, 369.99, 0.01);
    auto samples = synth::render(song);
    ASSERT_EQ(samples.size(), size_t(4 * synth::kRate));
    // C5 is on the last of the 32 steps, from 3.875 s to 4 s, and its release lasts 0.5 s more.
    // The first note only begins at 0.5 s, so sound in the first 0.2 s can only be that folded
    // tail.
    float head = 0;
    for (size_t i = 0; i < size_t(0.2 * synth::kRate); ++i)
        head = std::max(head, std::fabs(samples[i]));
    EXPECT_GT(head, 0.05f) << "the last note's release rings on at the start of the loop";
}
