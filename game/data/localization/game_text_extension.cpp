/*
 * Puts a text on a label, first moving the label to the font its language calls for. The setText
 * overloads fill in the current language or drop a null label and end in apply, which asks fontFor
 * for the font and writes font and text into the label. Only the two Korean faces are ever
 * replaced; a label on another font keeps it.
 */
#include "game/data/localization/game_text_extension.h"

#include "game/data/localization/font_manager.h"
#include "game/flow/settings.h"

namespace tidalo {
namespace {

eLanguage currentLanguage() {
    return GameSettings::get().app.language;
}

// Assigns in place so that an unchanged label reuses its buffer.
template <class T> void apply(T& text, std::string_view value, eLanguage language) {
    // With nothing to replace, fontFor hands back a view of text.font itself; it compares equal,
    // so the string is not assigned from its own buffer.
    const std::string_view font = GameTextExtension::fontFor(text.font, language);
    if (font != text.font) text.font.assign(font);
    text.text.assign(value);
}

} // namespace

// The result views either an eFont constant or the caller's own string, so in the second case it
// lives no longer than that string.
std::string_view GameTextExtension::fontFor(std::string_view currentFont, eLanguage language) {
    const char* replacement = nullptr;
    if (language == eLanguage::Cn || language == eLanguage::Tw) {
        // Han characters take the shapes of the language's own script: simplified or traditional.
        // (Both weights map to the regular face: light faces read poorly on coloured buttons.)
        if (currentFont == eFont::SpoqaHanSansKR_R || currentFont == eFont::SpoqaHanSansKR_T)
            replacement = language == eLanguage::Cn ? eFont::NotoSansCJKSC_R : eFont::NotoSansCJKTC_R;
    } else if (language == eLanguage::Th || language == eLanguage::Jp) {
        const bool thai = language == eLanguage::Th;
        if (currentFont == eFont::SpoqaHanSansKR_R)
            replacement = thai ? eFont::NotoSansThai_R : eFont::SpoqaHanSansJP_R;
        else if (currentFont == eFont::SpoqaHanSansKR_T)
            replacement = thai ? eFont::NotoSansThai_T : eFont::SpoqaHanSansJP_T;
    }
    // A null replacement means that the language has no faces here or the label is on another
    // font. A face that cannot be loaded also keeps the old one: SpoqaHanSansKR-Thin in Jp becomes
    // SpoqaHanSansJP-Thin only if getFont finds it.
    if (!replacement || !FontManager::instance().getFont(replacement)) return currentFont;
    return replacement;
}

void GameTextExtension::setText(engine::Text& text, std::string_view value) {
    apply(text, value, currentLanguage());
}
void GameTextExtension::setText(engine::TextMesh& text, std::string_view value) {
    apply(text, value, currentLanguage());
}
void GameTextExtension::setText(engine::Text& text, std::string_view value, eLanguage language) {
    apply(text, value, language);
}
void GameTextExtension::setText(engine::TextMesh& text, std::string_view value, eLanguage language) {
    apply(text, value, language);
}
void GameTextExtension::setText(engine::Text* text, std::string_view value) {
    if (text) setText(*text, value);
}
void GameTextExtension::setText(engine::TextMesh* text, std::string_view value) {
    if (text) setText(*text, value);
}

} // namespace tidalo
