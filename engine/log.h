#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

// The engine's own logs (information, warning, error). Output goes to stderr unless a sink is set;
// tests install a sink to read what was logged.
enum class LogKind { Info, Warning, Error };

class Log {
public:
    using Sink = std::function<void(LogKind, std::string_view)>;

    static void info(std::string_view text) { write(LogKind::Info, text); }
    static void warning(std::string_view text) { write(LogKind::Warning, text); }
    static void error(std::string_view text) { write(LogKind::Error, text); }
    static void write(LogKind kind, std::string_view text);

    // The engine's logger can be switched off as a whole.
    static void setEnabled(bool enabled);
    static bool enabled();
    // Lines of a lower kind than this are dropped (the console's level sets it, so the engine's own
    // information lines stay quiet when only warnings are asked for).
    static void setMinimumKind(LogKind kind);
    // Replaces the output; an empty sink restores stderr. Returns the previous sink.
    static Sink setSink(Sink sink);
};

} // namespace engine
