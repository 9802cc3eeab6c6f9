#include "game/data/localization/language_helper.h"

#include <utility>

#include "engine/platform.h"
#include "game/flow/settings.h"

namespace tidalo {

eLanguage LanguageHelper::fromLocaleTag(const std::string& tag) {
    if (tag == "zh-Hans") return eLanguage::Cn;
    if (tag == "zh-Hant") return eLanguage::Tw;
    const std::string code = tag.substr(0, tag.find_first_of("-_"));
    static const std::pair<const char*, eLanguage> known[] = {
        {"ko", eLanguage::Kr}, {"en", eLanguage::En}, {"ja", eLanguage::Jp}, {"zh", eLanguage::Cn},
        {"vi", eLanguage::Vn}, {"th", eLanguage::Th}, {"ru", eLanguage::Ru}, {"id", eLanguage::Id},
        {"it", eLanguage::It}, {"pt", eLanguage::Pt}, {"tr", eLanguage::Tr}, {"de", eLanguage::De},
        {"es", eLanguage::Es}, {"fr", eLanguage::Fr}, {"hi", eLanguage::Hi}, {"ms", eLanguage::My},
    };
    for (auto& [name, language] : known)
        if (code == name) return language;
    return eLanguage::En;
}

eLanguage LanguageHelper::getDeviceLanguage() {
    return fromLocaleTag(engine::Platform::systemLanguage());
}

bool LanguageHelper::isCheckChineseSimplified() {
    return engine::Platform::systemLanguage() == "zh-Hans" ||
           GameSettings::get().app.language == eLanguage::Cn;
}

} // namespace tidalo
