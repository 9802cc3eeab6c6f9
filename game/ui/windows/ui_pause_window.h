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

// The pause window over a run: the game's time stands still while it is up. Laid out by its
// template (content/ui).
class UIPauseWindow : public UIGameWindow {
public:
    void initialize(varnik::UIWindowCreateData* createData) override;
    void onContinue() { onClose(); }
    void onQuit();
};

} // namespace tidalo
