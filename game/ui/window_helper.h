#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "game/ui/e_window.h"
#include "game/ui/game_ui_manager.h"
#include "game/ui/ui_message_window.h"
#include "game/ui/window_create_data.h"

namespace tidalo {

// One entry point per window; each sets its window's flags and opens it through
// GameUIManager::tryOpenWindow, so a window that is already open is never opened twice. The
// windows of later screens pass their own class as W.
//
// The windows the game opens again and again are kept in memory after their first opening
// (`keep`): their initialize puts every part back as a fresh window has it.
struct WindowHelper {
    using Data = std::shared_ptr<UIGameWindowCreateData>;
    using Action = varnik::UIWindowCreateData::Action;

    // The create data of kind D, one object reused for every opening: reset to its defaults when
    // nobody else holds it (a caller that keeps it gets a new one).
    template <class D> static std::shared_ptr<D> createData() {
        static std::shared_ptr<D> reused = std::make_shared<D>();
        if (reused.use_count() > 1)
            reused = std::make_shared<D>();
        else
            resetCreateData(*reused);
        return reused;
    }

    static UIMessageWindow* openMessageWindow(std::shared_ptr<UIMessageWindowCreateData> data);
    static UIImageMessageWindow* openImageMessageWindow(std::shared_ptr<UIImageMessageWindowCreateData> data);
    static UIMessageWindow* openUpdateMessageWindow(std::shared_ptr<UIMessageWindowCreateData> data);
    static UIToastWindow* openToastWindow(std::string_view desc, Action closeCallback = nullptr,
                                          float closeDelay = 1);
    static UIImageToastWindow* openImageToastWindow(std::string_view desc, std::string_view spriteName,
                                                    Action closeCallback = nullptr, float closeDelay = 1);

    template <class W = UIGameWindow> static W* openOptionWindow(Data d = {}) {
        return open<W>(eWindow::OptionWindow, d, [](auto& c) {
            keep(c);
            c.useBlur = true;
            c.useTouchBlockEvent = false;
        });
    }
    template <class W = UIGameWindow> static W* openRunGameWindow(Data d = {}) {
        return open<W>(eWindow::RunGameWindow, d, [](auto& c) {
            keep(c);
            c.useTouchBlockEvent = false;
        });
    }
    template <class W = UIGameWindow> static W* openLobbyWindow(Data d = {}) {
        return open<W>(eWindow::LobbyWindow, d, [](auto& c) {
            keep(c);
            c.useTouchBlockEvent = false;
        });
    }
    template <class W = UIGameWindow> static W* openReviveWindow(Data d = {}) {
        return open<W>(eWindow::ReviveWindow, d, [](auto& c) {
            keep(c);
            c.lockEscapeKey = true;
            c.useTouchBlockEvent = false;
        });
    }
    template <class W = UIGameWindow> static W* openResultWindow(Data d = {}) {
        return open<W>(eWindow::ResultWindow, d, [](auto& c) {
            keep(c);
            c.useBlur = true;
            c.lockEscapeKey = true;
            c.useTouchBlockEvent = false;
        });
    }
    template <class W = UIGameWindow> static W* openResultAchieveWindow(Data d = {}) {
        return open<W>(eWindow::ResultAchieveWindow, d, [](auto& c) {
            keep(c);
            c.useBlur = true;
            c.lockEscapeKey = true;
            c.useTouchBlockEvent = false;
        });
    }
    template <class W = UIGameWindow> static W* openResultAdsWindow(Data d = {}) {
        return open<W>(eWindow::ResultAdsWindow, d, [](auto& c) {
            keep(c);
            c.useBlur = true;
            c.useTouchBlockEvent = false;
        });
    }
    template <class W = UIGameWindow> static W* openPlayerSelectWindow(Data d = {}) {
        return open<W>(eWindow::PlayerSelectWindow, d, [](auto& c) {
            keep(c);
            c.useBlur = true;
            c.useTouchBlockEvent = false;
        });
    }
    template <class W = UIGameWindow> static W* openAchieveWindow(Data d = {}) {
        return open<W>(eWindow::AchieveWindow, d, [](auto& c) {
            keep(c);
            c.useBlur = true;
            c.useTouchBlockEvent = false;
        });
    }
    template <class W = UIGameWindow> static W* openItemSelectWindow(Data d = {}) {
        return open<W>(eWindow::ItemSelectWindow, d, [](auto& c) {
            keep(c);
            c.lockEscapeKey = true;
            c.useTouchBlockEvent = false;
        });
    }
    template <class W = UIGameWindow> static W* openChestWindow(const ChestRow* chestRow) {
        auto d = createData<UIChestWindowCreateData>();
        d->chestRow = chestRow;
        return open<W>(eWindow::ChestWindow, d, [](auto& c) { keep(c); });
    }
    template <class W = UIGameWindow> static W* openPauseWindow(Data d = {}) {
        return open<W>(eWindow::PauseWindow, d, [](auto& c) {
            keep(c);
            c.useBlur = true;
            c.useTouchBlockEvent = false;
            c.useTimeStop = true;
        });
    }
    template <class W = UIGameWindow> static W* openShopWindow(Data d = {}) {
        return open<W>(eWindow::ShopWindow, d, [](auto& c) {
            keep(c);
            c.useBlur = true;
            c.useTouchBlockEvent = false;
        });
    }

    // Marks a window to be kept in memory between its openings.
    static void keep(varnik::UIWindowCreateData& c) { c.isAlwaysOnMemory = true; }
    // A toast is kept, and the window it reports on stays in view below it.
    static void keepToast(UIGameWindowCreateData& c) {
        keep(c);
        c.usePrevWindowEvent = false;
    }

    template <class W, class D, class F>
    static W* open(const char* path, std::shared_ptr<D> data, F&& flags) {
        if (!data) data = createData<D>();
        flags(*data);
        GameUIManager* ui = GameUIManager::instance();
        return ui ? ui->tryOpenWindow<W>(path, std::static_pointer_cast<UIGameWindowCreateData>(data))
                  : nullptr;
    }

private:
    // Copy-assigning the defaults keeps the room of strings and lists.
    template <class D> static void resetCreateData(D& d) { d = D{}; }
};

} // namespace tidalo
