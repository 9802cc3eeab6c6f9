/*
 * Adds each opened window's name to the game report and disposes its windows before base teardown.
 */
#include "game/ui/game_ui_manager.h"

#include "game/flow/game_report.h"

namespace tidalo {

void GameUIManager::onOpenedWindow(varnik::UIWindow&, const std::string& name) {
    GameReport::get().appendTo("windows", name);
}

void GameUIManager::onDestroy() {
    DisposeAll();
    UIManager::onDestroy();
}

} // namespace tidalo
