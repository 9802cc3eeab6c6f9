#include "game/data/localization/util_locale.h"

#include <cstdlib>

#include "core/console.h"

namespace tidalo {

std::string UtilLocale::processLocaleName() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(variable); value && *value) return value;
    return {};
}

UtilLocale::Locale UtilLocale::parse(std::string_view name) {
    Locale locale;
    name = name.substr(0, name.find_first_of(".@"));
    if (name.empty() || name == "C" || name == "POSIX") return locale;
    const size_t split = name.find_first_of("_-");
    locale.language = std::string(name.substr(0, split));
    if (split != std::string_view::npos) locale.country = std::string(name.substr(split + 1));
    return locale;
}

std::string UtilLocale::getLanguageCode() {
    const Locale locale = parse(processLocaleName());
    if (locale.language.empty()) {
        varnik::Console::info("locale null");
        return {};
    }
    varnik::Console::info("Locale lang: " + locale.language);
    return locale.language;
}

std::string UtilLocale::getCountryCode() {
    const Locale locale = parse(processLocaleName());
    if (locale.language.empty()) {
        varnik::Console::info("locale null");
        return {};
    }
    varnik::Console::info("Locale country: " + locale.country);
    return locale.country;
}

} // namespace tidalo
