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

// The tracking explanation of the AppTracker scene, before the system's permission question; its
// button continues (the scene's onOpenAppTrackingAlert). Laid out by its template (content/ui).
class UIAppTrackerPanel : public engine::Behaviour {
public:
    void onContinue();
    std::function<void()> continueHandler;
};

} // namespace tidalo
