/*
 * Replays and records one game session by controlling what makes it repeatable: the seed, the
 * files it starts from, the clock, each frame's length and the input. prepare() settles the
 * options, begin() puts files, clock and input hook in place, frameTime() and the hook then serve
 * each frame, and end() writes or compares the run lines that reportJson() reports. When a replay
 * is recorded again, the values played are what the new recording takes, so playing comes before
 * recording at each step.
 */
#include "app/replay_session.h"

#include <stdlib.h>

#include <cstdio>
#include <random>

#include "content/ghost_looks.h"
#include "engine/clock.h"
#include "engine/platform.h"
#include "engine/preferences.h"
#include "game/replay/ghost_run.h"
#include "game/replay/run_log.h"

namespace tidalo::app {

// The input hook holds `this` and uses the player and the recorder, so it goes before they do. The
// engine may already be gone by now, hence the check. end() leaves the clock source in place, so
// it is taken back here.
ReplaySession::~ReplaySession() {
    if (active() && engine::Engine::exists()) engine::Engine::current().input().setFrameHook({});
    m_recorder.reset();
    m_player.reset();
    if (active()) engine::UnbiasedClock::setSource({});
    removeOwnDataDir();
}

// The path is set only when prepare() made the folder itself, so a folder named with --data-dir is
// not deleted. Clearing it turns a second call into a no-op, and a failed removal is ignored.
void ReplaySession::removeOwnDataDir() {
    if (m_ownDataDir.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(m_ownDataDir, ec);
    m_ownDataDir.clear();
}

bool ReplaySession::prepare(Options& options, std::string& error) {
    if (!options.replayFile.empty()) {
        m_replayFile = options.replayFile;
        engine::ReadRefusal refusal{};
        const auto text = engine::readFileLimited(m_replayFile, Replay::kMaxFileBytes, &refusal);
        if (!text) {
            error = "cannot read the replay '" + m_replayFile + "': it " +
                    engine::describeRefusal(refusal, Replay::kMaxFileBytes);
            return false;
        }
        std::string why;
        auto replay = Replay::parse(*text, why);
        if (!replay) {
            error = "'" + m_replayFile + "' is not a replay this game can play: " + why;
            return false;
        }
        // The versions must be equal as strings, so a replay from an older version is refused as
        // well as one from a newer.
        if (replay->version != engine::Platform::applicationVersion()) {
            error = "'" + m_replayFile + "' was recorded by version " + replay->version +
                    "; this is version " + engine::Platform::applicationVersion() +
                    ", which plays only its own replays";
            return false;
        }
        m_played = std::move(*replay);
        m_playing = true;
        // These overwrite what the command line gave. The recording block below copies its values
        // from `options`, so it has to come after this one to pick up the replay's.
        options.seed = m_played.seed;
        options.autoplayRuns = m_played.autoplayRuns;
        options.autoplayRevive = m_played.autoplayRevive;
        options.day = m_played.day;
        if (options.dataDir.empty()) {
            // The start records go into a folder of the replay's own: the player's saves stay as
            // they are.
            const auto folder = engine::makeTemporaryFolder("tidalo-replay");
            if (!folder) {
                error = "cannot make a folder for the replay's records";
                return false;
            }
            m_ownDataDir = *folder;
            options.dataDir = folder->string();
        }
    }
    if (!options.recordFile.empty()) {
        m_recording = true;
        m_recordFile = options.recordFile;
        // The drawn seed is stored in `options` too, so that the session and the recording use the
        // same number.
        if (!options.seed) options.seed = std::random_device{}();
        m_recorded.version = engine::Platform::applicationVersion();
        m_recorded.seed = *options.seed;
        m_recorded.autoplayRuns = options.autoplayRuns;
        m_recorded.autoplayRevive = options.autoplayRevive;
        m_recorded.day = options.day;
    }
    return true;
}

void ReplaySession::begin(engine::Engine& engine) {
    engine::GameObject& logObject = engine::GameObject::create("RunLog");
    // Made before the check for an active session, because end() collects the run lines in plain
    // sessions too.
    m_log = &logObject.addComponent<RunLog>();
    engine::GameObject::dontDestroyOnLoad(logObject);
    if (!active()) return;
    if (m_playing) {
        const std::filesystem::path dir = engine::Platform::persistentDataPath();
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        for (const Replay::StartFile& file : m_played.startFiles) {
            // An entry without bytes stands for a file to be absent at the start, so one left in
            // the folder is removed rather than kept.
            if (file.bytes)
                engine::writeFileAtomically(dir / file.name, *file.bytes);
            else
                std::filesystem::remove(dir / file.name, ec);
        }
        // Has to follow the loop above, so that the preferences are read from the replay's start
        // files.
        engine::Preferences::instance().reload();
        m_player = std::make_unique<ReplayPlayer>(m_played);
    }
    if (m_recording) {
        // Recording a replay again keeps its clock start. The files read next are by then the
        // replay's own, just written above.
        m_recorded.clockStart = m_playing ? m_played.clockStart : engine::UnbiasedClock::now();
        for (const std::filesystem::path& path : replayStartFiles())
            m_recorded.startFiles.push_back({path.filename().string(), engine::readFile(path)});
        m_recorder = std::make_unique<ReplayRecorder>(m_recorded);
    }
    // Played input goes in first; the recording keeps what the frame then sees.
    engine.input().setFrameHook([this](engine::Input& input) {
        if (m_player) m_player->apply(input);
        if (m_recorder) m_recorder->capture(input);
    });
    // The session's clock runs on its own frames, so that timers the game reads from the clock
    // come out the same when played again.
    const double start = m_playing ? m_played.clockStart : m_recorded.clockStart;
    // With a start of 1000 and 2.5 seconds of unscaled time the clock reads 1002.5. `start` is
    // captured by value, so the source does not depend on this object.
    engine::UnbiasedClock::setSource([start] {
        return engine::Engine::exists() ? start + engine::Engine::current().time().unscaledTime() : start;
    });
}

// A replay's own length replaces the backend's. The recorder is given the length returned, so a
// new recording of a replay holds the same frames.
double ReplaySession::frameTime(double backendFrameTime) {
    const double dt = m_player ? m_player->beforeFrame() : backendFrameTime;
    if (m_recorder) m_recorder->beforeFrame(dt);
    return dt;
}

bool ReplaySession::finished() const {
    return m_player && m_player->finished();
}

// The two flags are only ever set to true here, so the caller must start them at false.
void ReplaySession::end(bool& writeFailed, bool& diverged) {
    if (RunLog* log = m_log.get()) {
        log->finish();
        m_lines = log->lines();
    }
    if (!active()) return;
    if (engine::Engine::exists()) engine::Engine::current().input().setFrameHook({});
    for (size_t i = 0; i < m_lines.size(); ++i)
        std::printf("run %zu: %s\n", i + 1, m_lines[i].c_str());
    std::fflush(stdout);
    if (m_recording) {
        // Must be set before serialize(), so that a later replay has lines to compare with.
        m_recorded.report = m_lines;
        std::string error;
        if (!engine::writeOutputFile(m_recordFile, m_recorded.serialize(), &error)) {
            std::fprintf(stderr, "tidalo: cannot write the replay: %s\n", error.c_str());
            writeFailed = true;
        }
    }
    // A script written by hand has no report to meet.
    if (m_playing && m_played.report && m_lines != *m_played.report) {
        const std::vector<std::string>& want = *m_played.report;
        // Finds the first run that differs. If three runs were recorded and two equal ones played,
        // `at` stops at 2 and the message names run 3.
        size_t at = 0;
        while (at < m_lines.size() && at < want.size() && m_lines[at] == want[at])
            ++at;
        std::fprintf(stderr,
                     "tidalo: the replay ended differently from its recording, from run %zu on "
                     "(recorded %zu runs, played %zu)\n",
                     at + 1, want.size(), m_lines.size());
        diverged = true;
    }
    // The run lines and both Replay values stay, so reportJson() still works after this.
    m_recorder.reset();
    m_player.reset();
}

// Call it after end(), which fills the run lines. A replay with no recorded report counts as
// matching, and when playing and recording together the seed and frames are the played ones.
nlohmann::json ReplaySession::reportJson() const {
    if (!active()) return nullptr;
    nlohmann::json j;
    if (m_recording) j["recorded"] = m_recordFile;
    if (m_playing) {
        j["played"] = m_replayFile;
        j["matches"] = !m_played.report || m_lines == *m_played.report;
    }
    j["seed"] = m_playing ? m_played.seed : m_recorded.seed;
    j["frames"] = m_playing ? m_played.frames : m_recorded.frames;
    j["runs"] = m_lines;
    return j;
}

void addGhostRun(const Options& options) {
    if (options.noGhost) return;
    engine::GameObject& object = engine::GameObject::create("GhostRun");
    object.addComponent<GhostRun>(&content::makeGhostLook);
    engine::GameObject::dontDestroyOnLoad(object);
}

} // namespace tidalo::app
