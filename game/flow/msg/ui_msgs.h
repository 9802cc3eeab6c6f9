/*
 * Declares the messages that gameplay code sends to the interface. One group takes at most a
 * single value and updates a window that is already up. The other derives from
 * MsgMessageWindowBase and opens a message window of its own. In that group the constructor
 * arguments describe the window, action() passes control to the virtual open(), and window() gives
 * access to the result.
 */
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/msg/msg.h"
#include "game/data/economy/economy_enums.h"
#include "game/ui/ui_message_window.h"

namespace tidalo {

// Interface messages: each finds its window by path and does nothing when it is not open.
class MsgUISetRunGameGem : public varnik::Msg {
public:
    explicit MsgUISetRunGameGem(int gem);
};
class MsgUISetRunDistance : public varnik::Msg {
public:
    // Takes whole units: a float distance such as 12.9 passed here is converted to int and arrives
    // as 12.
    explicit MsgUISetRunDistance(int distance);
};
class MsgUISetShopWindowTab : public varnik::Msg {
public:
    explicit MsgUISetShopWindowTab(eShopType type);
};
class MsgUIRefreshShopWindow : public varnik::Msg {
public:
    MsgUIRefreshShopWindow();
};
class MsgUIRefreshShopWindowByNoAds : public varnik::Msg {
public:
    MsgUIRefreshShopWindowByNoAds();
};
class MsgUIRefreshAchieveTrackRate : public varnik::Msg {
public:
    explicit MsgUIRefreshAchieveTrackRate(int achieveTrackId);
};
class MsgUIRefreshAchieveLayoutGroup : public varnik::Msg {
public:
    MsgUIRefreshAchieveLayoutGroup();
};

// The message-window messages: they open a message window (at once, or when their delay is
// over). `window()` is the window opened, if any.
class MsgMessageWindowBase : public varnik::Msg {
public:
    using Action = varnik::UIWindowCreateData::Action;
    void action() override { open(); }
    // Null as long as nothing has been opened, for instance while a delay is still running, so
    // test it before use.
    UIMessageWindow* window() const { return m_window.get(); }

protected:
    MsgMessageWindowBase(int priority_, float delay_) : Msg(priority_, delay_) {}
    void openNowOrLater();
    // action() comes here through the virtual call, so a message that needs different opening
    // steps overrides this one. A call made while the base constructor is still running would not
    // reach such an override.
    virtual void open();
    std::shared_ptr<UIMessageWindowCreateData> m_data;
    bool m_opened = false;
    bool m_update = false;
    engine::Ref<UIMessageWindow> m_window;
};

class MsgMessageWindow : public MsgMessageWindowBase {
public:
    // The optional arguments convert into each other silently: with (desc, callback, 5) the 5
    // becomes userBlur = true and the priority stays 0. To set priority_ or delay_, spell out both
    // flags first.
    MsgMessageWindow(const std::string& desc, Action closeCallback = nullptr, bool userBlur = false,
                     bool lastWindowDeactive = false, int priority_ = 0, float delay_ = 0);
};
class MsgOKMessageWindow : public MsgMessageWindowBase {
public:
    MsgOKMessageWindow(const std::string& desc, Action yesCallback, Action closeCallback = nullptr,
                       bool userBlur = false, bool lastWindowDeactive = false, int priority_ = 0,
                       float delay_ = 0);
};
class MsgYesNoMessageWindow : public MsgMessageWindowBase {
public:
    // yesCallback and noCallback have the same type, so swapping them still compiles.
    MsgYesNoMessageWindow(const std::string& desc, Action yesCallback, Action noCallback,
                          Action closeCallback = nullptr, bool userBlur = false,
                          bool lastWindowDeactive = false, int priority_ = 0, float delay_ = 0);
};
class MsgYesNoImageMessageWindow : public MsgMessageWindowBase {
public:
    MsgYesNoImageMessageWindow(const std::string& spriteName, const std::string& desc, Action yesCallback,
                               Action noCallback, Action closeCallback = nullptr, bool userBlur = false,
                               bool lastWindowDeactive = false, int priority_ = 0, float delay_ = 0);

protected:
    void open() override;
};
// Shown as a message box (over every window) and not closed by a touch outside.
class MsgUpdateMessageWindow : public MsgMessageWindowBase {
public:
    MsgUpdateMessageWindow(const std::string& desc, Action yesCallback, Action noCallback,
                           Action closeCallback = nullptr, bool userBlur = false,
                           bool lastWindowDeactive = false, int priority_ = 0, float delay_ = 0);
};
class MsgToastMessageWindow : public MsgMessageWindowBase {
public:
    // duration is required and is separate from delay_, which only holds back the opening.
    MsgToastMessageWindow(const std::string& desc, float duration, Action closeCallback = nullptr,
                          bool userBlur = false, bool lastWindowDeactive = false, int priority_ = 0,
                          float delay_ = 0);
};

} // namespace tidalo
