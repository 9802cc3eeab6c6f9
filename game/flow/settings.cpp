/*
 * Builds three settings objects from JSON assets on first use and keeps them in file-level
 * pointers that later get() calls return. Loading starts from the member defaults and overwrites a
 * field only if the asset has a member of that name that converts to its type, so a partial asset
 * is valid. reload() merely drops the cached object: the next get() reads the asset again, and
 * references taken earlier dangle. Choosing the server address also consults the debug settings,
 * which may load them at that moment.
 */
#include "game/flow/settings.h"

#include <memory>
#include <nlohmann/json.hpp>

#include "core/console.h"
#include "engine/platform.h"
#include "engine/resources.h"
#include "game/data/localization/language_helper.h"

namespace tidalo {

using nlohmann::json;

namespace {
// Settings assets are JSON; a missing or unreadable asset keeps the defaults and is logged.
json readAsset(const char* path) {
    auto text = engine::Resources::loadText(path);
    if (!text) {
        varnik::Console::error("Settings asset {0} is missing; defaults are used", path);
        return json::object();
    }
    // With exceptions turned off, malformed text yields a discarded value. That is not an object
    // either, so the test below covers bad syntax as well as a top-level array or number.
    json doc = json::parse(*text, nullptr, false);
    if (!doc.is_object()) {
        varnik::Console::error("Settings asset {0} is not a JSON object; defaults are used", path);
        return json::object();
    }
    return doc;
}

// An absent member is silent, a wrong type is logged, and both leave out as it was. Numbers
// convert among themselves: 2.7 read into an int gives 2 without a warning.
template <class T> void take(const json& obj, const char* key, T& out) {
    auto it = obj.find(key);
    if (it == obj.end()) return;
    try {
        out = it->template get<T>();
    } catch (const json::exception&) {
        varnik::Console::warning("Settings member {0} has the wrong type; default kept", key);
    }
}

template <class E> void takeEnum(const json& obj, const char* key, E& out) {
    // Seeded with the current value, so an absent or mistyped member casts back to the default.
    // The number is not checked against the enumerators: a server type of 7 is stored as 7 and
    // takes the default branch in getUrl.
    int value = static_cast<int>(out);
    take(obj, key, value);
    out = static_cast<E>(value);
}

// Returns a reference into obj, so the document must outlive it; the loaders keep theirs in a
// named variable or parameter. The fallback is static for the same reason, and lets nested calls
// go through absent levels.
const json& sub(const json& obj, const char* key) {
    static const json empty = json::object();
    auto it = obj.find(key);
    return it != obj.end() && it->is_object() ? *it : empty;
}

std::unique_ptr<GameSettings> g_game;
std::unique_ptr<DebugSettings> g_debug;
std::unique_ptr<AESSettings> g_aes;
} // namespace

// Kept outside the unnamed namespace so that it is the very type AESSettings names as its friend;
// the fields it fills are private.
struct SettingsLoader {
    static void load(AESSettings& s, const json& doc) {
        take(sub(doc, "table"), "key", s.m_table.key);
        take(sub(doc, "table"), "iv", s.m_table.iv);
        take(sub(doc, "db"), "key", s.m_db.key);
        take(sub(doc, "db"), "iv", s.m_db.iv);
    }
};

void GameSettings::App::setLanguage() {
    language = LanguageHelper::getDeviceLanguage();
}

std::filesystem::path GameSettings::File::getScreenShotPath() const {
    return engine::Platform::persistentDataPath() / screenShotFileName;
}

std::string GameSettings::RealServer::getUrl() const {
    // Outside debug mode the configured type is ignored: Staging with isDebugMode false still
    // gives the production address.
    if (!DebugSettings::get().m_isDebugMode) return url.production;
    switch (type) {
    case eType::Production:
        return url.production;
    case eType::Staging:
        return url.staging;
    default:
        return url.development;
    }
}

GameSettings& GameSettings::get() {
    if (g_game) return *g_game;
    g_game = std::make_unique<GameSettings>();
    GameSettings& s = *g_game;
    const json doc = readAsset("Settings/GameSettings");
    const json& app = sub(doc, "app");
    takeEnum(app, "language", s.app.language);
    take(app, "privacyUrl", s.app.privacyUrl);
    take(app, "facebookUrl", s.app.facebookUrl);
    take(app, "storeListingUrl", s.app.storeListingUrl);
    const json& file = sub(doc, "file");
    take(file, "saveFileName", s.file.saveFileName);
    take(file, "autoSaveFileName", s.file.autoSaveFileName);
    take(file, "savePlayedTimeFileName", s.file.savePlayedTimeFileName);
    take(file, "saveRestoreFileName", s.file.saveRestoreFileName);
    take(file, "screenShotFileName", s.file.screenShotFileName);
    take(sub(doc, "msg"), "oneTimeProcessCount", s.msg.oneTimeProcessCount);
    const json& server = sub(doc, "realServer");
    takeEnum(server, "type", s.realServer.type);
    take(sub(server, "url"), "development", s.realServer.url.development);
    take(sub(server, "url"), "staging", s.realServer.url.staging);
    take(sub(server, "url"), "production", s.realServer.url.production);
    take(sub(server, "crypt"), "enable", s.realServer.crypt.enable);
    take(sub(server, "crypt"), "iv", s.realServer.crypt.iv);
    take(sub(server, "crypt"), "key", s.realServer.crypt.key);
    take(sub(sub(doc, "social"), "facebook"), "friendLimit", s.social.facebook.friendLimit);
    return s;
}

void GameSettings::reload() {
    g_game.reset();
}

DebugSettings& DebugSettings::get() {
    if (g_debug) return *g_debug;
    g_debug = std::make_unique<DebugSettings>();
    DebugSettings& s = *g_debug;
    const json doc = readAsset("Settings/DebugSettings");
    takeEnum(sub(doc, "console"), "level", s.m_console.m_level);
    take(sub(doc, "console"), "customLevel", s.m_console.customLevel);
    take(doc, "isDebugMode", s.m_isDebugMode);
    take(doc, "showGameGUI", s.m_showGameGUI);
    take(doc, "showAlwaysResultAds", s.m_showAlwaysResultAds);
    take(doc, "showAlwaysChest", s.m_showAlwaysChest);
    return s;
}

void DebugSettings::reload() {
    g_debug.reset();
}

void DebugSettings::initialize() {
    // Loading the settings does not touch the console, so after a reload the old level stays in
    // force until this is called again. A customLevel of 0 or more takes precedence over the named
    // level.
    varnik::Console::setLevel(get().m_console.level());
}

AESSettings& AESSettings::get() {
    if (g_aes) return *g_aes;
    g_aes = std::make_unique<AESSettings>();
    SettingsLoader::load(*g_aes, readAsset("Settings/AESSettings"));
    return *g_aes;
}

void AESSettings::reload() {
    g_aes.reset();
}

} // namespace tidalo
