#include "game/ui/window_helper.h"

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

UIToastWindow* WindowHelper::openToastWindow(std::string_view desc, Action closeCallback, float closeDelay) {
    auto data = createData<UIToastWindowCreateData>();
    data->desc.assign(desc);
    data->closeCallback = std::move(closeCallback);
    data->closeDelay = closeDelay;
    return open<UIToastWindow>(eWindow::ToastWindow, std::move(data), [](auto& c) { keep(c); });
}

UIImageToastWindow* WindowHelper::openImageToastWindow(std::string_view desc, std::string_view spriteName,
                                                       Action closeCallback, float closeDelay) {
    auto data = createData<UIImageToastWindowCreateData>();
    data->desc.assign(desc);
    data->spriteName.assign(spriteName);
    data->closeCallback = std::move(closeCallback);
    data->closeDelay = closeDelay;
    return open<UIImageToastWindow>(eWindow::ImageToastWindow, std::move(data), [](auto& c) { keep(c); });
}

} // namespace tidalo
