#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/services/consent_service.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"
#include "game/data/e_language.h"
#include "game/data/social/game_social.h"
#include "game/ui/ui_game_window.h"

namespace tidalo {

// Options: music, effects, vibration and reduce-motion switches, the language list, cloud save and load, and
// the privacy and community pages. Laid out by its template (content/ui), which also makes the
// language buttons.
class UIOptionWindow : public UIGameWindow {
public:
    struct LanguageButton {
        engine::Ref<engine::Button> button;
        engine::Ref<engine::Image> background;
        engine::Ref<engine::Text> label;
    };
    void initialize(varnik::UIWindowCreateData* createData) override;
    // The language buttons.
    void prebuild() override {
        UIGameWindow::prebuild();
        makeLanguageButtons();
    }

    void onBgmOn() { setBgm(true); }
    void onBgmOff() { setBgm(false); }
    void onSEOn() { setSE(true); }
    void onSEOff() { setSE(false); }
    void onVibeOn() { setVibe(true); }
    void onVibeOff() { setVibe(false); }
    void onCalmOn() { setCalm(true); }
    void onCalmOff() { setCalm(false); }
    void onSave();
    void onLoad();
    void onPrivacy();
    void onFaceBookLikeIt();
    void onClickLanguage(eLanguage language);

    // The cloud answer as the player is told it (a toast for 1 s; nothing for a loaded game).
    static void reportCloudResult(eSocialResult result, bool isLoad);
    void onCloseButton();

    // Wired by the template.
    engine::Ref<engine::Image> m_imgBgmOn, m_imgBgmOff, m_imgSEOn, m_imgSEOff, m_imgVibeOn, m_imgVibeOff;
    engine::Ref<engine::Image> m_imgCalmOn, m_imgCalmOff;
    engine::Ref<engine::Text> m_textVersion;
    engine::Ref<engine::GameObject> m_objVibrationPanel;
    // Where the language buttons go, and the maker of button `index` of the list, named `name`.
    engine::Ref<engine::RectTransform> m_languageGrid;
    std::function<LanguageButton(engine::Transform& grid, int index, const std::string& name)>
        m_makeLanguageButton;

private:
    void makeLanguageButtons();
    engine::Color m_soundActiveColor{1, 1, 1, 1};
    engine::Color m_soundDeactiveColor{1, 1, 1, 0.5f};
    struct LanguageItem {
        eLanguage language;
        engine::Ref<engine::Image> background;
        engine::Ref<engine::Text> label;
    };
    void setBgm(bool on);
    void setSE(bool on);
    void setVibe(bool on);
    void setCalm(bool on);
    void refreshSwitches();
    void refreshLanguages();
    std::vector<LanguageItem> m_languages;
    std::string m_version;
};

// The loaded cloud blob: into the data-loading scene when it reads, else the "could not read"
// toast and no record changes.
void applyCloudLoad(eSocialResult result, const std::vector<uint8_t>& bytes);

} // namespace tidalo
