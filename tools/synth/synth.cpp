/*
 * Turns a line-based text recipe into mono 16-bit WAV data. parse() fills a Recipe with voices,
 * and for a song it first combines instruments, patterns and tracks into one voice per note.
 * render() adds every voice, with its repeats and unison copies, into one float buffer, then
 * applies reverb, treats the ends and scales to the wanted peak; encodeWav() turns the samples
 * into bytes. Random values come from locally seeded generators, so a recipe sounds the same on
 * each run. The functions are meant to run in that order, and only after parse() has returned
 * true.
 */
#include "tools/synth/synth.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <sstream>

namespace synth {

namespace {

constexpr double kPi = 3.14159265358979323846;

// A xorshift generator. A state of zero would stay zero for ever, so a zero seed is replaced by a
// fixed other value.
struct Rng {
    uint32_t s;
    explicit Rng(uint32_t seed) : s(seed ? seed : 0x9E3779B9u) {}
    uint32_t next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    }
    // The upper 24 bits over 2^24: the largest result is 16777215/16777216, so 1 is not reached.
    double unit() { return double(next() >> 8) / double(1u << 24); } // [0, 1)
    double signedUnit() { return unit() * 2 - 1; }
};

// Splits on runs of white space, so there are no empty words and a blank line gives an empty list.
std::vector<std::string> split(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

// The whole text must be a finite number: "12x", "inf" and empty text fail. out is written even
// then, so use it only on true.
bool number(const std::string& text, double& out) {
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return end && *end == 0 && !text.empty() && std::isfinite(out);
}

// MIDI number of a note name ("C4", "F#5", "Bb3"); -1 when it is not one.
int noteNumber(const std::string& name) {
    // Semitones above C, where an octave begins, which is why A is 9 and C is 0.
    static const int base[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return -1;
    int pc = base[name[0] - 'A'];
    size_t at = 1;
    if (name[at] == '#') {
        ++pc;
        ++at;
    } else if (name[at] == 'b') {
        --pc;
        ++at;
    }
    double octave = 0;
    if (at >= name.size() || !number(name.substr(at), octave)) return -1;
    // C4 gives 12 * 5 + 0 = 60, F#5 gives 12 * 6 + 6 = 78, and Cb4 gives 59, the same as B3.
    return 12 * (int(octave) + 1) + pc;
}

// Note 69 is A4 at 440 Hz; twelve more semitones double it, so 81 gives 880 Hz.
double noteFreq(int midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// Sets one field from a key=value pair. The named choices come first because their values are not
// numbers. On failure, the comma expressions store the message and then yield false.
bool setVoiceKey(Voice& v, const std::string& key, const std::string& value, std::string& error) {
    if (key == "wave") {
        static const std::map<std::string, Voice::Wave> waves = {{"sine", Voice::Wave::Sine},
                                                                 {"triangle", Voice::Wave::Triangle},
                                                                 {"square", Voice::Wave::Square},
                                                                 {"saw", Voice::Wave::Saw},
                                                                 {"noise", Voice::Wave::Noise}};
        auto it = waves.find(value);
        if (it == waves.end()) return error = "unknown wave " + value, false;
        v.wave = it->second;
        return true;
    }
    if (key == "filter") {
        static const std::map<std::string, Voice::Filter> filters = {{"none", Voice::Filter::None},
                                                                     {"lowpass", Voice::Filter::Lowpass},
                                                                     {"highpass", Voice::Filter::Highpass},
                                                                     {"bandpass", Voice::Filter::Bandpass}};
        auto it = filters.find(value);
        if (it == filters.end()) return error = "unknown filter " + value, false;
        v.filter = it->second;
        return true;
    }
    double x = 0;
    if (key == "freq" || key == "freq_end") {
        // A frequency may be given as a note name.
        const int midi = noteNumber(value);
        if (midi >= 0)
            x = noteFreq(midi);
        else if (!number(value, x))
            return error = "bad number " + value, false;
        (key == "freq" ? v.freq : v.freqEnd) = x;
        return true;
    }
    // The remaining keys all take a number, so it is read once; a bad number is therefore reported
    // before an unknown key.
    if (!number(value, x)) return error = "bad number " + value + " for " + key, false;
    // Maps keys to member pointers, so a new real-valued key needs just one more row.
    static const std::map<std::string, double Voice::*> reals = {{"sweep", &Voice::sweep},
                                                                 {"detune", &Voice::detune},
                                                                 {"fm_ratio", &Voice::fmRatio},
                                                                 {"fm_index", &Voice::fmIndex},
                                                                 {"fm_decay", &Voice::fmDecay},
                                                                 {"attack", &Voice::attack},
                                                                 {"sustain", &Voice::sustain},
                                                                 {"release", &Voice::release},
                                                                 {"decay", &Voice::decay},
                                                                 {"cutoff", &Voice::cutoff},
                                                                 {"cutoff_end", &Voice::cutoffEnd},
                                                                 {"q", &Voice::q},
                                                                 {"vib_rate", &Voice::vibRate},
                                                                 {"vib_depth", &Voice::vibDepth},
                                                                 {"trem_rate", &Voice::tremRate},
                                                                 {"trem_depth", &Voice::tremDepth},
                                                                 {"level", &Voice::level},
                                                                 {"start", &Voice::start},
                                                                 {"dur", &Voice::dur},
                                                                 {"every", &Voice::every},
                                                                 {"jitter", &Voice::jitter},
                                                                 {"rand_freq", &Voice::randFreq},
                                                                 {"rand_level", &Voice::randLevel}};
    if (auto it = reals.find(key); it != reals.end()) {
        v.*(it->second) = x;
        return true;
    }
    // Cut to a whole number and held in range: 0 becomes 1 and 20 becomes 8, so the divisions by
    // unison in renderVoice() never meet zero.
    if (key == "unison") return v.unison = std::clamp(int(x), 1, 8), true;
    if (key == "repeat") return v.repeat = std::clamp(int(x), 1, 10000), true;
    if (key == "seed") return v.seed = uint32_t(x), true;
    return error = "unknown key " + key, false;
}

bool parseVoice(const std::vector<std::string>& words, size_t from, Voice& v, std::string& error) {
    for (size_t i = from; i < words.size(); ++i) {
        const auto eq = words[i].find('=');
        if (eq == std::string::npos) return error = "expected key=value, got " + words[i], false;
        if (!setVoiceKey(v, words[i].substr(0, eq), words[i].substr(eq + 1), error)) return false;
    }
    if (v.attack < 0.001) v.attack = 0.001; // every sound starts from silence
    // At least 4 ms of release, since a shorter cut at the end of a note would click.
    if (v.release < 0.004) v.release = 0.004;
    return true;
}

// Holds names only. They are looked up in expandSong() after the whole text is read, so a track
// may stand before the lines it refers to.
struct Track {
    std::string instrument;
    std::vector<std::string> patterns;
};

// Songs: every note of every track becomes a voice.
bool expandSong(Recipe& r, const std::map<std::string, Voice>& instruments,
                const std::map<std::string, std::vector<std::string>>& patterns,
                const std::vector<Track>& tracks, std::string& error) {
    // A step is a quarter of a beat, with 16 to a bar. At tempo 120 it lasts 60 / 120 / 4 = 0.125
    // s, so a bar takes 2 s. The length computed from this replaces one given in the recipe.
    const double step = 60.0 / r.tempo / 4.0;
    const int total = r.bars * 16;
    r.length = total * step;
    // A fixed seed keeps the accents equal between runs. All tracks draw from it in turn, so an
    // added note changes the draws of the notes after it.
    Rng human(7);
    for (const Track& t : tracks) {
        auto inst = instruments.find(t.instrument);
        if (inst == instruments.end()) return error = "unknown instrument " + t.instrument, false;
        std::vector<std::string> steps;
        for (const std::string& p : t.patterns) {
            auto pat = patterns.find(p);
            if (pat == patterns.end()) return error = "unknown pattern " + p, false;
            steps.insert(steps.end(), pat->second.begin(), pat->second.end());
        }
        if (steps.empty()) continue;
        for (int s = 0; s < total; ++s) {
            // The joined patterns repeat to the end of the song: with 16 steps, step 20 reads
            // token 4.
            const std::string& token = steps[size_t(s) % steps.size()];
            // A dot is a rest. A dash belongs to the note before it and was counted there.
            if (token == "." || token == "-") continue;
            // "C4 - - ." holds for 3 steps. The look-ahead wraps into the next repetition but
            // stops at the end of the song.
            int held = 1;
            while (s + held < total && steps[size_t(s + held) % steps.size()] == "-")
                ++held;
            double accent = 0.85 + 0.1 * human.unit(); // a hand, not a machine
            std::vector<double> freqs;
            // Both letters play the instrument at its own frequency, x at 0.55 of the accent.
            // Other tokens are notes joined by '+', such as C4+E4+G4, that sound together.
            if (token == "x" || token == "X") {
                freqs.push_back(inst->second.freq);
                if (token == "x") accent *= 0.55;
            } else {
                std::istringstream notes(token);
                for (std::string n; std::getline(notes, n, '+');) {
                    const int midi = noteNumber(n);
                    if (midi < 0) return error = "bad note " + n + " in track " + t.instrument, false;
                    freqs.push_back(noteFreq(midi));
                }
            }
            for (double f : freqs) {
                Voice v = inst->second;
                // Keeps the glide's ratio: an instrument going from 200 to 100 Hz, played at 400,
                // ends at 200. It must run before v.freq is overwritten.
                if (v.freqEnd > 0) v.freqEnd *= f / v.freq;
                v.freq = f;
                // The instrument's own start acts as an offset from the step.
                v.start = s * step + v.start;
                v.dur = held * step;
                // Divided by the root of the note count, so a chord is not much louder than one
                // note; each of four notes gets half the level.
                v.level *= accent / std::sqrt(double(freqs.size()));
                v.seed = human.next();
                r.voices.push_back(v);
            }
        }
    }
    return true;
}

// Smooths a waveform's jump over one sample on either side to reduce aliasing. t is the phase in
// [0, 1) and dt its advance per sample. The result runs from 0 up to 1 just before the wrap, from
// -1 back to 0 just after it, and is 0 elsewhere.
double polyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

// A state-variable filter (trapezoidal), stable under fast cutoff sweeps.
struct Svf {
    // Filter memory carried from sample to sample, so each sounding needs its own Svf.
    double ic1 = 0, ic2 = 0;
    double run(double x, double cutoff, double q, Voice::Filter type) {
        // tan() grows without bound at half the sample rate, so the cutoff stays below it.
        cutoff = std::clamp(cutoff, 10.0, kRate * 0.45);
        const double g = std::tan(kPi * cutoff / kRate);
        // Damping, the inverse of q; the floor of 0.05 prevents a division by zero and limits k to
        // 20.
        const double k = 1.0 / std::max(q, 0.05);
        const double a1 = 1 / (1 + g * (g + k)), a2 = g * a1, a3 = g * a2;
        const double v3 = x - ic2;
        const double v1 = a1 * ic1 + a2 * v3;
        const double v2 = ic2 + a2 * ic1 + a3 * v3;
        // Both states change only after v1 and v2 have been worked out from the old ones.
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        switch (type) {
        case Voice::Filter::Lowpass:
            return v2;
        case Voice::Filter::Highpass:
            return x - k * v1 - v2;
        case Voice::Filter::Bandpass:
            return v1;
        case Voice::Filter::None:
            break;
        }
        return x;
    }
};

void renderOne(const Voice& v, double freqScale, double levelScale, double start, uint32_t seed,
               std::vector<float>& buf) {
    // Samples are added to what buf already holds, which is how voices mix. Whatever falls before
    // its start or past its end is dropped.
    const long begin = long(std::lround(start * kRate));
    const long held = long(std::max(0.0, v.dur) * kRate);
    // The release comes after the duration: dur 0.5 with release 0.1 sounds for 0.6 s.
    const long total = held + long(v.release * kRate);
    // Without a sweep time the glide lasts as long as the note; the minimum avoids dividing by
    // zero.
    const double sweep = v.sweep > 0 ? v.sweep : std::max(v.dur, 1e-3);
    Rng noise(seed);
    Svf filter;
    double phase = 0, modPhase = 0;
    double lastEnv = 0;
    for (long i = 0; i < total; ++i) {
        const long at = begin + i;
        // Jitter can move a start below zero. Those samples are skipped, while t still counts from
        // the true start.
        if (at < 0) continue;
        if (at >= long(buf.size())) break;
        const double t = double(i) / kRate;
        // Envelope: linear attack to the sustain level, linear release after the note's end.
        double env;
        if (i < held) {
            env = t < v.attack ? t / v.attack : v.sustain;
            if (v.decay > 0) env *= std::exp(-t / v.decay);
            // Remembered so the release falls from the level actually reached, even if the note
            // ended during its attack.
            lastEnv = env;
        } else {
            env = lastEnv * (1.0 - double(i - held) / std::max(1.0, double(total - held)));
        }
        // Swings between 1 - tremDepth and 1. Applied after lastEnv is stored, so the release does
        // not freeze a momentary tremolo value.
        if (v.tremRate > 0) env *= 1 - v.tremDepth * (0.5 + 0.5 * std::sin(2 * kPi * v.tremRate * t));
        double f = v.freq * freqScale;
        // Glides by equal ratios: from 400 to 100 Hz it passes 200 halfway, then stays at the end
        // value.
        if (v.freqEnd > 0) f *= std::pow(v.freqEnd / v.freq, std::min(t / sweep, 1.0));
        // The depth is in semitones, hence the division by 12.
        if (v.vibRate > 0) f *= std::pow(2.0, v.vibDepth * std::sin(2 * kPi * v.vibRate * t) / 12.0);
        double pm = 0;
        if (v.fmRatio > 0 && v.fmIndex > 0) {
            // Phase is summed per sample because f may change; computing it as f * t would make it
            // jump.
            modPhase += f * v.fmRatio / kRate;
            modPhase -= std::floor(modPhase);
            const double index = v.fmIndex * (v.fmDecay > 0 ? std::exp(-t / v.fmDecay) : 1.0);
            // The index is in radians; dividing by 2 pi turns it into cycles, the unit of phase.
            pm = index * std::sin(2 * kPi * modPhase) / (2 * kPi);
        }
        const double dt = f / kRate;
        phase += dt;
        phase -= std::floor(phase);
        // The modulation goes into a copy, so the running phase stays undisturbed, and is wrapped
        // again because pm may be negative.
        double p = phase + pm;
        p -= std::floor(p);
        double s = 0;
        switch (v.wave) {
        case Voice::Wave::Sine:
            s = std::sin(2 * kPi * p);
            break;
        case Voice::Wave::Triangle:
            // Gives 1 at phase 0, -1 at 0.5 and 1 again at the wrap; without a jump it needs no
            // smoothing.
            s = 4 * std::fabs(p - 0.5) - 1;
            break;
        case Voice::Wave::Saw:
            s = 2 * p - 1 - polyBlep(p, dt);
            break;
        case Voice::Wave::Square: {
            // The square also falls at phase 0.5; shifting by half a cycle puts that edge at a
            // wrap, where polyBlep() can smooth it.
            double q2 = p + 0.5;
            q2 -= std::floor(q2);
            s = (p < 0.5 ? 1 : -1) + polyBlep(p, dt) - polyBlep(q2, dt);
            break;
        }
        case Voice::Wave::Noise:
            s = noise.signedUnit();
            break;
        }
        if (v.filter != Voice::Filter::None) {
            double c = v.cutoff;
            // The cutoff glides by equal ratios over the note's duration, not over sweep, and
            // stays at its end value during the release.
            if (v.cutoffEnd > 0)
                c *= std::pow(v.cutoffEnd / v.cutoff, std::min(t / std::max(v.dur, 1e-3), 1.0));
            s = filter.run(s, c, v.q, v.filter);
        }
        buf[size_t(at)] += float(s * env * v.level * levelScale);
    }
}

// A small room: four damped combs and two all-passes.
void reverb(std::vector<float>& buf, double mix, double size) {
    if (mix <= 0) return;
    // Delay lengths in samples, all different so the echoes do not pile up on one pitch. They do
    // not follow kRate, so another rate changes the room.
    const int combLen[4] = {1557, 1617, 1491, 1422};
    const int apLen[2] = {556, 441};
    // Between 0.70 and 0.96; it must stay below 1 or the echoes would never die away.
    const double fb = 0.70 + 0.26 * std::clamp(size, 0.0, 1.0);
    const double damp = 0.3;
    std::vector<std::vector<double>> combs, aps;
    std::vector<double> low(4, 0.0);
    for (int l : combLen)
        combs.emplace_back(size_t(l), 0.0);
    for (int l : apLen)
        aps.emplace_back(size_t(l), 0.0);
    std::vector<size_t> ci(4, 0), ai(2, 0);
    for (float& sample : buf) {
        const double x = sample * 0.25;
        double wet = 0;
        for (int c = 0; c < 4; ++c) {
            // The cell holds what was stored one delay length ago, so it is read before it is
            // overwritten.
            double& cell = combs[size_t(c)][ci[size_t(c)]];
            const double y = cell;
            // Averages with the previous value, so high tones fade faster on each pass round the
            // loop.
            low[size_t(c)] = y * (1 - damp) + low[size_t(c)] * damp;
            cell = x + low[size_t(c)] * fb;
            ci[size_t(c)] = (ci[size_t(c)] + 1) % combs[size_t(c)].size();
            wet += y;
        }
        for (int a = 0; a < 2; ++a) {
            double& cell = aps[size_t(a)][ai[size_t(a)]];
            const double y = cell - wet;
            cell = wet + cell * 0.5;
            ai[size_t(a)] = (ai[size_t(a)] + 1) % aps[size_t(a)].size();
            wet = y;
        }
        // The dry part drops only to half at full mix; a mix of 0.4 gives 0.8 dry and 0.4 wet.
        sample = float(sample * (1 - mix * 0.5) + wet * mix);
    }
}

} // namespace

// Reads a line at a time, with the first word choosing its meaning, and stops at the first bad
// line with its number in error. Voices are appended to r, which may be partly filled on failure,
// so pass a fresh Recipe.
bool parse(const std::string& text, Recipe& r, std::string& error) {
    std::map<std::string, Voice> instruments;
    std::map<std::string, std::vector<std::string>> patterns;
    std::vector<Track> tracks;
    std::istringstream in(text);
    int lineNo = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNo;
        // A comment starts with a '#' at the start of a word ("F#4" is a note).
        for (size_t h = line.find('#'); h != std::string::npos; h = line.find('#', h + 1))
            if (h == 0 || std::isspace(static_cast<unsigned char>(line[h - 1]))) {
                line.erase(h);
                break;
            }
        const auto words = split(line);
        if (words.empty()) continue;
        const std::string& head = words[0];
        std::string why;
        auto fail = [&](const std::string& msg) {
            error = "line " + std::to_string(lineNo) + ": " + msg;
            return false;
        };
        double x = 0;
        if (head == "sound" || head == "song") {
            r.song = head == "song";
            r.name = words.size() > 1 ? words[1] : "";
        } else if (head == "length" || head == "peak" || head == "loop" || head == "tempo" ||
                   head == "bars") {
            if (words.size() != 2 || !number(words[1], x)) return fail(head + " needs one number");
            if (head == "length") r.length = std::clamp(x, 0.01, 600.0);
            // The peak is held to -1 dB or lower, which leaves a little room below full scale.
            if (head == "peak") r.peakDb = std::min(x, -1.0);
            // Zero still makes a loop, just without a cross-fade, because render() tests for
            // loopFade >= 0.
            if (head == "loop") r.loopFade = std::max(0.0, x);
            if (head == "tempo") r.tempo = std::clamp(x, 20.0, 300.0);
            if (head == "bars") r.bars = std::clamp(int(x), 1, 256);
        } else if (head == "reverb") {
            double size = 0.5;
            if (words.size() < 2 || !number(words[1], x) || (words.size() > 2 && !number(words[2], size)))
                return fail("reverb needs a mix and an optional size");
            r.reverbMix = std::clamp(x, 0.0, 1.0);
            r.reverbSize = size;
        } else if (head == "voice") {
            Voice v;
            if (!parseVoice(words, 1, v, why)) return fail(why);
            r.voices.push_back(v);
        } else if (head == "instrument") {
            Voice v;
            if (words.size() < 2 || !parseVoice(words, 2, v, why))
                return fail(why.empty() ? "instrument needs a name" : why);
            // A later instrument or pattern of the same name replaces the earlier one.
            instruments[words[1]] = v;
        } else if (head == "pattern") {
            if (words.size() < 3) return fail("pattern needs a name and steps");
            patterns[words[1]].assign(words.begin() + 2, words.end());
        } else if (head == "track") {
            if (words.size() < 3) return fail("track needs an instrument and patterns");
            tracks.push_back({words[1], {words.begin() + 2, words.end()}});
        } else {
            return fail("unknown line " + head);
        }
    }
    // Plain voice lines in a song are kept and sound along with its notes; in a sound, track lines
    // have no effect.
    if (r.song && !expandSong(r, instruments, patterns, tracks, error)) return false;
    if (r.voices.empty()) return error = "no voices", false;
    return true;
}

void renderVoice(const Voice& v, std::vector<float>& buf) {
    Rng rng(v.seed);
    for (int n = 0; n < v.repeat; ++n) {
        double start = v.start + n * v.every;
        // The first hit stays on time. With every 0.2 and jitter 0.5, later ones move by up to
        // 0.05 s either way.
        if (v.jitter > 0 && n > 0) start += v.jitter * v.every * (rng.unit() - 0.5);
        // Drawn once per repeat, outside the unison loop, so all copies share pitch, level change
        // and base seed. The level can only go down.
        const double fScale = 1 + v.randFreq * rng.signedUnit();
        const double lScale = 1 - v.randLevel * rng.unit();
        const uint32_t noiseSeed = rng.next();
        for (int u = 0; u < v.unison; ++u) {
            // Spreads the copies evenly across detune semitones: three copies at 0.2 lie at -0.1,
            // 0 and 0.1. A single copy stays in tune and avoids dividing by zero.
            const double spread = v.unison > 1 ? (double(u) / (v.unison - 1) - 0.5) * v.detune : 0.0;
            renderOne(v, fScale * std::pow(2.0, spread / 12.0), lScale / std::sqrt(double(v.unison)), start,
                      noiseSeed + uint32_t(u) * 7919u, buf);
        }
    }
}

std::vector<float> render(const Recipe& recipe) {
    const size_t length = size_t(std::lround(recipe.length * kRate));
    const bool looped = recipe.song || recipe.loopFade >= 0;
    // Room past the end: 4 s of ringing for a song, or the material for a loop's cross-fade.
    const size_t extra = recipe.song           ? size_t(4 * kRate)
                         : recipe.loopFade > 0 ? size_t(recipe.loopFade * kRate)
                                               : 0;
    std::vector<float> buf(length + extra, 0.0f);
    // A copy, because a missing duration is filled in for this rendering only.
    for (Voice v : recipe.voices) {
        // Voices without a duration last to the end (of the cross-fade too, for a loop).
        if (v.dur < 0) v.dur = std::max(0.0, double(buf.size()) / kRate - v.start - v.release);
        renderVoice(v, buf);
    }
    // Runs before the buffer is cut to length, so the reverb tail is part of what gets folded back
    // or cross-faded.
    reverb(buf, recipe.reverbMix, recipe.reverbSize);
    std::vector<float> out(buf.begin(), buf.begin() + long(length));
    // The modulus keeps the index valid for a song shorter than its 4 s tail, which then wraps
    // more than once.
    if (recipe.song) {
        // What rings past the end is heard again at the start when the song wraps.
        for (size_t i = length; i < buf.size(); ++i)
            out[(i - length) % length] += buf[i];
    } else if (looped && extra > 0) {
        const size_t fade = std::min(extra, length);
        for (size_t i = 0; i < fade; ++i) {
            // Sine and cosine keep the summed power steady. At i = 0 the output is buf[length],
            // the sample that follows the loop's last one, so the seam is continuous.
            const double a = 0.5 * kPi * double(i) / double(fade);
            out[i] = float(buf[i] * std::sin(a) + buf[length + i] * std::cos(a));
        }
    }
    if (!looped) {
        // A short fade at the very end so a cut-off tail cannot click.
        const size_t fade = std::min(length, size_t(kRate / 200));
        // Counts back from the end: i = 0 is the last sample and is multiplied by 0. The fade
        // covers the final 5 ms.
        for (size_t i = 0; i < fade; ++i)
            out[length - 1 - i] *= float(i) / float(fade);
    }
    // Drift away from zero would thump at the start and end.
    double mean = 0;
    for (float s : out)
        mean += s;
    mean /= std::max<size_t>(1, out.size());
    float peak = 0;
    for (float& s : out) {
        // The peak is measured after the shift, in the same pass, because removing the mean
        // changes it.
        s -= float(mean);
        peak = std::max(peak, std::fabs(s));
    }
    // Silence has no peak to scale by. Otherwise a peakDb of -6 puts the loudest sample at about
    // 0.5, so voice levels set only the balance between voices.
    if (peak > 0) {
        const float gain = float(std::pow(10.0, recipe.peakDb / 20.0) / peak);
        for (float& s : out)
            s *= gain;
    }
    return out;
}

std::string encodeWav(const std::vector<float>& samples) {
    std::string s;
    // WAV numbers are little-endian; writing byte by byte gives that order on any host.
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            s.push_back(char((v >> (8 * i)) & 0xff));
    };
    auto u16 = [&](uint16_t v) {
        s.push_back(char(v & 0xff));
        s.push_back(char(v >> 8));
    };
    const uint32_t bytes = uint32_t(samples.size() * 2);
    s += "RIFF";
    // The size excludes the first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8 for the
    // data header make 36.
    u32(36 + bytes);
    s += "WAVEfmt ";
    // A 16-byte format chunk: PCM, one channel, sample rate, bytes per second, 2 bytes per frame
    // and 16 bits per sample.
    u32(16);
    u16(1);
    u16(1);
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    s += "data";
    u32(bytes);
    // Clamping first keeps the conversion in range: 1.0 becomes 32767 and -1.0 becomes -32767.
    for (float x : samples)
        u16(uint16_t(int16_t(std::lrint(std::clamp(x, -1.0f, 1.0f) * 32767.0f))));
    return s;
}

} // namespace synth
