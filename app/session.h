#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tidalo::app {

// What the program's exit status says, for scripts.
namespace exit_code {
constexpr int kDone = 0;
constexpr int kReportNotWritten = 1;
constexpr int kUsage = 2;
constexpr int kNotSaved = 3;
constexpr int kBotGaveUp = 4;      // the built-in player met a game that stopped making progress
constexpr int kReplayDiverged = 5; // a replay ended with another report than its recording
constexpr int kSignalBase = 128;   // 128 + the signal: 130 for SIGINT, 143 for SIGTERM
} // namespace exit_code

// SIGINT and SIGTERM end the session at the next frame (the report is still written); a second
// one ends the program at once.
void installStopSignals();
bool stopRequested();
// The signal that asked to stop, or 0.
int stopSignal();

// How a session ended.
struct SessionEnd {
    int signal = 0;                             // the stop signal, or 0
    bool reportFailed = false;                  // a report was asked for and not written
    bool botGaveUp = false;                     // the built-in player gave up on a stuck game
    bool replayDiverged = false;                // a replay ended differently from its recording
    std::vector<std::filesystem::path> unsaved; // files whose latest save failed
    bool headless = true;                       // a headless or offscreen session, run by a script or a test
};

// 128 + signal when stopped by one; else 1 when the report was not written; else 4 when the
// built-in player gave up; else 5 when a replay diverged; else 3 when a headless session could not save a
// file; else 0.
int exitCodeOf(const SessionEnd& end);
// The one line that names the files that were not saved ("" when all were).
std::string unsavedSummary(const std::vector<std::filesystem::path>& files);

} // namespace tidalo::app
