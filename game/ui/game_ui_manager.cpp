/*
 * Reports each opened window by name and runs DisposeAll before the base manager's own teardown.
 */
#include "game/ui/game_ui_manager.h"

#include "game/flow/game_report.h"

namespace tidalo {

void GameUIManager::onOpenedWindow(varnik::UIWindow&, std::string_view name) {
    GameReport::get().addWindow(name);
}

void GameUIManager::onDestroy() {
    DisposeAll();
    UIManager::onDestroy();
}

} // namespace tidalo
