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

namespace {
// A process without a locale (or with "C") is ordinary on a server or in a build box: say what was
// found, at debug level, rather than something that reads like a fault.
void noteNoLanguage(const std::string& name) {
    if (name.empty())
        varnik::Console::debug("Locale: none set in LC_ALL, LC_MESSAGES or LANG; no language code");
    else
        varnik::Console::debug("Locale: " + name + " names no language");
}
} // namespace

std::string UtilLocale::getLanguageCode() {
    const std::string name = processLocaleName();
    const Locale locale = parse(name);
    if (locale.language.empty()) {
        noteNoLanguage(name);
        return {};
    }
    varnik::Console::info("Locale lang: " + locale.language);
    return locale.language;
}

std::string UtilLocale::getCountryCode() {
    const std::string name = processLocaleName();
    const Locale locale = parse(name);
    if (locale.language.empty()) {
        noteNoLanguage(name);
        return {};
    }
    varnik::Console::info("Locale country: " +
                          (locale.country.empty() ? std::string("none") : locale.country));
    return locale.country;
}

} // namespace tidalo
