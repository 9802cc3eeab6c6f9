/*
 * Gathers the openers for the game's windows, so that the flags a window needs are set in one
 * place and not by each caller. An opener picks a path and a small lambda of flags; open makes
 * default data if none was given, runs the lambda on it and passes both to the GameUIManager. The
 * window class W appears only in the return type, so a caller that wants more than UIGameWindow
 * has to name it. A null result has to be expected, since there may be no manager.
 */
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "game/ui/e_window.h"
#include "game/ui/game_ui_manager.h"
#include "game/ui/ui_message_window.h"
#include "game/ui/window_create_data.h"

namespace tidalo {

// One entry point per window; each sets its window's flags and opens it through
// GameUIManager::tryOpenWindow, so a window that is already open is never opened twice. The
// windows of later screens pass their own class as W.
struct WindowHelper {
    using Data = std::shared_ptr<UIGameWindowCreateData>;

    static UIMessageWindow* openMessageWindow(std::shared_ptr<UIMessageWindowCreateData> data);
    static UIImageMessageWindow* openImageMessageWindow(std::shared_ptr<UIImageMessageWindowCreateData> data);
    static UIMessageWindow* openUpdateMessageWindow(std::shared_ptr<UIMessageWindowCreateData> data);
    static UIToastWindow* openToastWindow(const std::string& desc,
                                          std::function<void()> closeCallback = nullptr,
                                          float closeDelay = 1);
    static UIImageToastWindow* openImageToastWindow(const std::string& desc, const std::string& spriteName,
                                                    std::function<void()> closeCallback = nullptr,
                                                    float closeDelay = 1);

    // When d is empty, open creates a plain UIGameWindowCreateData, because that is the type Data
    // points to. A window with its own create data, such as the lobby with playTitleAni, gets
    // those fields only if the caller passes the derived struct.
    template <class W = UIGameWindow> static W* openOptionWindow(Data d = {}) {
        return open<W>(eWindow::OptionWindow, d, [](auto& c) {
            c.useBlur = true;
            c.useTouchBlockEvent = false;
        });
    }
    template <class W = UIGameWindow> static W* openRunGameWindow(Data d = {}) {
        return open<W>(eWindow::RunGameWindow, d, [](auto& c) { c.useTouchBlockEvent = false; });
    }
    template <class W = UIGameWindow> static W* openLobbyWindow(Data d = {}) {
        return open<W>(eWindow::LobbyWindow, d, [](auto& c) { c.useTouchBlockEvent = false; });
    }
    // Sets lockEscapeKey like the result windows, but leaves useBlur as the data has it.
    template <class W = UIGameWindow> static W* openReviveWindow(Data d = {}) {
        return open<W>(eWindow::ReviveWindow, d, [](auto& c) {
            c.lockEscapeKey = true;
            c.useTouchBlockEvent = false;
        });
    }
    template <class W = UIGameWindow> static W* openResultWindow(Data d = {}) {
        return open<W>(eWindow::ResultWindow, d, [](auto& c) {
            c.useBlur = true;
            c.lockEscapeKey = true;
            c.useTouchBlockEvent = false;
        });
    }
    template <class W = UIGameWindow> static W* openResultAchieveWindow(Data d = {}) {
        return open<W>(eWindow::ResultAchieveWindow, d, [](auto& c) {
            c.useBlur = true;
            c.lockEscapeKey = true;
            c.useTouchBlockEvent = false;
        });
    }
    // Unlike the other two result openers, this one leaves lockEscapeKey alone: UIResultAdsWindow
    // answers back() by closing itself.
    template <class W = UIGameWindow> static W* openResultAdsWindow(Data d = {}) {
        return open<W>(eWindow::ResultAdsWindow, d, [](auto& c) {
            c.useBlur = true;
            c.useTouchBlockEvent = false;
        });
    }
    template <class W = UIGameWindow> static W* openPlayerSelectWindow(Data d = {}) {
        return open<W>(eWindow::PlayerSelectWindow, d, [](auto& c) {
            c.useBlur = true;
            c.useTouchBlockEvent = false;
        });
    }
    template <class W = UIGameWindow> static W* openAchieveWindow(Data d = {}) {
        return open<W>(eWindow::AchieveWindow, d, [](auto& c) {
            c.useBlur = true;
            c.useTouchBlockEvent = false;
        });
    }
    template <class W = UIGameWindow> static W* openItemSelectWindow(Data d = {}) {
        return open<W>(eWindow::ItemSelectWindow, d, [](auto& c) {
            c.lockEscapeKey = true;
            c.useTouchBlockEvent = false;
        });
    }
    // Takes the row instead of ready-made data, so the create data always has the chest type. The
    // pointer is stored as it is, and the row must stay alive while the data is in use.
    template <class W = UIGameWindow> static W* openChestWindow(const ChestRow* chestRow) {
        auto d = std::make_shared<UIChestWindowCreateData>();
        d->chestRow = chestRow;
        return open<W>(eWindow::ChestWindow, d, [](auto&) {});
    }
    // The one opener here that sets useTimeStop.
    template <class W = UIGameWindow> static W* openPauseWindow(Data d = {}) {
        return open<W>(eWindow::PauseWindow, d, [](auto& c) {
            c.useBlur = true;
            c.useTouchBlockEvent = false;
            c.useTimeStop = true;
        });
    }
    template <class W = UIGameWindow> static W* openShopWindow(Data d = {}) {
        return open<W>(eWindow::ShopWindow, d, [](auto& c) {
            c.useBlur = true;
            c.useTouchBlockEvent = false;
        });
    }

    // D is deduced from the pointer passed in, and it decides which struct is created for null
    // data: openToastWindow gives a toast struct, openShopWindow the plain base.
    template <class W, class D, class F>
    static W* open(const char* path, std::shared_ptr<D> data, F&& flags) {
        if (!data) data = std::make_shared<D>();
        // Runs after the null check because it dereferences the data. It writes into the caller's
        // own object, so a flag set by the opener replaces the caller's value, and data reused for
        // another window carries its flags along.
        flags(*data);
        GameUIManager* ui = GameUIManager::instance();
        // The cast to the base shares ownership with the original pointer, so the derived fields
        // stay alive behind it.
        return ui ? ui->tryOpenWindow<W>(path, std::static_pointer_cast<UIGameWindowCreateData>(data))
                  : nullptr;
    }
};

} // namespace tidalo
