#pragma once

#include <string>

#include "core/ui/ui_window.h"
#include "engine/inplace_function.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"

namespace tidalo {

class UIGameWindow;

// The game's window create data: the window below, fades, blur, time stop, back-key lock and
// touch outside to close.
struct UIGameWindowCreateData : varnik::UIWindowCreateData {
    engine::Ref<UIGameWindow> prevWindow;
    bool isMainWindow = false;
    bool isFixedWindow = false;
    bool useBlur = false;
    bool lockEscapeKey = false;
    bool useTouchBlockEvent = true;
    bool useTimeStop = false;
    bool useWindowEvent = true;
    bool usePrevWindowEvent = true;
    Action openEventDoneCallback;
};

// The background touch catcher of a window: releasing a touch on it calls back.
class UIWindowBlock : public engine::Behaviour,
                      public engine::IPointerClickHandler,
                      public engine::IPointerUpHandler {
public:
    void awake() override;
    void onPointerClick(engine::PointerEventData&) override {}
    void onPointerUp(engine::PointerEventData&) override;
    using Callback = engine::InplaceFunction<void()>;
    void setCallback(Callback callback) { m_callback = std::move(callback); }
    bool hasCallback() const { return static_cast<bool>(m_callback); }

private:
    bool m_isClicked = false;
    Callback m_callback;
};

// Base of every game window.
class UIGameWindow : public varnik::UIWindow {
public:
    using UIWindow::Dispose;
    using UIWindow::onClose;

    void awake() override;
    void initialize(varnik::UIWindowCreateData* createData) override;
    void initializeEvent() override;
    // Adds the window's transitions now, as its first opening would.
    void prebuild() override {
        UIWindow::prebuild();
        initializeEvent();
    }
    void onClose(Action closeCallback, float delay) override;
    void onClose() override;
    void onClose(float delay) override;
    void back() override;
    virtual void onOpenEventDone();
    virtual void onTouchBlockToClose();

    void openEvent();
    void closeEvent(Action lastCallback, float delay);
    void setActiveScreenBlock(bool active);
    void setActiveWindowBlock(bool active);

    bool isMainWindow() const { return m_isMainWindow; }
    bool useBlur() const { return m_useBlur; }
    bool useWindowEvent() const { return m_useWindowEvent; }
    bool usePrevWindowEvent() const { return m_usePrevWindowEvent; }
    bool isFixedWindow() const { return m_isFixedWindow; }
    UIGameWindow* prevWindow() const { return m_prevWindow.get(); }
    UIWindowBlock* windowBlock() const { return m_windowBlock.get(); }
    engine::RectTransform* windowTransform() const { return m_windowTransform.get(); }
    engine::GameObject* screenBlock() const { return m_screenBlock.get(); }
    bool lockEscapeKey() const { return m_lockEscapeKey; }
    void setLockEscapeKey(bool v) { m_lockEscapeKey = v; }
    bool useTimeStop() const { return m_useTimeStop; }
    void setUseTimeStop(bool v) { m_useTimeStop = v; }

    // The template's parts.
    void setParts(UIWindowBlock* windowBlock, engine::RectTransform* windowTransform,
                  engine::GameObject* screenBlock);

    Action openEventDoneCallback;

protected:
    void Dispose(bool disposing) override;
    void onDestroy() override;
    // Runs the base close (through the manager) after the transitions.
    void baseClose(Action lastCallback, float delay) { UIWindow::onClose(std::move(lastCallback), delay); }

    engine::Ref<UIWindowBlock> m_windowBlock;
    engine::Ref<engine::RectTransform> m_windowTransform;
    engine::Ref<engine::GameObject> m_screenBlock;
    engine::Ref<UIGameWindow> m_prevWindow;
    bool m_isMainWindow = false;
    bool m_useBlur = false;
    bool m_lockEscapeKey = false;
    bool m_isFixedWindow = false;
    bool m_useTimeStop = false;
    bool m_useWindowEvent = true;
    bool m_usePrevWindowEvent = true;
    // The callback of a close that waits for the closing transition.
    Action m_closeEventAction;
    // How the template left the window, put back when it is opened again from memory.
    struct Placement {
        bool taken = false;
        float alpha = 1;
        engine::Vec3 scale{1, 1, 1};
        engine::Vec2 framePosition;
        engine::Vec3 frameScale{1, 1, 1};
        float frameAlpha = 1;
    };
    Placement m_placement;
    // Names under which the events are looked up; initializeEvent() replaces a name that has no
    // registered event.
    std::string m_openWindowEventName = "FadeInWindow";
    std::string m_closeWindowEventName = "FadeOuteWindow";
    std::string m_prevActiveWindowEventName = "FadeInPrevWindow";
    std::string m_prevDeactiveWindowEventName = "FadeOutPrevWindow";
};

} // namespace tidalo
