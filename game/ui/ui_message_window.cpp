/*
 * Runs message boxes and toasts from opening to closing. Each initialize copies what it needs from
 * its own kind of create data and then hands the same data to its base class. Message boxes close
 * through a button or, for the Toast type, a game-time wait; toast windows start a real-time
 * countdown once their opening is done.
 */
#include "game/ui/ui_message_window.h"

#include "core/time/time_manager.h"
#include "game/data/localization/game_text_extension.h"

namespace tidalo {

void UIMessageWindow::setMessageParts(engine::Button* close, engine::Button* ok, engine::Button* yes,
                                      engine::Button* no, engine::Text* desc) {
    m_btnClose = close;
    m_btnOk = ok;
    m_btnYes = yes;
    m_btnNo = no;
    m_desc = desc;
    // The handlers hold a reference that is asked for the window at click time, so a click after
    // the window is gone does nothing.
    engine::Ref<UIMessageWindow> self(this);
    auto bind = [&](engine::Button* b, void (UIMessageWindow::*handler)()) {
        if (!b) return;
        b->onClick.addListener([self, handler] {
            if (UIMessageWindow* w = self.get()) (w->*handler)();
        });
    };
    bind(close, &UIMessageWindow::onClose);
    // Ok and Yes share one handler, so an Ok box reports through yesCallback.
    bind(ok, &UIMessageWindow::onClickYes);
    bind(yes, &UIMessageWindow::onClickYes);
    bind(no, &UIMessageWindow::onClickNo);
}

void UIMessageWindow::initialize(varnik::UIWindowCreateData* createData) {
    auto* data = dynamic_cast<UIMessageWindowCreateData*>(createData);
    // Cleared before the data is looked at, so a window opened again without message data cannot
    // run the callbacks of its previous use. The type and the duration do keep their earlier
    // values in that case.
    m_yesCallback = nullptr;
    m_noCallback = nullptr;
    if (data) {
        m_yesCallback = data->yesCallback;
        m_noCallback = data->noCallback;
        m_closeToastDuration = data->closeToastDuration;
        m_type = data->messageType;
        GameTextExtension::setText(m_desc.get(), data->desc);
    }
    auto show = [](const engine::Ref<engine::Button>& b, bool on) {
        if (engine::Button* button = b.get()) button->gameObject().setActive(on);
    };
    // The type alone decides the buttons: None shows close, Ok shows ok, YesNo shows yes and no,
    // and Toast hides all four.
    show(m_btnClose, m_type == eType::None);
    show(m_btnOk, m_type == eType::Ok);
    show(m_btnYes, m_type == eType::YesNo);
    show(m_btnNo, m_type == eType::YesNo);
    UIGameWindow::initialize(createData);
    // The wait is started only on an object active in the hierarchy; otherwise no timed close is
    // set up.
    if (m_type == eType::Toast && gameObject().activeInHierarchy())
        startRoutine(coToastClose(m_closeToastDuration));
}

engine::Routine UIMessageWindow::coToastClose(float duration) {
    // Game time: a timed message waits while the game stands still.
    co_await engine::waitSeconds(duration);
    onClose();
}

// Calls the base overload by its qualified name to pass the callback along, so this path does not
// go through the onClose override below.
void UIMessageWindow::onClickYes() {
    UIGameWindow::onClose(m_yesCallback, 0);
}

void UIMessageWindow::onClickNo() {
    UIGameWindow::onClose(m_noCallback, 0);
}

void UIMessageWindow::onClose() {
    UIGameWindow::onClose();
}

void UIImageMessageWindow::initialize(varnik::UIWindowCreateData* createData) {
    if (auto* data = dynamic_cast<UIImageMessageWindowCreateData*>(createData))
        if (engine::Image* icon = m_imgIcon.get()) icon->sprite = data->spriteName;
    UIMessageWindow::initialize(createData);
}

// Only stores the delay; the countdown waits for onOpenEventDone, so time spent opening is not
// taken from it.
void UIToastWindow::initialize(varnik::UIWindowCreateData* createData) {
    if (auto* data = dynamic_cast<UIToastWindowCreateData*>(createData)) {
        GameTextExtension::setText(m_desc.get(), data->desc);
        m_closeDelay = data->closeDelay;
    }
    UIGameWindow::initialize(createData);
}

void UIToastWindow::onOpenEventDone() {
    UIGameWindow::onOpenEventDone();
    if (gameObject().activeInHierarchy()) startRoutine(coClose());
}

engine::Routine UIToastWindow::coClose() {
    // Real time: toasts run out also while the game stands still.
    float elapsed = 0;
    // With a delay of 1.5 and steps of 0.5 the sum reaches 1.5 after three frames and the toast
    // closes. A delay of 0 or less closes it without waiting a frame.
    while (elapsed < m_closeDelay) {
        co_await engine::nextFrame();
        elapsed += static_cast<float>(varnik::clampedUnscaledDeltaTime());
    }
    onClose();
}

void UIImageToastWindow::initialize(varnik::UIWindowCreateData* createData) {
    if (auto* data = dynamic_cast<UIImageToastWindowCreateData*>(createData))
        if (engine::Image* icon = m_imgIcon.get()) icon->sprite = data->spriteName;
    UIToastWindow::initialize(createData);
}

} // namespace tidalo
