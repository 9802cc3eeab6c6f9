/*
 * Keeps settings as int, float or string values in memory and stores them as one JSON object in
 * the persistent data folder. Getters and setters first call ensureLoaded, which reads the file
 * once; changes stay in memory until save writes them all through a kept AtomicFile. An unreadable
 * file counts as empty, and a flag makes the next save move it aside before writing. save reports
 * its outcome to SaveFailures, and reload drops the memory so that the next access reads the file
 * again.
 */
#include "engine/preferences.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/json_writer.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/save_failures.h"

namespace engine {
namespace {
// Grows a kept string with room to spare, so that values that grow by a few characters fit.
void keepRoom(std::string& text, size_t size) {
    // For size 100, a capacity below 125 is raised to at least 150; the text can then grow to 120
    // before the next reserve.
    if (text.capacity() < size + size / 4) text.reserve(size * 3 / 2);
}

// Held as 64-bit values so that numbers from the file are compared before they are narrowed to
// int.
constexpr int64_t kIntMin = std::numeric_limits<int>::min();
constexpr int64_t kIntMax = std::numeric_limits<int>::max();

// A hand-edited or damaged value no setting can hold: the key reads as unset, its default applies.
void ignoreOutOfRange(const std::string& key, const std::string& value) {
    Log::warning("Preferences: \"" + key + "\" is " + value + ", out of range; it reads as unset");
}
} // namespace

Preferences& Preferences::instance() {
    static Preferences prefs;
    return prefs;
}

std::filesystem::path Preferences::filePath() {
    return Platform::persistentDataPath() / "preferences.json";
}

// Const, so that getters can trigger the load.
void Preferences::ensureLoaded() const {
    if (m_loaded) return;
    // Set before the read, so a missing or broken file is tried and warned about once, not on
    // every access.
    m_loaded = true;
    m_values.clear();
    m_keepUnreadable = false;
    ReadRefusal refusal{};
    auto text = readFileLimited(filePath(), kMaxFileBytes, &refusal);
    // No file is the normal state before the first save, so it passes without a warning.
    if (refusal == ReadRefusal::Missing) return;
    // With exceptions off, a syntax error gives a discarded value, and no text gives null. Neither
    // is an object, so the one test below catches both.
    auto doc = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    if (!doc.is_object()) {
        Log::warning("Preferences file is unreadable (" +
                     (text ? std::string("not a JSON object") : describeRefusal(refusal, kMaxFileBytes)) +
                     "), starting empty; it is kept as " + filePath().string() + ".bad at the next save");
        m_keepUnreadable = true;
        return;
    }
    for (auto& [k, v] : doc.items()) {
        // Signed and unsigned numbers need separate comparisons. 3000000000 is above 2147483647
        // and is ignored; narrowed to int it would read as -1294967296.
        if (v.is_number_integer()) {
            // Read whole: a value past int would come back wrapped, another value than was stored.
            if (v.is_number_unsigned() ? v.get<uint64_t>() <= static_cast<uint64_t>(kIntMax)
                                       : v.get<int64_t>() >= kIntMin && v.get<int64_t>() <= kIntMax)
                m_values[k] = static_cast<int>(v.get<int64_t>());
            else
                ignoreOutOfRange(k, v.dump());
        } else if (v.is_number_float()) {
            // Compared as a double, since a value such as 1e39 does not fit a float.
            if (std::abs(v.get<double>()) <= std::numeric_limits<float>::max())
                m_values[k] = v.get<float>();
            else
                ignoreOutOfRange(k, v.dump());
        } else if (v.is_string()) {
            // Other kinds (booleans, null, arrays, objects) are passed over, so the next save
            // leaves them out.
            m_values[k] = v.get<std::string>();
        }
    }
}

// Types are not converted: a key stored by setFloat gives the fallback here, even if its value is
// whole. The other getters are just as strict.
int Preferences::getInt(const std::string& key, int fallback) const {
    ensureLoaded();
    auto it = m_values.find(key);
    if (it == m_values.end()) return fallback;
    if (auto* v = std::get_if<int>(&it->second)) return *v;
    return fallback;
}

float Preferences::getFloat(const std::string& key, float fallback) const {
    ensureLoaded();
    auto it = m_values.find(key);
    if (it == m_values.end()) return fallback;
    if (auto* v = std::get_if<float>(&it->second)) return *v;
    return fallback;
}

std::string Preferences::getString(const std::string& key, const std::string& fallback) const {
    ensureLoaded();
    auto it = m_values.find(key);
    if (it == m_values.end()) return fallback;
    if (auto* v = std::get_if<std::string>(&it->second)) return *v;
    return fallback;
}

// Replaces whatever the key held, including a value of another type.
void Preferences::setInt(const std::string& key, int value) {
    ensureLoaded();
    m_values[key] = value;
}
void Preferences::setFloat(const std::string& key, float value) {
    ensureLoaded();
    m_values[key] = value;
}
void Preferences::setString(const std::string& key, std::string_view value) {
    ensureLoaded();
    auto it = m_values.find(key);
    if (it == m_values.end()) {
        m_values.emplace(key, std::string(value));
        return;
    }
    // Assigned in place, so a value rewritten at about the same size keeps its storage.
    if (auto* text = std::get_if<std::string>(&it->second)) {
        keepRoom(*text, value.size());
        text->assign(value);
    } else
        it->second = std::string(value);
}
bool Preferences::hasKey(const std::string& key) const {
    ensureLoaded();
    return m_values.count(key) != 0;
}
void Preferences::deleteKey(const std::string& key) {
    ensureLoaded();
    m_values.erase(key);
}
void Preferences::deleteAll() {
    // Counts as loaded, or the next access would bring the old values back from the file. The file
    // itself changes only at the next save.
    m_loaded = true;
    m_values.clear();
}

bool Preferences::save() {
    ensureLoaded();
    // The version is taken before the path is built. If the folder changes in between, the kept
    // version is already old and the next save builds the path again; the other way round a stale
    // path could stay.
    if (!m_file || m_fileVersion != Platform::persistentDataPathVersion()) {
        m_fileVersion = Platform::persistentDataPathVersion();
        m_file.emplace(filePath());
    }
    // An object of the values in key order, indented by two: the layout the file always had.
    m_text.clear();
    JsonWriter json(m_text, 2);
    json.beginObject();
    for (const auto& [key, value] : m_values) {
        json.key(key);
        if (const int* i = std::get_if<int>(&value))
            json.value(*i);
        else if (const float* f = std::get_if<float>(&value))
            json.value(static_cast<double>(*f));
        else
            json.value(std::get<std::string>(value));
    }
    json.endObject();
    // Leaves spare room now, so that a slightly longer text next time fits without allocating.
    keepRoom(m_text, m_text.size());
    // Checked before the disk is touched, so the file keeps its last saved contents.
    if (!json.ok()) {
        Log::error("Preferences not saved: a value is text that is not UTF-8");
        SaveFailures::noteFailed(m_file->path());
        return false;
    }
    std::string error;
    if (m_keepUnreadable) {
        // What could not be read is kept for a person to look at, never overwritten.
        std::filesystem::path kept = m_file->path();
        kept += ".bad";
        std::error_code ec;
        std::filesystem::rename(m_file->path(), kept, ec);
        // A failed rename stops the save only if something still stands under the name; if the
        // file is gone there is nothing to keep. symlink_status does not follow links, so a
        // dangling one counts as present.
        if (ec && std::filesystem::exists(std::filesystem::symlink_status(m_file->path(), ec))) {
            Log::error("Preferences not saved: the unreadable file could not be kept as " + kept.string());
            SaveFailures::noteFailed(m_file->path());
            return false;
        }
        Log::warning("Preferences: the unreadable file was kept as " + kept.string());
        // Cleared as soon as the move is done: if the write below fails, the next save must not
        // move a file again.
        m_keepUnreadable = false;
    }
    if (!m_file->write(m_text, &error)) {
        Log::error("Preferences not saved: " + error);
        SaveFailures::noteFailed(m_file->path());
        return false;
    }
    SaveFailures::noteSaved(m_file->path());
    return true;
}

// Changes not yet saved are lost. m_file may stay, because save compares its version with the
// folder's before using it.
void Preferences::reload() {
    m_loaded = false;
    m_keepUnreadable = false;
    m_values.clear();
}

} // namespace engine
