/*
 * Keeps typed settings in a map that is filled from a JSON file on first access and written back
 * as a whole by save(). Readers and writers go through ensureLoaded(), so no explicit load call is
 * needed, and changes stay in memory until a save. Nothing here locks, so use from several threads
 * needs ordering outside.
 */
#include "engine/preferences.h"

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/platform.h"
#include "engine/save_failures.h"

namespace engine {

Preferences& Preferences::instance() {
    static Preferences prefs;
    return prefs;
}

std::filesystem::path Preferences::filePath() {
    return Platform::persistentDataPath() / "preferences.json";
}

void Preferences::ensureLoaded() const {
    if (m_loaded) return;
    // Set before reading, so a missing or broken file is tried once and not on each access, until
    // reload() clears the flag.
    m_loaded = true;
    m_values.clear();
    auto text = readFile(filePath());
    if (!text) return;
    // With exceptions off, a syntax error gives a discarded value. It is not an object, so it
    // takes the same branch as valid JSON such as [1].
    auto doc = nlohmann::json::parse(*text, nullptr, false);
    if (!doc.is_object()) {
        Log::warning("Preferences file is unreadable, starting empty: " + filePath().string());
        return;
    }
    // Booleans, nulls, arrays and nested objects are not taken over, so the next save() drops them
    // from the file.
    for (auto& [k, v] : doc.items()) {
        if (v.is_number_integer())
            m_values[k] = v.get<int>();
        else if (v.is_number_float())
            m_values[k] = v.get<float>();
        else if (v.is_string())
            m_values[k] = v.get<std::string>();
    }
}

int Preferences::getInt(const std::string& key, int fallback) const {
    ensureLoaded();
    auto it = m_values.find(key);
    if (it == m_values.end()) return fallback;
    // The stored type must match exactly; a float 2.5 under this key gives the fallback, not 2.
    if (auto* v = std::get_if<int>(&it->second)) return *v;
    return fallback;
}

float Preferences::getFloat(const std::string& key, float fallback) const {
    ensureLoaded();
    auto it = m_values.find(key);
    if (it == m_values.end()) return fallback;
    // No conversion from int either: after setInt("x", 3), getFloat("x") returns the fallback.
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

void Preferences::setInt(const std::string& key, int value) {
    ensureLoaded();
    m_values[key] = value;
}
void Preferences::setFloat(const std::string& key, float value) {
    ensureLoaded();
    m_values[key] = value;
}
void Preferences::setString(const std::string& key, const std::string& value) {
    ensureLoaded();
    m_values[key] = value;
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
    // Marked as loaded so that the old file is not read back in. The file itself changes only at
    // save().
    m_loaded = true;
    m_values.clear();
}

bool Preferences::save() {
    // Without this, a save() before any other access would overwrite the file with an empty
    // object.
    ensureLoaded();
    nlohmann::json doc = nlohmann::json::object();
    for (auto& [k, v] : m_values)
        std::visit([&, &key = k](auto& x) { doc[key] = x; }, v);
    std::string error;
    const std::filesystem::path file = filePath();
    if (!writeFileAtomically(file, doc.dump(2), &error)) {
        Log::error("Preferences not saved: " + error);
        SaveFailures::noteFailed(file);
        return false;
    }
    SaveFailures::noteSaved(file);
    return true;
}

void Preferences::reload() {
    // Changes not yet saved are lost here.
    m_loaded = false;
    m_values.clear();
}

} // namespace engine
