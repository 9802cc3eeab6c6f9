#pragma once

#include <string>
#include <string_view>

namespace tidalo {

// Language and country codes of the process locale (LC_ALL, LC_MESSAGES, then LANG).
class UtilLocale {
public:
    // "ko" of "ko_KR.UTF-8"; empty when no locale is set (or it is "C"/"POSIX").
    static std::string getLanguageCode();
    // "KR" of "ko_KR.UTF-8"; empty when the locale names no country.
    static std::string getCountryCode();

    struct Locale {
        std::string language;
        std::string country;
    };
    // Splits a POSIX locale name "language[_COUNTRY][.codeset][@modifier]".
    static Locale parse(std::string_view name);
    // The locale name the process runs under, or empty.
    static std::string processLocaleName();
};

} // namespace tidalo
