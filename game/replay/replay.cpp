/*
 * Records a session as its starting state plus the changes of input and frame time, writes that as
 * lines of text, reads it back and feeds it to the engine again. ReplayRecorder adds an entry only
 * when a value differs from the last, and ReplayPlayer holds each value until the frame of the
 * next entry, so both depend on entries in rising frame order. In both, beforeFrame advances the
 * frame number that capture or apply then uses. serialize and parse share one line format, and
 * parse refuses the whole text at the first thing it can't accept.
 */
#include "game/replay/replay.h"

#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <sstream>

#include "engine/engine.h"
#include "engine/preferences.h"
#include "game/data/database/database_manager.h"
#include "game/data/database/user_database_manager.h"

namespace tidalo {

namespace {
constexpr size_t kKeys = static_cast<size_t>(engine::Key::Count);

// Hexadecimal notation carries a finite double exactly, so strtod in readDouble returns the same
// number: 1.5 is written 0x1.8p+0. Decimal rounding could make a replay drift from its recording.
std::string hexFloat(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%a", v);
    return buf;
}

// A finite number: NaN and infinities are refused wherever a replay holds a number.
bool readDouble(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    // The end pointer must reach the last character, so 1.5x is refused rather than read as 1.5.
    return end == text.c_str() + text.size() && std::isfinite(out);
}

// The only files a replay may start from: the user records and the preferences.
bool isStartFileName(const std::string& name) {
    for (eDB db : kAllDBs)
        if (name == std::string(toString(db)) + "DB.sav") return true;
    return name == "preferences.json";
}

// A number a float holds: a pointer position past the float range would be written back as an
// infinity, which no replay may hold.
bool readFloat(const std::string& text, float& out) {
    double d = 0;
    if (!readDouble(text, d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(d);
    return true;
}

// Takes the text only as a whole: 12x stops before the end, and a number too large for T sets an
// error. In base 16 no 0x prefix is accepted, which matches what serialize writes.
template <class T> bool readInt(const std::string& text, T& out, int base = 10) {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out, base);
    return !text.empty() && ec == std::errc() && ptr == text.data() + text.size();
}

// Bits 0 to 2 hold the pointer; then come three groups of kKeys bits, in the order keys, keysDown,
// keysUp. The layout needs 3 + 3 * kKeys below 32, so at most nine keys, and a change in their
// number or order changes the meaning of flags already recorded.
uint32_t packFlags(const engine::Input::State& s) {
    uint32_t f = (s.down ? 1u : 0u) | (s.pressed ? 2u : 0u) | (s.released ? 4u : 0u);
    for (size_t k = 0; k < kKeys; ++k) {
        if (s.keys[k]) f |= 1u << (3 + k);
        if (s.keysDown[k]) f |= 1u << (3 + kKeys + k);
        if (s.keysUp[k]) f |= 1u << (3 + 2 * kKeys + k);
    }
    return f;
}

void unpackFlags(uint32_t f, engine::Input::State& s) {
    s.down = f & 1u;
    s.pressed = f & 2u;
    s.released = f & 4u;
    for (size_t k = 0; k < kKeys; ++k) {
        s.keys[k] = f & (1u << (3 + k));
        s.keysDown[k] = f & (1u << (3 + kKeys + k));
        s.keysUp[k] = f & (1u << (3 + 2 * kKeys + k));
    }
}

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
} // namespace

// Three bytes become four characters of six bits each; missing bytes count as zero and are shown
// by =. The two bytes of Ma give TWE=.
std::string encodeBase64(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        // The cast to uint8_t stops a byte above 127 from being sign-extended over its neighbours.
        uint32_t n = static_cast<uint8_t>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) n |= static_cast<uint8_t>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) n |= static_cast<uint8_t>(bytes[i + 2]);
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? kAlphabet[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kAlphabet[n & 63] : '=';
    }
    return out;
}

// Refuses a length that isn't a multiple of four, foreign characters and padding before the last
// group. Empty text gives an empty string, not nullopt.
std::optional<std::string> decodeBase64(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        const int pad = (text[i + 3] == '=' ? 1 : 0) + (text[i + 2] == '=' ? 1 : 0);
        if (pad > 0 && !last) return std::nullopt;
        // A single pad sign must stand last; this refuses TQ=A, where it stands third.
        if (pad == 1 && text[i + 2] == '=') return std::nullopt;
        uint32_t n = 0;
        for (int j = 0; j < 4 - pad; ++j) {
            const int v = value(text[i + j]);
            if (v < 0) return std::nullopt;
            n |= static_cast<uint32_t>(v) << (18 - 6 * j);
        }
        // Two pad signs leave one byte and one leaves two, so TQ== gives just M.
        out += static_cast<char>((n >> 16) & 0xff);
        if (pad < 2) out += static_cast<char>((n >> 8) & 0xff);
        if (pad < 1) out += static_cast<char>(n & 0xff);
    }
    return out;
}

