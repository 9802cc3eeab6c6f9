#pragma once

#include <filesystem>
#include <string>

#include "core/console.h"
#include "game/data/e_language.h"

namespace tidalo {

// Project-wide settings asset "Settings/GameSettings", loaded on first use.
class GameSettings {
public:
    struct App {
        eLanguage language = eLanguage::En;
        std::string privacyUrl;
        std::string facebookUrl;
        // The app's public store listing; "{0}" stands for the package identifier.
        std::string storeListingUrl;
        // From the device language.
        void setLanguage();
        void setLanguage(eLanguage l) { language = l; }
    };
    struct File {
        std::string saveFileName = "TidaloData_001";
        std::string autoSaveFileName = "TidaloAutoData_001";
        std::string savePlayedTimeFileName = "TidaloPlayedTime_001";
        std::string saveRestoreFileName = "TidaloRestoreData_001";
        std::string screenShotFileName = "Screenshot_Tidalo.png";
        std::filesystem::path getScreenShotPath() const;
    };
    struct Msg {
        int oneTimeProcessCount = 50;
    };
    struct RealServer {
        enum class eType : int { Development = 0, Staging = 1, Production = 2 };
        struct Url {
            std::string development, staging, production;
        };
        struct Crypt {
            bool enable = false;
            std::string iv, key;
        };
        eType type = eType::Development;
        Url url;
        Crypt crypt;
        std::string getUrl() const;
    };
    struct Social {
        struct Facebook {
            int friendLimit = 20;
        };
        Facebook facebook;
    };

    static GameSettings& get();
    // Reads the asset again (tests).
    static void reload();

    App app;
    File file;
    Msg msg;
    RealServer realServer;
    Social social;
};

// Settings asset "Settings/DebugSettings".
class DebugSettings {
public:
    struct ConsoleSettings {
        varnik::Console::eLevel m_level = varnik::Console::eLevel::Max;
        int customLevel = -1;
        varnik::Console::eLevel level() const {
            return customLevel >= 0 ? static_cast<varnik::Console::eLevel>(customLevel) : m_level;
        }
    };

    static DebugSettings& get();
    static void reload();
    // Applies the console level.
    static void initialize();

    ConsoleSettings m_console;
    bool m_isDebugMode = false;
    bool m_showGameGUI = false;
    bool m_showAlwaysResultAds = false;
    bool m_showAlwaysChest = false;
};

// Settings asset "Settings/AESSettings": key and initialisation vector (Base64) for the data
// tables and for the user databases. The values live in the asset only.
class AESSettings {
public:
    struct Crypto {
        std::string key;
        std::string iv;
    };
    static AESSettings& get();
    static void reload();
    const Crypto& table() const { return m_table; }
    const Crypto& db() const { return m_db; }

private:
    Crypto m_table;
    Crypto m_db;
    friend struct SettingsLoader;
};

// Empty settings-asset type.
class SceneSettings {};

} // namespace tidalo
