#pragma once

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/singleton.h"
#include "engine/handle.h"
#include "engine/object.h"

namespace varnik {

// A callback timer driven by TimerManager every frame. Counts game time (times `speed`) or real
// time; with an owner it ends when the owner is destroyed.
class Timer {
public:
    using OnComplete = std::function<void(Timer&, int)>;
    using OnUpdate = std::function<void(Timer&)>;

    Timer(float duration, OnComplete onComplete, OnUpdate onUpdate, bool isLooped, bool useRealTime,
          engine::Component* autoDestroyOwner);

    // Creates a timer and hands it to TimerManager.
    static std::shared_ptr<Timer> registerTimer(float duration, OnComplete onComplete, OnUpdate onUpdate = {},
                                                bool isLooped = false, bool useRealTime = false,
                                                engine::Component* autoDestroyOwner = nullptr);

    bool isDone() const { return isCompleted || isCancelled() || isOwnerDestroyed(); }
    bool isCancelled() const { return m_elapsedTimeBeforeCancel.has_value(); }
    bool isPaused() const { return m_elapsedTimeBeforePause.has_value(); }
    bool isOwnerDestroyed() const { return m_hasAutoDestroyOwner && !m_autoDestroyOwner; }

    float getElapsedTime() const;
    float getRemainingTime() const { return duration - getElapsedTime(); }
    float getCompleteRatio() const { return duration > 0 ? getElapsedTime() / duration : 1.0f; }
    float getRemainingRatio() const { return duration > 0 ? getRemainingTime() / duration : 0.0f; }
    // Device-clock seconds at which the current round completes.
    double getCompleteTime() const { return m_startDateTime + duration; }

    void pause();
    void resume();
    void cancel();
    void addDuration(float d) { duration += d; }
    void subtractDuration(float d) { duration -= d; }
    void setExtraData(std::any v) { extraData = std::move(v); }
    // Catches up with the device clock since the timer's start (or `startDateTime`).
    void syncTimer() { syncTimer(m_startDateTime); }
    void syncTimer(double startDateTime);

    void update();

    // Seconds since the Unix epoch on the device clock.
    static double deviceNow();

    std::any extraData;
    int speed = 1;
    float duration = 0;
    bool isLooped = false;
    bool useRealTime = false;
    bool isCompleted = false;

private:
    double worldTime() const;

    double m_startDateTime = 0;
    double m_lastUpdateTime = 0;
    float m_elapsedDeltaTime = 0;
    std::optional<float> m_elapsedTimeBeforeCancel;
    std::optional<float> m_elapsedTimeBeforePause;
    engine::Ref<engine::Component> m_autoDestroyOwner;
    bool m_hasAutoDestroyOwner = false;
    OnUpdate m_onUpdate;
    OnComplete m_onComplete;
};

// Runs every registered timer once per frame and drops the finished ones. Timers registered
// during a frame join the list at the start of the next update.
class TimerManager : public MonoSingleton<TimerManager> {
public:
    void registerTimer(std::shared_ptr<Timer> timer) {
        if (timer) m_addStandbyTimers.push_back(std::move(timer));
    }
    void update() override;
    void cancelAllTimers();
    int timerCount() const { return static_cast<int>(m_timers.size() + m_addStandbyTimers.size()); }

private:
    std::vector<std::shared_ptr<Timer>> m_timers;
    std::vector<std::shared_ptr<Timer>> m_addStandbyTimers;
};

struct TimerExtension {
    // A timer that ends with `owner`.
    static std::shared_ptr<Timer> attachTimer(engine::Component& owner, float duration,
                                              Timer::OnComplete onComplete, Timer::OnUpdate onUpdate = {},
                                              bool isLooped = false, bool useRealTime = false) {
        return Timer::registerTimer(duration, std::move(onComplete), std::move(onUpdate), isLooped,
                                    useRealTime, &owner);
    }
};

} // namespace varnik
