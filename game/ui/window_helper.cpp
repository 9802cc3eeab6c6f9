/*
 * Implements the message and toast openers, which all end in the shared open template. The message
 * openers pass on the caller's data, while the toast openers build theirs from plain arguments.
 * None of them changes a flag, hence the empty lambdas, and each returns null when there is no
 * GameUIManager.
 */
#include "game/ui/window_helper.h"

namespace tidalo {

// Null data is allowed: open replaces it with a default UIMessageWindowCreateData.
UIMessageWindow* WindowHelper::openMessageWindow(std::shared_ptr<UIMessageWindowCreateData> data) {
    return open<UIMessageWindow>(eWindow::MessageWindow, std::move(data), [](auto&) {});
}

UIImageMessageWindow*
WindowHelper::openImageMessageWindow(std::shared_ptr<UIImageMessageWindowCreateData> data) {
    return open<UIImageMessageWindow>(eWindow::ImageMessageWindow, std::move(data), [](auto&) {});
}

// Uses the same window class as openMessageWindow but another path, so the manager is asked for a
// different window.
UIMessageWindow* WindowHelper::openUpdateMessageWindow(std::shared_ptr<UIMessageWindowCreateData> data) {
    return open<UIMessageWindow>(eWindow::UpdateMessageWindow, std::move(data), [](auto&) {});
}

UIToastWindow* WindowHelper::openToastWindow(const std::string& desc, std::function<void()> closeCallback,
                                             float closeDelay) {
    auto data = std::make_shared<UIToastWindowCreateData>();
    data->desc = desc;
    // The callback was taken by value, so it can be moved into the data without touching the
    // caller's copy.
    data->closeCallback = std::move(closeCallback);
    data->closeDelay = closeDelay;
    return open<UIToastWindow>(eWindow::ToastWindow, std::move(data), [](auto&) {});
}

UIImageToastWindow* WindowHelper::openImageToastWindow(const std::string& desc, const std::string& spriteName,
                                                       std::function<void()> closeCallback,
                                                       float closeDelay) {
    auto data = std::make_shared<UIImageToastWindowCreateData>();
    data->desc = desc;
    data->spriteName = spriteName;
    data->closeCallback = std::move(closeCallback);
    data->closeDelay = closeDelay;
    return open<UIImageToastWindow>(eWindow::ImageToastWindow, std::move(data), [](auto&) {});
}

} // namespace tidalo
