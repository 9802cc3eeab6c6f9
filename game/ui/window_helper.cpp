#include "game/ui/window_helper.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "engine/routine.h"
#include "game/ui/game_ui_manager.h"

namespace tidalo {

UIMessageWindow* WindowHelper::openMessageWindow(std::shared_ptr<UIMessageWindowCreateData> data) {
    return open<UIMessageWindow>(eWindow::MessageWindow, std::move(data), [](auto& c) { keep(c); });
}

UIImageMessageWindow*
WindowHelper::openImageMessageWindow(std::shared_ptr<UIImageMessageWindowCreateData> data) {
    return open<UIImageMessageWindow>(eWindow::ImageMessageWindow, std::move(data), [](auto& c) { keep(c); });
}

UIMessageWindow* WindowHelper::openUpdateMessageWindow(std::shared_ptr<UIMessageWindowCreateData> data) {
    return open<UIMessageWindow>(eWindow::UpdateMessageWindow, std::move(data), [](auto& c) { keep(c); });
}

namespace {

// Toasts asked for while one of their kind is up, oldest first: each opens when the one before
// has gone, so none is dropped and every close callback runs.
// Made with the program: a deque allocates as it is made.
std::deque<std::function<void()>> g_waitingTextToasts, g_waitingImageToasts;
std::deque<std::function<void()>>& waitingToasts(std::string_view path) {
    return path == eWindow::ImageToastWindow ? g_waitingImageToasts : g_waitingTextToasts;
}

engine::Routine coOpenWaitingToast(const char* path) {
    GameUIManager* ui = GameUIManager::instance();
    // Not from inside the closing toast's own callback: the next frame, once it is gone.
    do
        co_await engine::nextFrame();
    while ((ui = GameUIManager::instance()) && ui->isOpenedByPath(path));
    std::deque<std::function<void()>>& waiting = waitingToasts(path);
    if (waiting.empty()) co_return;
    std::function<void()> open = std::move(waiting.front());
    waiting.pop_front();
    open();
}

// The close callback of the toast of each kind that is up: one at a time, as a toast asked for
// while one of its kind is up waits for it to go.
WindowHelper::Action& heldCloseCallback(std::string_view path) {
    static WindowHelper::Action text, image;
    return path == eWindow::ImageToastWindow ? image : text;
}

// The toast's close callback, then the next waiting toast of its kind.
WindowHelper::Action thenNextToast(const char* path, WindowHelper::Action closeCallback) {
    // Held beside the toast: a callback does not fit inside another one.
    heldCloseCallback(path) = std::move(closeCallback);
    return [path] {
        WindowHelper::Action callback = std::move(heldCloseCallback(path));
        heldCloseCallback(path) = nullptr;
        if (callback) callback();
        if (waitingToasts(path).empty()) return;
        if (GameUIManager* ui = GameUIManager::instance()) ui->startRoutine(coOpenWaitingToast(path));
    };
}

// True when a toast of that kind is up: the open is kept for later instead (made only then).
template <class MakeOpen> bool waitForToast(const char* path, MakeOpen&& makeOpen) {
    GameUIManager* ui = GameUIManager::instance();
    if (!ui || !ui->isOpenedByPath(path)) return false;
    waitingToasts(path).push_back(makeOpen());
    return true;
}

} // namespace

UIToastWindow* WindowHelper::openToastWindow(std::string_view desc, Action closeCallback, float closeDelay) {
    if (waitForToast(eWindow::ToastWindow, [&]() -> std::function<void()> {
            return [desc = std::string(desc), closeCallback, closeDelay] {
                openToastWindow(desc, closeCallback, closeDelay);
            };
        }))
        return nullptr;
    auto data = createData<UIToastWindowCreateData>();
    data->desc.assign(desc);
    data->closeCallback = thenNextToast(eWindow::ToastWindow, std::move(closeCallback));
    data->closeDelay = closeDelay;
    return open<UIToastWindow>(eWindow::ToastWindow, std::move(data), [](auto& c) { keepToast(c); });
}

UIImageToastWindow* WindowHelper::openImageToastWindow(std::string_view desc, std::string_view spriteName,
                                                       Action closeCallback, float closeDelay) {
    if (waitForToast(eWindow::ImageToastWindow, [&]() -> std::function<void()> {
            return [desc = std::string(desc), sprite = std::string(spriteName), closeCallback, closeDelay] {
                openImageToastWindow(desc, sprite, closeCallback, closeDelay);
            };
        }))
        return nullptr;
    auto data = createData<UIImageToastWindowCreateData>();
    data->desc.assign(desc);
    data->spriteName.assign(spriteName);
    data->closeCallback = thenNextToast(eWindow::ImageToastWindow, std::move(closeCallback));
    data->closeDelay = closeDelay;
    return open<UIImageToastWindow>(eWindow::ImageToastWindow, std::move(data),
                                    [](auto& c) { keepToast(c); });
}

} // namespace tidalo
