#pragma once

#include <memory>

#include "game/data/database/database.h"
#include "game/data/e_language.h"

namespace tidalo {

// The player's options.
class UserSettingDB final : public UserDatabase {
public:
    UserSettingDB() { constructor(); }

    // The start language of the project settings.
    void constructor() override;
    // Sets the project's current language; the sound switches are pushed by the sound manager
    // once it exists.
    void initializeDone() override;

    bool isActiveBgm() const { return m_isActiveBgm; }
    void setActiveBgm(bool value);
    bool isActiveSE() const { return m_isActiveSE; }
    void setActiveSE(bool value);
    bool isActiveVibration() const { return m_isActiveVibration; }
    void setActiveVibration(bool value);
    // Screen shakes and fast parallax off; on by default when the platform asks for less motion.
    bool isReduceMotion() const { return m_isReduceMotion; }
    void setReduceMotion(bool value);
    eLanguage language() const { return m_language; }
    void setLanguage(eLanguage value);

    void readJson(const RecordJson& json) override;
    std::unique_ptr<Database> createEmpty() const override { return std::make_unique<UserSettingDB>(); }

protected:
    void writeJson(engine::JsonWriter& json) const override;

private:
    bool m_isActiveBgm = true;
    bool m_isActiveSE = true;
    bool m_isActiveVibration = true;
    bool m_isReduceMotion = false;
    eLanguage m_language = eLanguage::En;
};

} // namespace tidalo