std::vector<std::filesystem::path> replayStartFiles() {
    std::vector<std::filesystem::path> files;
    for (eDB db : kAllDBs)
        files.push_back(DatabaseFiles::makePath(toString(db)));
    files.push_back(engine::Preferences::filePath());
    return files;
}

// parse splits a line at spaces, so version has to be a single word. Base64 has no spaces, and the
// - for an absent value is not in its alphabet.
std::string Replay::serialize() const {
    std::string out;
    out += "tidalo-replay " + std::to_string(kFormat) + "\n";
    out += "version " + version + "\n";
    out += "seed " + std::to_string(seed) + "\n";
    out += "clock " + hexFloat(clockStart) + "\n";
    out += "autoplay " + std::to_string(autoplayRuns) + " " + (autoplayRevive ? "1" : "0") + "\n";
    out += "day " + (day ? hexFloat(*day) : std::string("-")) + "\n";
    for (const StartFile& f : startFiles)
        out += "file " + f.name + " " + (f.bytes ? encodeBase64(*f.bytes) : std::string("-")) + "\n";
    size_t t = 0;
    // Time and input entries in frame order.
    auto flushTimes = [&](int64_t upTo) {
        for (; t < times.size() && times[t].frame <= upTo; ++t)
            out += "dt " + std::to_string(times[t].frame) + " " + hexFloat(times[t].frameTime) + "\n";
    };
    char flags[16];
    for (const InputChange& c : inputs) {
        flushTimes(c.frame);
        std::snprintf(flags, sizeof flags, "%" PRIx32, packFlags(c.state));
        out += "in " + std::to_string(c.frame) + " " + flags + " " + hexFloat(c.state.position.x) + " " +
               hexFloat(c.state.position.y) + "\n";
    }
    flushTimes(frames);
    out += "frames " + std::to_string(frames) + "\n";
    if (report) {
        // The count goes first so that parse can tell when run lines are missing.
        out += "runs " + std::to_string(report->size()) + "\n";
        for (const std::string& line : *report)
            out += "report " + line + "\n";
    }
    out += "end\n";
    return out;
}

