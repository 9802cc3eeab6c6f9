/*
 * Tells code that acts on the interface by itself whether a window can be pressed now, and finds
 * the button to press in it.
 */
#include "game/ui/window_ready.h"

#include "engine/ui/widgets.h"
#include "game/ui/game_ui_loading_manager.h"
#include "game/ui/game_ui_manager.h"
#include "game/ui/ui_game_window.h"

namespace tidalo {

// A window lying under another one, or one whose object is inactive, counts as not ready even
// though it is open.
UIGameWindow* readyGameWindow(const char* path) {
    if (!GameUIManager::isInstantiated()) return nullptr;
    GameUIManager* ui = GameUIManager::instance();
    UIGameWindow* w = ui ? ui->getWindowByPath<UIGameWindow>(path) : nullptr;
    if (!w || ui->topGameWindow() != w || !w->gameObject().activeInHierarchy()) return nullptr;
    if (engine::GameObject* block = w->screenBlock(); block && block->activeSelf()) return nullptr;
    if (GameUILoadingManager::isInstantiated())
        if (GameUILoadingManager* loading = GameUILoadingManager::instance();
            loading && loading->loadingCount() > 0)
            return nullptr;
    return w;
}

engine::Button* findShownButton(engine::Transform& root, std::string_view name) {
    // A name match that is hidden or carries no Button does not end the search: its children and
    // later siblings are still tried.
    if (root.gameObject().name() == name && root.gameObject().activeInHierarchy())
        if (auto* b = root.gameObject().getComponent<engine::Button>()) return b;
    for (engine::Transform* child : root.children())
        if (engine::Button* b = findShownButton(*child, name)) return b;
    return nullptr;
}

} // namespace tidalo
