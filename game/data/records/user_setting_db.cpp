/*
 * Holds the player's options and hands them to the parts of the game that act on them. constructor
 * sets the start values, readJson replaces those the save has, and initializeDone pushes the
 * result to the project settings, the motion settings and the sound manager. The setters store and
 * save, and only setReduceMotion also applies its value at once.
 */
#include "game/data/records/user_setting_db.h"

#include "engine/motion_preference.h"
#include "game/data/database/record_json.h"
#include "game/flow/camera/motion_settings.h"
#include "game/flow/settings.h"
#include "game/sound/game_sound_manager.h"

namespace tidalo {

// These replace the in-class defaults before readJson runs, so an option missing from the save
// keeps the value given here.
void UserSettingDB::constructor() {
    m_language = GameSettings::get().app.language;
    m_isReduceMotion = engine::platformPrefersReducedMotion();
}

void UserSettingDB::initializeDone() {
    GameSettings::get().app.setLanguage(m_language);
    MotionSettings::setReduced(m_isReduceMotion);
    if (GameSoundManager::isInstantiated()) {
        GameSoundManager::instance()->setActiveBgm(m_isActiveBgm);
        GameSoundManager::instance()->setActiveSE(m_isActiveSE);
    }
}

void UserSettingDB::setActiveBgm(bool value) {
    m_isActiveBgm = value;
    save();
}

void UserSettingDB::setActiveSE(bool value) {
    m_isActiveSE = value;
    save();
}

void UserSettingDB::setActiveVibration(bool value) {
    m_isActiveVibration = value;
    save();
}

void UserSettingDB::setReduceMotion(bool value) {
    m_isReduceMotion = value;
    MotionSettings::setReduced(value);
    save();
}

void UserSettingDB::setLanguage(eLanguage value) {
    m_language = value;
    save();
}

void UserSettingDB::readJson(const RecordJson& json) {
    recordjson::read(json, "isActiveBgm", m_isActiveBgm);
    recordjson::read(json, "isActiveSE", m_isActiveSE);
    recordjson::read(json, "isActiveVibration", m_isActiveVibration);
    // Saves from before the switch keep the platform's answer.
    recordjson::read(json, "isReduceMotion", m_isReduceMotion);
    // Starts from the current language, so a save without the key passes the range check, and
    // m_language is set only after it.
    int32_t language = static_cast<int32_t>(m_language);
    recordjson::read(json, "language", language);
    // The language indexes the string table's columns, so only known languages are taken.
    if (language < 0 || language >= kLanguageCount)
        throw RecordShapeError("\"language\" " + std::to_string(language) + " is not a known language");
    m_language = static_cast<eLanguage>(language);
}

void UserSettingDB::writeJson(engine::JsonWriter& json) const {
    json.key("isActiveBgm");
    json.value(m_isActiveBgm);
    json.key("isActiveSE");
    json.value(m_isActiveSE);
    json.key("isActiveVibration");
    json.value(m_isActiveVibration);
    json.key("isReduceMotion");
    json.value(m_isReduceMotion);
    json.key("language");
    // Saved as the enum's number, so reordering eLanguage would change what existing saves mean.
    json.value(static_cast<int32_t>(m_language));
}

} // namespace tidalo
