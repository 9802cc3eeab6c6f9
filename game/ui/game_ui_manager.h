#pragma once

#include <memory>
#include <string>

#include "core/ui/ui_manager.h"
#include "game/ui/ui_game_window.h"

namespace tidalo {

// The game's window manager.
class GameUIManager : public varnik::UIManager<GameUIManager> {
public:
    using UIManager::Dispose;

    bool isOpenedByPath(std::string_view path) const { return existWindow(fileNameView(path)); }
    template <class W> W* getWindowByPath(std::string_view path) const {
        return getWindow<W>(fileNameView(path));
    }

    // Opens the window of `resPath` over the current top window; none when it is already open.
    template <class W> W* tryOpenWindow(std::string_view resPath, UIGameWindowCreateData* createData) {
        if (isOpenedByPath(resPath)) {
            varnik::Console::warning("GameUIManager: {0} is already open", fileNameView(resPath));
            return nullptr;
        }
        if (createData && !createData->prevWindow) createData->prevWindow = getLastWindow<UIGameWindow>();
        return openWindow<W>(resPath, createData);
    }
    template <class W>
    W* tryOpenWindow(std::string_view resPath, std::shared_ptr<UIGameWindowCreateData> createData) {
        if (!createData) createData = std::make_shared<UIGameWindowCreateData>();
        return tryOpenWindow<W>(resPath, createData.get());
    }

    // The top window that is a game window, or none.
    UIGameWindow* topGameWindow() const { return getLastWindow<UIGameWindow>(); }

    void onDestroy() override;

protected:
    void onOpenedWindow(varnik::UIWindow& window, std::string_view name) override;
};

} // namespace tidalo
