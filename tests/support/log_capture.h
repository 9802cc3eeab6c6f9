/*
 * Swaps the engine's log sink for one that stores every message as text, and puts the former sink
 * back on destruction, so a test can ask what was logged.
 */
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "engine/log.h"

namespace testsupport {

// Collects what the engine's logs receive while it lives.
struct LogCapture {
    std::vector<std::string> lines;
    engine::Log::Sink previous;
    LogCapture() {
        previous =
            engine::Log::setSink([this](engine::LogKind, std::string_view t) { lines.emplace_back(t); });
    }
    ~LogCapture() { engine::Log::setSink(previous); }
    // The sink holds this object's address, and a copy would restore the former sink too early.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    bool contains(std::string_view text) const {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }
};

} // namespace testsupport
