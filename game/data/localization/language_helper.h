#pragma once

#include <string>
#include <string_view>

#include "game/data/e_language.h"

namespace tidalo {

class LanguageHelper {
public:
    // The language of the operating system, then the locale code for the languages the system
    // list lacks (Hindi, Malay); English otherwise.
    static eLanguage getDeviceLanguage();
    // The same from given values: `systemTag` as the platform reports it ("ko", "zh-Hans",
    // "pt_BR", ...), `localeCode` the locale's language code ("hi", "ms", ...).
    static eLanguage fromSystemLanguage(std::string_view systemTag, std::string_view localeCode);
    // A single locale tag standing for both.
    static eLanguage fromLocaleTag(const std::string& tag);
    // The device runs simplified Chinese, or the game is set to it.
    static bool isCheckChineseSimplified();
};

} // namespace tidalo
