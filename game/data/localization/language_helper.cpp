/*
 * Maps platform and locale tags to a game language. The system tag is checked against a fixed list
 * first, and the locale code matters only when that list has no match. Anything still unmatched
 * becomes English, so callers always get a usable language.
 */
#include "game/data/localization/language_helper.h"

#include <optional>
#include <utility>

#include "engine/platform.h"
#include "game/data/localization/util_locale.h"
#include "game/flow/settings.h"

namespace tidalo {
namespace {

// Cuts at the first separator: "pt_BR" gives "pt". Without a separator, find_first_of returns npos
// and substr keeps the whole tag.
std::string_view languageCode(std::string_view tag) {
    return tag.substr(0, tag.find_first_of("-_"));
}

// Chinese: the script or region decides between the simplified and traditional columns.
eLanguage chineseVariant(std::string_view tag) {
    // The match is case-sensitive. "zh-Hant" and "zh_TW" give Tw, while "zh-Hans" and a bare "zh"
    // fall through to Cn.
    for (std::string_view traditional : {"Hant", "TW", "HK", "MO"})
        if (tag.find(traditional) != std::string_view::npos) return eLanguage::Tw;
    return eLanguage::Cn;
}

// The languages the operating system's language list names, in the order they are checked.
std::optional<eLanguage> systemListLanguage(std::string_view tag) {
    const std::string_view code = languageCode(tag);
    if (code == "zh") return chineseVariant(tag);
    // Indonesian is listed twice because "in" is the older code for "id", which some platforms
    // still report.
    static constexpr std::pair<std::string_view, eLanguage> kKnown[] = {
        {"ko", eLanguage::Kr}, {"en", eLanguage::En}, {"ja", eLanguage::Jp}, {"vi", eLanguage::Vn},
        {"th", eLanguage::Th}, {"ru", eLanguage::Ru}, {"id", eLanguage::Id}, {"in", eLanguage::Id},
        {"it", eLanguage::It}, {"pt", eLanguage::Pt}, {"tr", eLanguage::Tr}, {"de", eLanguage::De},
        {"es", eLanguage::Es}, {"fr", eLanguage::Fr},
    };
    for (const auto& [name, language] : kKnown)
        if (code == name) return language;
    return std::nullopt;
}

} // namespace

eLanguage LanguageHelper::fromSystemLanguage(std::string_view systemTag, std::string_view localeCode) {
    if (std::optional<eLanguage> language = systemListLanguage(systemTag)) return *language;
    const std::string_view code = languageCode(localeCode);
    if (code == "hi") return eLanguage::Hi;
    if (code == "ms") return eLanguage::My;
    return eLanguage::En;
}

eLanguage LanguageHelper::fromLocaleTag(const std::string& tag) {
    // Passing the tag twice lets "hi-IN" miss the system list and still match as a locale.
    return fromSystemLanguage(tag, tag);
}

eLanguage LanguageHelper::getDeviceLanguage() {
    const std::string system = engine::Platform::systemLanguage();
    // Checked before calling fromSystemLanguage so that the process locale is read, and logged,
    // only when the system tag isn't enough. The string in system must outlive the views made from
    // it.
    if (std::optional<eLanguage> language = systemListLanguage(system)) return *language;
    return fromSystemLanguage(system, UtilLocale::getLanguageCode());
}

bool LanguageHelper::isCheckChineseSimplified() {
    const std::string system = engine::Platform::systemLanguage();
    // The device counts on its own, so the answer is true on a simplified Chinese device even when
    // the game is set to another language.
    const bool deviceSimplified = languageCode(system) == "zh" && chineseVariant(system) == eLanguage::Cn;
    return deviceSimplified || GameSettings::get().app.language == eLanguage::Cn;
}

} // namespace tidalo
