#pragma once

#include <cstdint>

#include "core/ui/ui_event.h"
#include "engine/tween/tween_manager.h"

namespace tidalo {

enum class eGameWindowEvent : int { Open = 0, Close = 1, PrevActive = 2, PrevDeactive = 3 };

// The game's tween-driven transitions. Their tweens end them through a plain number (a slot and
// its generation) instead of a handle, so starting one allocates nothing; an event destroyed
// before its tween ends is simply not found.
class UIGameWindowEvent : public varnik::UIEvent {
public:
    UIGameWindowEvent();
    ~UIGameWindowEvent() override;
    eGameWindowEvent gameWindowEvent() const { return m_gameWindowEvent; }
    eGameWindowEvent m_gameWindowEvent = eGameWindowEvent::Open;

protected:
    struct EndKey {
        uint32_t slot = 0;
        uint32_t generation = 0;
        uint32_t run = 0;
    };
    // Starts a new run of the event (call after UIEvent::run): a tween left from an earlier run
    // can no longer end it.
    EndKey beginRun();
    // Ends the event of `key` if it still exists and is still in that run.
    static void endByKey(EndKey key);
    // Fades the group of `object` in real time, replacing any fade of it; an event whose fade is
    // replaced is cancelled, as its tween will never end it.
    engine::Tween fadeGroup(engine::GameObject& object, float from, float to, float time);

private:
    uint32_t m_slot = 0;
    uint32_t m_generation = 0;
    uint32_t m_run = 0;
    const engine::CanvasGroup* m_fading = nullptr;
};

// A linear fade of the event object's canvas group in real time; the event ends with the fade.
class UIFadeWindowEvent : public UIGameWindowEvent {
public:
    void run(engine::GameObject* eventObject, Callback callback) override;
    // Template values the events do not read.
    float fromAlpha = 0, toAlpha = 1, duration = 0.3f;

protected:
    UIFadeWindowEvent(float from, float to, float time) : m_from(from), m_to(to), m_time(time) {}
    float m_from, m_to, m_time;
};

class UIFadeInWindowEvent : public UIFadeWindowEvent {
public:
    UIFadeInWindowEvent() : UIFadeWindowEvent(0, 1, 0.3f) {}
};
class UIFadeOutWindowEvent : public UIFadeWindowEvent {
public:
    UIFadeOutWindowEvent() : UIFadeWindowEvent(1, 0, 0.3f) {}
};
class UIFadeOutPrevWindowEvent : public UIFadeWindowEvent {
public:
    UIFadeOutPrevWindowEvent() : UIFadeWindowEvent(1, 0, 0.28f) {}
};
class UIFadeInPrevWindowEvent : public UIFadeWindowEvent {
public:
    UIFadeInPrevWindowEvent() : UIFadeWindowEvent(0, 1, 0.28f) {}
};

// A 0.15 s fade together with a scale of the window frame; the event ends with the scaling.
class UIScaleWindowEvent : public UIGameWindowEvent {
public:
    void run(engine::GameObject* eventObject, Callback callback) override;

protected:
    UIScaleWindowEvent(bool up, bool onlyY) : m_up(up), m_onlyY(onlyY) {}
    bool m_up, m_onlyY;
};

class UIScaleUpWindowEvent : public UIScaleWindowEvent {
public:
    UIScaleUpWindowEvent() : UIScaleWindowEvent(true, false) {}
};
class UIScaleDownWindowEvent : public UIScaleWindowEvent {
public:
    UIScaleDownWindowEvent() : UIScaleWindowEvent(false, false) {}
};
class UIScaleUpYWindowEvent : public UIScaleWindowEvent {
public:
    UIScaleUpYWindowEvent() : UIScaleWindowEvent(true, true) {}
};
class UIScaleDownYWindowEvent : public UIScaleWindowEvent {
public:
    UIScaleDownYWindowEvent() : UIScaleWindowEvent(false, true) {}
};

} // namespace tidalo
