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

// The first start's consent form: agree or decline.
class UIConsentWindow : public UIGameWindow {
public:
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

} // namespace tidalo
