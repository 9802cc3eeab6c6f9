/*
 * Messages that do their work on the UI while they are being constructed. One group finds a window
 * by its path and passes a value or a refresh to it through its view interface; if the window
 * can't be had, nothing happens. The other group fills create data for a message window and opens
 * it, at once for an immediate message and otherwise when open() is called later. That data must
 * therefore be complete before openNowOrLater() runs.
 */
#include "game/flow/msg/ui_msgs.h"

#include "game/ui/e_window.h"
#include "game/ui/game_ui_manager.h"
#include "game/ui/window_contracts.h"
#include "game/ui/window_helper.h"

namespace tidalo {

namespace {
// Gives null when there is no UI manager, no window is found under the path, or the window doesn't
// implement View. Each caller tests for this, so a message sent while its window is missing has no
// effect.
template <class View> View* openView(const char* path) {
    if (!GameUIManager::isInstantiated()) return nullptr;
    GameUIManager* ui = GameUIManager::instance();
    // The window is fetched as UIGameWindow and cast at run time to the interface, so this code
    // needs no window class, only its contract.
    return ui ? dynamic_cast<View*>(ui->getWindowByPath<UIGameWindow>(path)) : nullptr;
}

// Fills only what these messages have in common. Callbacks, the toast time and the update flags
// are left to each constructor.
std::shared_ptr<UIMessageWindowCreateData> makeData(UIMessageWindowCreateData::eType type,
                                                    const std::string& desc, bool userBlur,
                                                    bool lastWindowDeactive) {
    // One create data reused by the messages, a new one while another message still holds it.
    auto d = WindowHelper::createData<UIMessageWindowCreateData>();
    d->messageType = type;
    d->desc = desc;
    d->useBlur = userBlur;
    d->lastWindowDeactive = lastWindowDeactive;
    return d;
}
} // namespace

MsgUISetRunGameGem::MsgUISetRunGameGem(int gem) {
    if (auto* v = openView<IRunGameWindowView>(eWindow::RunGameWindow)) v->setGem(gem);
}
MsgUISetRunDistance::MsgUISetRunDistance(int distance) {
    if (auto* v = openView<IRunGameWindowView>(eWindow::RunGameWindow)) v->setDistance(distance);
}
MsgUISetShopWindowTab::MsgUISetShopWindowTab(eShopType type) {
    if (auto* v = openView<IShopWindowView>(eWindow::ShopWindow)) v->setTab(type);
}
MsgUIRefreshShopWindow::MsgUIRefreshShopWindow() {
    if (auto* v = openView<IShopWindowView>(eWindow::ShopWindow)) v->refreshWindow();
}
MsgUIRefreshShopWindowByNoAds::MsgUIRefreshShopWindowByNoAds() {
    if (auto* v = openView<IShopWindowView>(eWindow::ShopWindow)) v->refreshByNoAds();
}
MsgUIRefreshAchieveTrackRate::MsgUIRefreshAchieveTrackRate(int achieveTrackId) {
    if (auto* v = openView<IAchieveWindowView>(eWindow::AchieveWindow))
        v->refreshAchieveTrackRate(achieveTrackId);
}
MsgUIRefreshAchieveLayoutGroup::MsgUIRefreshAchieveLayoutGroup() {
    if (auto* v = openView<IAchieveWindowView>(eWindow::AchieveWindow)) v->refreshAchieveLayoutGroup();
}

// Called last in the constructors, because open() passes m_data on as it stands. For a message
// that isn't immediate, m_window isn't set here.
void MsgMessageWindowBase::openNowOrLater() {
    if (isImmediate()) open();
}

// Opens at most once. The mark is set before the helper runs, so a call that comes back here
// during the opening returns at once, and a failed opening isn't tried again.
void MsgMessageWindowBase::open() {
    if (m_opened || !m_data) return;
    m_opened = true;
    m_window =
        m_update ? WindowHelper::openUpdateMessageWindow(m_data) : WindowHelper::openMessageWindow(m_data);
}

MsgMessageWindow::MsgMessageWindow(const std::string& desc, Action closeCallback, bool userBlur,
                                   bool lastWindowDeactive, int priority_, float delay_)
    : MsgMessageWindowBase(priority_, delay_) {
    // This type gets only a close callback; there is no yes or no to answer.
    m_data = makeData(UIMessageWindowCreateData::eType::None, desc, userBlur, lastWindowDeactive);
    m_data->closeCallback = std::move(closeCallback);
    openNowOrLater();
}

MsgOKMessageWindow::MsgOKMessageWindow(const std::string& desc, Action yesCallback, Action closeCallback,
                                       bool userBlur, bool lastWindowDeactive, int priority_, float delay_)
    : MsgMessageWindowBase(priority_, delay_) {
    m_data = makeData(UIMessageWindowCreateData::eType::Ok, desc, userBlur, lastWindowDeactive);
    m_data->yesCallback = std::move(yesCallback);
    m_data->closeCallback = std::move(closeCallback);
    openNowOrLater();
}

MsgYesNoMessageWindow::MsgYesNoMessageWindow(const std::string& desc, Action yesCallback, Action noCallback,
                                             Action closeCallback, bool userBlur, bool lastWindowDeactive,
                                             int priority_, float delay_)
    : MsgMessageWindowBase(priority_, delay_) {
    m_data = makeData(UIMessageWindowCreateData::eType::YesNo, desc, userBlur, lastWindowDeactive);
    m_data->yesCallback = std::move(yesCallback);
    m_data->noCallback = std::move(noCallback);
    m_data->closeCallback = std::move(closeCallback);
    openNowOrLater();
}

MsgYesNoImageMessageWindow::MsgYesNoImageMessageWindow(const std::string& spriteName, const std::string& desc,
                                                       Action yesCallback, Action noCallback,
                                                       Action closeCallback, bool userBlur,
                                                       bool lastWindowDeactive, int priority_, float delay_)
    : MsgMessageWindowBase(priority_, delay_) {
    // The sprite name needs a create data type of its own, so makeData() can't be used and the
    // common fields are set by hand. A field added to makeData() has to be added here too.
    auto d = WindowHelper::createData<UIImageMessageWindowCreateData>();
    d->messageType = UIMessageWindowCreateData::eType::YesNo;
    d->desc = desc;
    d->spriteName = spriteName;
    d->useBlur = userBlur;
    d->lastWindowDeactive = lastWindowDeactive;
    d->yesCallback = std::move(yesCallback);
    d->noCallback = std::move(noCallback);
    d->closeCallback = std::move(closeCallback);
    m_data = d;
    openNowOrLater();
}

// Replaces the base's opening, which knows only the plain and the update window, and keeps the
// same once-only rule.
void MsgYesNoImageMessageWindow::open() {
    if (m_opened || !m_data) return;
    m_opened = true;
    m_window = WindowHelper::openImageMessageWindow(
        std::static_pointer_cast<UIImageMessageWindowCreateData>(m_data));
}

// Takes the same yes/no data as MsgYesNoMessageWindow, but goes to the update window. InitScene
// passes no "no" callback and relies on the close callback to continue the start.
MsgUpdateMessageWindow::MsgUpdateMessageWindow(const std::string& desc, Action yesCallback, Action noCallback,
                                               Action closeCallback, bool userBlur, bool lastWindowDeactive,
                                               int priority_, float delay_)
    : MsgMessageWindowBase(priority_, delay_) {
    m_data = makeData(UIMessageWindowCreateData::eType::YesNo, desc, userBlur, lastWindowDeactive);
    m_data->yesCallback = std::move(yesCallback);
    m_data->noCallback = std::move(noCallback);
    m_data->closeCallback = std::move(closeCallback);
    m_data->isMessageBox = true;
    m_data->useTouchBlockEvent = false;
    // Has to be set before openNowOrLater(): an immediate message opens there, and open() would
    // otherwise pick the plain message window.
    m_update = true;
    openNowOrLater();
}

MsgToastMessageWindow::MsgToastMessageWindow(const std::string& desc, float duration, Action closeCallback,
                                             bool userBlur, bool lastWindowDeactive, int priority_,
                                             float delay_)
    : MsgMessageWindowBase(priority_, delay_) {
    m_data = makeData(UIMessageWindowCreateData::eType::Toast, desc, userBlur, lastWindowDeactive);
    // Only the toast sets a duration; like the callback, it must be in place before the window
    // opens.
    m_data->closeToastDuration = duration;
    m_data->closeCallback = std::move(closeCallback);
    openNowOrLater();
}

} // namespace tidalo
