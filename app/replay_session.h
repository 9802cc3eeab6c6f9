#pragma once

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "app/options.h"
#include "engine/engine.h"
#include "game/replay/replay.h"

namespace tidalo {
class RunLog;
}

namespace tidalo::app {

// --record and --replay around one session. Made before the engine; the main loop asks it for
// each frame's length and whether a replay has played all its frames.
class ReplaySession {
public:
    ReplaySession() = default;
    ~ReplaySession();
    ReplaySession(const ReplaySession&) = delete;
    ReplaySession& operator=(const ReplaySession&) = delete;

    // Before anything else. For --replay: reads the file and refuses a malformed one or one of
    // another version; takes its seed, built-in player and day into `options`; plays in a fresh
    // folder of its own unless --data-dir names one. For --record: pins the seed (both together
    // record the replay again, as a recording of a script written by hand). False with
    // `error` set when the session cannot go on (a usage error).
    bool prepare(Options& options, std::string& error);
    // Once the engine and the data folder are set, before the first scene: makes the run log (every
    // session); writes the start files (replay) or keeps them (record), fixes the clock and
    // installs the input hook.
    void begin(engine::Engine& engine);
    // Before each frame: the frame's length (a replay's own).
    double frameTime(double backendFrameTime);
    // A replay has played every recorded frame.
    bool finished() const;
    // After the last frame: writes the recording, or checks the replay against it. False with a
    // message on stderr when the recording was not written (`writeFailed`) or the replay ended
    // with another report (`diverged`).
    void end(bool& writeFailed, bool& diverged);
    // The "replay" section of the report (the run lines), or null without --record/--replay.
    nlohmann::json reportJson() const;
    bool active() const { return m_recording || m_playing; }
    // Removes a replay's own data folder now (the destructor does otherwise).
    void removeOwnDataDir();

private:
    bool m_recording = false, m_playing = false;
    std::string m_recordFile, m_replayFile;
    Replay m_played, m_recorded;
    std::unique_ptr<ReplayRecorder> m_recorder;
    std::unique_ptr<ReplayPlayer> m_player;
    engine::Ref<RunLog> m_log;
    std::filesystem::path m_ownDataDir; // a replay's own folder, removed at the end
    std::vector<std::string> m_lines;
};

// The ghost of the best run, unless --no-ghost: kept on an object that outlives the scenes.
void addGhostRun(const Options& options);

} // namespace tidalo::app