std::optional<Replay> Replay::parse(std::string_view text, std::string& error) {
    if (text.size() > kMaxFileBytes) {
        error = "the file is larger than a replay can be";
        return std::nullopt;
    }
    Replay r;
    std::istringstream in{std::string(text)};
    std::string line;
    int lineNo = 0;
    bool header = false, ended = false, haveVersion = false, haveFrames = false;
    // Starting at -1 makes frame 0 the lowest accepted, and lets a replay with no entries and 0
    // frames pass the last check.
    int64_t lastFrame = -1, lastTimeFrame = -1;
    size_t expectedRuns = 0;
    auto fail = [&](const std::string& what) {
        error = "line " + std::to_string(lineNo) + ": " + what;
        return std::nullopt;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        // A replay saved on a system with CRLF line ends reads the same.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // The line break after end starts no further line for getline, but a blank line after it
        // is refused.
        if (ended) return fail("text after the end");
        std::istringstream words(line);
        std::string key;
        words >> key;
        if (!header) {
            std::string format;
            words >> format;
            if (key != "tidalo-replay") return fail("not a replay (no 'tidalo-replay' header)");
            if (format != std::to_string(kFormat))
                return fail("replay format '" + format + "' is not " + std::to_string(kFormat));
            header = true;
            continue;
        }
        // Apart from report, the branches below match on the word count too, so a known key with
        // too many or too few words ends as an unknown entry.
        std::vector<std::string> w;
        for (std::string s; words >> s;)
            w.push_back(s);
        if (key == "version" && w.size() == 1) {
            r.version = w[0];
            haveVersion = true;
        } else if (key == "seed" && w.size() == 1) {
            if (!readInt(w[0], r.seed)) return fail("a bad seed");
        } else if (key == "clock" && w.size() == 1) {
            if (!readDouble(w[0], r.clockStart)) return fail("a bad clock");
        } else if (key == "autoplay" && w.size() == 2) {
            if (!readInt(w[0], r.autoplayRuns) || r.autoplayRuns < 0 || (w[1] != "0" && w[1] != "1"))
                return fail("bad built-in player settings");
            r.autoplayRevive = w[1] == "1";
        } else if (key == "day" && w.size() == 1) {
            if (w[0] != "-") {
                double d = 0;
                if (!readDouble(w[0], d) || d < 0 || d > 1) return fail("a bad day position");
                r.day = static_cast<float>(d);
            }
        } else if (key == "file" && w.size() == 2) {
            const std::string& name = w[0];
            // The records and preferences only: a replay never writes other files.
            if (!isStartFileName(name))
                return fail("a start file with a bad name (only the records and the preferences)");
            StartFile f{name, std::nullopt};
            if (w[1] != "-") {
                f.bytes = decodeBase64(w[1]);
                if (!f.bytes) return fail("start file " + name + " is not base64");
            }
            r.startFiles.push_back(std::move(f));
        } else if (key == "dt" && w.size() == 2) {
            TimeChange c;
            // Frames must strictly rise, as the player walks the list once. readDouble has already
            // ruled out NaN, which would slip through these range tests.
            if (!readInt(w[0], c.frame) || !readDouble(w[1], c.frameTime) || c.frameTime < kMinFrameTime ||
                c.frameTime > 1 || c.frame <= lastTimeFrame)
                return fail("a bad frame time");
            lastTimeFrame = c.frame;
            r.times.push_back(c);
        } else if (key == "in" && w.size() == 4) {
            InputChange c;
            uint32_t flags = 0;
            float x = 0, y = 0;
            if (!readInt(w[0], c.frame) || !readInt(w[1], flags, 16) || !readFloat(w[2], x) ||
                !readFloat(w[3], y) || c.frame <= lastFrame || flags >> (3 + 3 * kKeys) != 0)
                return fail("a bad input entry");
            lastFrame = c.frame;
            unpackFlags(flags, c.state);
            c.state.position = {x, y};
            r.inputs.push_back(c);
        } else if (key == "frames" && w.size() == 1) {
            if (!readInt(w[0], r.frames) || r.frames < 0 || r.frames > kMaxFrames)
                return fail("a bad frame count");
            haveFrames = true;
        } else if (key == "runs" && w.size() == 1) {
            if (r.report || !readInt(w[0], expectedRuns) || expectedRuns > 1000000)
                return fail("a bad run count");
            r.report.emplace();
        } else if (key == "report") {
            if (!r.report || r.report->size() >= expectedRuns) return fail("a run line without a run count");
            // Skips the 7 characters of the key and its space, and keeps the rest with its inner
            // spacing, which w has lost.
            r.report->push_back(line.size() > 7 ? line.substr(7) : std::string());
        } else if (key == "end" && w.empty()) {
            ended = true;
        } else {
            return fail("an unknown entry '" + key + "'");
        }
    }
    if (!header) {
        error = "an empty file";
        return std::nullopt;
    }
    if (!ended || !haveVersion || !haveFrames) {
        error = "the replay is cut short (no version, frame count or end)";
        return std::nullopt;
    }
    if (r.report && r.report->size() != expectedRuns) {
        error = "the replay lists fewer run lines than its run count";
        return std::nullopt;
    }
    // Checked only now because serialize puts the frame count after the entries. With 100 frames
    // the last valid entry is at 99.
    if (lastFrame >= r.frames || lastTimeFrame >= r.frames) {
        error = "entries past the last frame";
        return std::nullopt;
    }
    return r;
}

ReplayRecorder::ReplayRecorder(Replay& replay) : m_replay(replay) {
    // A session of an hour at 60 frames has some thousands of changes; room made ahead keeps
    // frames from allocating for most sessions.
    m_replay.inputs.reserve(4096);
}

// Stores a state only when it differs from the last one, with m_any forcing the first. Call it at
// most once per beforeFrame: two changes under one frame number would be refused by parse.
void ReplayRecorder::capture(const engine::Input& input) {
    const engine::Input::State s = input.state();
    if (!m_any || !(s == m_last)) m_replay.inputs.push_back({m_frame, s});
    m_any = true;
    m_last = s;
}

// Compares frame times exactly, so even the smallest change gets an entry. frames is the last
// index plus one.
void ReplayRecorder::beforeFrame(double frameTime) {
    ++m_frame;
    if (m_replay.times.empty() || m_replay.times.back().frameTime != frameTime)
        m_replay.times.push_back({m_frame, frameTime});
    m_replay.frames = m_frame + 1;
}

// Takes up the entries due by this frame, of which the latest stands; without a new one the old
// state is set again.
void ReplayPlayer::apply(engine::Input& input) {
    while (m_nextInput < m_replay.inputs.size() && m_replay.inputs[m_nextInput].frame <= m_frame)
        m_state = m_replay.inputs[m_nextInput++].state;
    input.setState(m_state);
}

// Returns the frame time in force: with entries at frames 0 and 120, frames 0 to 119 use the
// first.
double ReplayPlayer::beforeFrame() {
    ++m_frame;
    while (m_nextTime < m_replay.times.size() && m_replay.times[m_nextTime].frame <= m_frame)
        m_frameTime = m_replay.times[m_nextTime++].frameTime;
    return m_frameTime;
}

} // namespace tidalo
