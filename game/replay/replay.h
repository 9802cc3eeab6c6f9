#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input.h"

namespace tidalo {

// A recorded session: what it started from (seed, clock, records) and the input of every frame
// that changed it, with the frame times, so that playing it back repeats the session exactly.
//
// The file is plain text, one entry a line; floats are written in hexadecimal so that they read
// back to the same bits. Frames whose input and time equal the frame before are not written.
struct Replay {
    static constexpr int kFormat = 1;
    // Files larger than this are refused on reading (a replay of hours is far smaller).
    static constexpr size_t kMaxFileBytes = 64u << 20;
    // A session is bounded: a day of frames at 240 a second.
    static constexpr int64_t kMaxFrames = int64_t(24) * 3600 * 240;
    // The shortest frame a replay (or --frame-time) may ask for.
    static constexpr double kMinFrameTime = 1.0 / 10000.0;

    struct StartFile {
        std::string name;                 // file name inside the data folder
        std::optional<std::string> bytes; // none: the file did not exist
    };
    struct InputChange {
        int64_t frame = 0;
        engine::Input::State state;
    };
    struct TimeChange {
        int64_t frame = 0;
        double frameTime = 0;
    };

    std::string version;
    uint32_t seed = 0;
    double clockStart = 0; // wall-clock seconds the session's clock started at
    int autoplayRuns = 0;  // the built-in player's settings, when it played
    bool autoplayRevive = false;
    std::optional<float> day;
    std::vector<StartFile> startFiles;
    std::vector<InputChange> inputs;
    std::vector<TimeChange> times;
    int64_t frames = 0; // frames the session ran
    // The session's run lines (see RunLog); none for a script written by hand, which is played
    // without a check.
    std::optional<std::vector<std::string>> report;

    std::string serialize() const;
    // None, with `error` set, for a file that is not a whole replay of this format.
    static std::optional<Replay> parse(std::string_view text, std::string& error);
};

// The files a session starts from: the four user record files and the preferences.
std::vector<std::filesystem::path> replayStartFiles();

// Keeps the frame state the engine's input settles on each frame. The owner calls capture() from
// the input's frame hook.
class ReplayRecorder {
public:
    explicit ReplayRecorder(Replay& replay);
    // Before each frame, with its length.
    void beforeFrame(double frameTime);
    void capture(const engine::Input& input);

private:
    Replay& m_replay;
    int64_t m_frame = -1;
    engine::Input::State m_last;
    bool m_any = false;
};

// Puts the recorded state into the engine's input every frame, over whatever else fed it. The
// owner calls apply() from the input's frame hook.
class ReplayPlayer {
public:
    explicit ReplayPlayer(const Replay& replay) : m_replay(replay) {}
    // The length of the next frame; call before each frame.
    double beforeFrame();
    void apply(engine::Input& input);
    bool finished() const { return m_frame + 1 >= m_replay.frames; }

private:
    const Replay& m_replay;
    int64_t m_frame = -1;
    size_t m_nextInput = 0, m_nextTime = 0;
    double m_frameTime = 1.0 / 60.0;
    engine::Input::State m_state;
};

// Base64, for the start files inside a replay.
std::string encodeBase64(std::string_view bytes);
std::optional<std::string> decodeBase64(std::string_view text);

} // namespace tidalo
