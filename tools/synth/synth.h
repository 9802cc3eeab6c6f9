#pragma once

// The build-time synthesiser: turns a text recipe into a mono 16-bit clip.
//
// A recipe is a list of lines; a word starting with '#' starts a comment. An effect is built from voices:
//
//   sound SE_Coin                 name (informative)
//   length 0.45                   seconds
//   peak -3                       the finished clip is scaled so its peak sits at this dBFS
//   loop 0.4                      looped clip: the last 0.4 s are cross-faded into the start
//   reverb 0.25 0.6               wet share and room size (0..1)
//   voice wave=sine freq=2093 attack=0.002 decay=0.2 level=0.8 ...
//
// A song adds a tempo, instruments and patterns of sixteenth-note steps:
//
//   song BGM_Main
//   tempo 96
//   bars 8
//   instrument marimba wave=sine fm_ratio=4 fm_index=1.5 decay=0.3 release=0.1 level=0.5
//   pattern arp1 C5 . E5 . G5 - - . ...    note, chord (C4+E4+G4), '.' rest, '-' hold,
//                                           x / X: a hit (soft / accented) at the voice's freq
//   track marimba arp1 arp2 arp1 arp3       patterns in order, repeated to fill the song
//
// A song always loops: notes and reverb that ring past the end are folded onto the start, so
// the loop point cannot click.
//
// Voice keys: wave (sine, triangle, square, saw, noise), freq, freq_end (exponential sweep over
// `sweep` seconds, default the whole voice), detune (semitones between unison voices), unison,
// fm_ratio, fm_index, fm_decay, attack, sustain, release, decay (exponential, seconds), filter
// (lowpass, highpass, bandpass), cutoff, cutoff_end, q, vib_rate, vib_depth (semitones),
// trem_rate, trem_depth, level, start, dur, repeat, every, jitter (share of `every`), rand_freq
// (share), rand_level (share), seed, glide (seconds to slide into the note; songs).

#include <cstdint>
#include <string>
#include <vector>

namespace synth {

constexpr int kRate = 44100;

struct Voice {
    enum class Wave { Sine, Triangle, Square, Saw, Noise } wave = Wave::Sine;
    enum class Filter { None, Lowpass, Highpass, Bandpass } filter = Filter::None;
    double freq = 440, freqEnd = 0, sweep = 0, detune = 0;
    int unison = 1;
    double fmRatio = 0, fmIndex = 0, fmDecay = 0;
    double attack = 0.003, sustain = 1, release = 0.01, decay = 0;
    double cutoff = 2000, cutoffEnd = 0, q = 0.707;
    double vibRate = 0, vibDepth = 0, tremRate = 0, tremDepth = 0;
    double level = 1, start = 0, dur = -1;
    int repeat = 1;
    double every = 0.1, jitter = 0, randFreq = 0, randLevel = 0;
    uint32_t seed = 1;
};

struct Recipe {
    std::string name;
    bool song = false;
    double length = 1;
    double peakDb = -3;
    double loopFade = -1; // effects: cross-fade length of a looped clip; < 0: not looped
    double reverbMix = 0, reverbSize = 0.5;
    double tempo = 120;
    int bars = 4;
    std::vector<Voice> voices; // effects; songs: one per note
};

// Parses a recipe; on an error returns false with `error` naming the line.
bool parse(const std::string& text, Recipe& out, std::string& error);

// Renders one voice into `buf` (mono, kRate), adding; the voice's start and duration apply.
void renderVoice(const Voice& v, std::vector<float>& buf);

// Renders the whole recipe: mixed, reverberated, looped and scaled to its peak.
std::vector<float> render(const Recipe& r);

// 16-bit mono WAV bytes.
std::string encodeWav(const std::vector<float>& samples);

} // namespace synth
