#pragma once

#include <string>

#include "game/data/e_language.h"

namespace tidalo {

class LanguageHelper {
public:
    // The language of the operating system's locale, falling back to English.
    static eLanguage getDeviceLanguage();
    // Maps a locale language tag ("ko", "zh-Hans", "pt_BR", …).
    static eLanguage fromLocaleTag(const std::string& tag);
    static bool isCheckChineseSimplified();
};

} // namespace tidalo
