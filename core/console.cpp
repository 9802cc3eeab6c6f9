/*
 * Filters log calls by an active flag and a level, puts the prefix before the text and passes the
 * line to the engine's log. The flag and levels are atomics, so writes() can turn a call down
 * without a lock. Calls that pass take g_lineMutex and then, briefly, g_prefixMutex; keep that
 * order.
 */
#include "core/console.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "engine/log.h"

namespace varnik {
namespace {
std::atomic<int> g_level{static_cast<int>(Console::eLevel::Max)};
std::atomic<int> g_override{-1}; // -1: none
std::atomic<bool> g_active{true};
std::mutex g_prefixMutex;
std::string g_prefix;

engine::LogKind kindOf(Console::eLevel level) {
    if (level <= Console::eLevel::Error) return engine::LogKind::Error;
    if (level == Console::eLevel::Warn) return engine::LogKind::Warning;
    return engine::LogKind::Info;
}

// An override of 0 (Off) counts as held; only a negative value means none.
int effectiveLevel() {
    const int held = g_override.load();
    return held >= 0 ? held : g_level.load();
}

// Runs only from the three level setters, so the engine's log keeps its own settings until one of
// them is called.
void applyToEngineLog() {
    // Off silences the engine's own logger too; below Info its information lines, below Warn its
    // warnings.
    const int level = effectiveLevel();
    engine::Log::setEnabled(level != static_cast<int>(Console::eLevel::Off));
    engine::Log::setMinimumKind(level >= static_cast<int>(Console::eLevel::Info)   ? engine::LogKind::Info
                                : level >= static_cast<int>(Console::eLevel::Warn) ? engine::LogKind::Warning
                                                                                   : engine::LogKind::Error);
}
} // namespace

Console::eLevel Console::level() {
    return static_cast<eLevel>(effectiveLevel());
}

void Console::setLevel(eLevel level) {
    g_level.store(static_cast<int>(level));
    applyToEngineLog();
}

void Console::overrideLevel(eLevel level) {
    // The clamp keeps a negative level from reading as "no override".
    g_override.store(std::max(0, static_cast<int>(level)));
    applyToEngineLog();
}

void Console::clearLevelOverride() {
    g_override.store(-1);
    applyToEngineLog();
}

bool Console::isActive() {
    return g_active.load();
}
void Console::setActive(bool active) {
    g_active.store(active);
}

const std::string& Console::prefix() {
    std::lock_guard lock(g_prefixMutex);
    return g_prefix;
}

void Console::setPrefix(std::string prefix) {
    std::lock_guard lock(g_prefixMutex);
    g_prefix = std::move(prefix);
}

namespace {
// The room lines are put together in, made with the first line and kept (a longer line grows it
// once); the mutex keeps threads that log at once apart.
constexpr size_t kLineRoom = 512;
std::mutex g_lineMutex;
std::string roomOfLine() {
    std::string s;
    s.reserve(kLineRoom);
    return s;
}
std::string& lineRoom() {
    static std::string room = roomOfLine();
    return room;
}
// Must stay apart from lineRoom(): writeLine clears that buffer before it appends the text, which
// may be a view of this one.
std::string& textRoom() {
    static std::string room = roomOfLine();
    return room;
}

// The caller must hold g_lineMutex, since the line is built in the shared room.
void writeLine(Console::eLevel level, std::string_view text) {
    std::string& line = lineRoom();
    line.clear();
    {
        // Held just for the copy, so the engine's write runs without the prefix lock.
        std::lock_guard lock(g_prefixMutex);
        line += g_prefix;
    }
    line += text;
    engine::Log::write(kindOf(level), line);
}
} // namespace

bool Console::writes(eLevel level) {
    // Lower numbers are more severe: at Warn (300) an Error (200) passes and an Info (400)
    // doesn't.
    return g_active.load() && effectiveLevel() >= static_cast<int>(level);
}

void Console::write(eLevel lvl, std::string_view text) {
    if (!writes(lvl)) return;
    std::lock_guard lock(g_lineMutex);
    writeLine(lvl, text);
}

void Console::writeFormatted(eLevel level, std::string_view pattern, std::span<const std::string_view> args) {
    if (!writes(level)) return;
    std::lock_guard lock(g_lineMutex);
    std::string& text = textRoom();
    formatIndexedInto(text, pattern, args);
    writeLine(level, text);
}

void Console::exception(const std::exception& e) {
    // Asks for the active flag alone, not writes(), and builds its own string, so it needs no
    // g_lineMutex.
    if (!g_active.load()) return;
    engine::Log::error(prefix() + e.what());
}

} // namespace varnik
