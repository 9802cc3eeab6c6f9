#include "app/session.h"

#include <csignal>

#include "engine/backends/stop_request.h"

namespace tidalo::app {

namespace {
extern "C" void onStopSignal(int signal) {
    engine::StopRequest::raise(signal);
}
} // namespace

void installStopSignals() {
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    // The first signal asks the session to end; the handler then gives way to the default, so a
    // second one ends the program at once.
    action.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool stopRequested() {
    return engine::StopRequest::raised();
}

int stopSignal() {
    return engine::StopRequest::reason();
}

int exitCodeOf(const SessionEnd& end) {
    if (end.signal != 0) return exit_code::kSignalBase + end.signal;
    if (end.reportFailed) return exit_code::kReportNotWritten;
    if (end.botGaveUp) return exit_code::kBotGaveUp;
    if (end.replayDiverged) return exit_code::kReplayDiverged;
    if (end.headless && !end.unsaved.empty()) return exit_code::kNotSaved;
    return exit_code::kDone;
}

std::string unsavedSummary(const std::vector<std::filesystem::path>& files) {
    if (files.empty()) return {};
    std::string line = "tidalo: not saved (" + std::to_string(files.size()) +
                       (files.size() == 1 ? " file" : " files") + "):";
    for (size_t i = 0; i < files.size(); ++i) {
        line += i == 0 ? " " : ", ";
        line += files[i].string();
    }
    return line;
}

} // namespace tidalo::app
