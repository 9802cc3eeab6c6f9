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

// Options: music, effects and vibration switches, the language list, cloud save and load, and
// the privacy and community pages.
class UIOptionWindow : public UIGameWindow {
public:
    void build(engine::Transform* frame);
    void initialize(varnik::UIWindowCreateData* createData) override;

    void onBgmOn() { setBgm(true); }
    void onBgmOff() { setBgm(false); }
    void onSEOn() { setSE(true); }
    void onSEOff() { setSE(false); }
    void onVibeOn() { setVibe(true); }
    void onVibeOff() { setVibe(false); }
    void onSave();
    void onLoad();
    void onPrivacy();
    void onFaceBookLikeIt();
    void onClickLanguage(eLanguage language);

    // The cloud answer as the player is told it (a toast for 1 s; nothing for a loaded game).
    static void reportCloudResult(eSocialResult result, bool isLoad);
    void onCloseButton();

    engine::Color m_soundActiveColor{1, 1, 1, 1};
    engine::Color m_soundDeactiveColor{1, 1, 1, 0.5f};
    engine::Ref<engine::Image> m_imgBgmOn, m_imgBgmOff, m_imgSEOn, m_imgSEOff, m_imgVibeOn, m_imgVibeOff;
    engine::Ref<engine::Text> m_textVersion;
    engine::Ref<engine::GameObject> m_objVibrationPanel;

private:
    struct LanguageItem {
        eLanguage language;
        engine::Ref<engine::Image> background;
        engine::Ref<engine::Text> label;
    };
    void setBgm(bool on);
    void setSE(bool on);
    void setVibe(bool on);
    void refreshSwitches();
    void refreshLanguages();
    engine::Ref<engine::RectTransform> m_languageGrid;
    std::vector<LanguageItem> m_languages;
    std::string m_version;
};

// The loaded cloud blob: into the data-loading scene when it reads, else the "could not read"
// toast and no record changes.
void applyCloudLoad(eSocialResult result, const std::vector<uint8_t>& bytes);

// The pause window over a run: the game's time stands still while it is up.
class UIPauseWindow : public UIGameWindow {
public:
    void build(engine::Transform* frame);
    void initialize(varnik::UIWindowCreateData* createData) override;
    void onContinue() { onClose(); }
    void onQuit();
};

// The first start's consent form: agree or decline.
class UIConsentWindow : public UIGameWindow {
public:
    void build(engine::Transform* frame);
    void initialize(varnik::UIWindowCreateData* createData) override;
    void answer(bool agreed);
    void back() override {}
    void onTouchBlockToClose() override {}

private:
    std::function<void(bool)> m_answer;
};

struct UIConsentWindowCreateData : UIGameWindowCreateData {
    std::function<void(bool agreed)> answer;
};

// Asks through the consent window where windows are up; else answers as the preference store
// says (headless runs).
class WindowConsentPresenter : public engine::ConsentFormPresenter {
public:
    void present(std::function<void(bool agreed)> answer) override;
};

// The tracking explanation of the AppTracker scene, before the system's permission question; its
// button continues (the scene's onOpenAppTrackingAlert).
class UIAppTrackerPanel : public engine::Behaviour {
public:
    void build(engine::Transform* frame);
    void onContinue();
    std::function<void()> continueHandler;
};

} // namespace tidalo
