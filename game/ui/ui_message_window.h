/*
 * Declares the message windows, the toast windows and the create data that opens them. A caller
 * fills a create-data struct, and the window's initialize receives it through a base pointer. Each
 * image variant extends both the data and the window of its plain counterpart, so the sprite name
 * and icon are all it adds. Message windows also carry yes and no callbacks.
 */
#pragma once

#include <string>

#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"
#include "game/ui/ui_game_window.h"

namespace tidalo {

class UIMessageWindow;

struct UIMessageWindowCreateData : UIGameWindowCreateData {
    enum class eType : int { None = 0, Ok = 1, YesNo = 2, Toast = 3 };
    eType messageType = eType::None;
    std::string desc;
    Action yesCallback;
    Action noCallback;
    // Starts at 0, while closeDelay of the toast data below starts at 1, so a caller that picks
    // Toast and leaves this alone passes 0.
    float closeToastDuration = 0;
};

struct UIImageMessageWindowCreateData : UIMessageWindowCreateData {
    std::string spriteName;
};

// A question or a notice: a close button only, OK, yes and no, or no button and a timer.
class UIMessageWindow : public UIGameWindow {
public:
    using eType = UIMessageWindowCreateData::eType;
    using UIGameWindow::onClose;

    void initialize(varnik::UIWindowCreateData* createData) override;
    void onClickYes();
    void onClickNo();
    void onClose() override;

    void setMessageParts(engine::Button* close, engine::Button* ok, engine::Button* yes, engine::Button* no,
                         engine::Text* desc);
    // Null until a text has been handed over through setMessageParts.
    engine::Text* descText() const { return m_desc.get(); }
    eType messageType() const { return m_type; }

protected:
    // A routine that takes its duration as an argument, by value, so it keeps its own copy while
    // suspended.
    engine::Routine coToastClose(float duration);

    engine::Ref<engine::Button> m_btnClose, m_btnOk, m_btnYes, m_btnNo;
    engine::Ref<engine::Text> m_desc;
    float m_closeToastDuration = 0;
    Action m_yesCallback, m_noCallback;
    eType m_type = eType::None;
};

class UIImageMessageWindow : public UIMessageWindow {
public:
    void initialize(varnik::UIWindowCreateData* createData) override;
    engine::Ref<engine::Image> m_imgIcon;
};

struct UIToastWindowCreateData : UIGameWindowCreateData {
    std::string desc;
    float closeDelay = 1;
};

struct UIImageToastWindowCreateData : UIToastWindowCreateData {
    std::string spriteName;
};

// A short text that closes by itself `closeDelay` real seconds after it has appeared.
class UIToastWindow : public UIGameWindow {
public:
    // Expects UIToastWindowCreateData or a type derived from it for the text and the delay.
    void initialize(varnik::UIWindowCreateData* createData) override;
    void onOpenEventDone() override;
    engine::Text* descText() const { return m_desc.get(); }
    engine::Ref<engine::Text> m_desc;

protected:
    engine::Routine coClose();
    float m_closeDelay = 1;
};

class UIImageToastWindow : public UIToastWindow {
public:
    void initialize(varnik::UIWindowCreateData* createData) override;
    engine::Ref<engine::Image> m_imgIcon;
};

} // namespace tidalo
