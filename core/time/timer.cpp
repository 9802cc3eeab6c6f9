/*
 * Measures elapsed time by adding up clock differences between updates and reports it through
 * callbacks. A registered timer waits in the manager's standby list, joins the running list at the
 * next manager update and leaves it after the pass that finds it done. Pausing and cancelling each
 * keep a copy of the elapsed time, while the device clock serves only catching up and the
 * completion time.
 */
#include "core/time/timer.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/engine.h"

namespace varnik {

Timer::Timer(float duration_, OnComplete onComplete, OnUpdate onUpdate, bool isLooped_, bool useRealTime_,
             engine::Component* autoDestroyOwner)
    : duration(duration_), isLooped(isLooped_), useRealTime(useRealTime_),
      m_autoDestroyOwner(autoDestroyOwner), m_hasAutoDestroyOwner(autoDestroyOwner != nullptr),
      m_onUpdate(std::move(onUpdate)), m_onComplete(std::move(onComplete)) {
    m_startDateTime = deviceNow();
    m_lastUpdateTime = worldTime();
}

std::shared_ptr<Timer> Timer::registerTimer(float duration, OnComplete onComplete, OnUpdate onUpdate,
                                            bool isLooped, bool useRealTime,
                                            engine::Component* autoDestroyOwner) {
    auto timer = std::make_shared<Timer>(duration, std::move(onComplete), std::move(onUpdate), isLooped,
                                         useRealTime, autoDestroyOwner);
    if (TimerManager* manager = TimerManager::instance()) manager->registerTimer(timer);
    return timer;
}

double Timer::deviceNow() {
    using namespace std::chrono;
    return std::chrono::duration<double>(system_clock::now().time_since_epoch()).count();
}

double Timer::worldTime() const {
    const engine::Time& t = engine::Engine::current().time();
    return useRealTime ? t.realtimeSinceStartup() : t.time();
}

float Timer::getElapsedTime() const {
    // Completion is tested before the kept copies, and the result is capped at the duration.
    if (isCompleted || m_elapsedDeltaTime >= duration) return duration;
    if (m_elapsedTimeBeforeCancel) return *m_elapsedTimeBeforeCancel;
    if (m_elapsedTimeBeforePause) return *m_elapsedTimeBeforePause;
    return m_elapsedDeltaTime;
}

void Timer::pause() {
    if (isPaused() || isDone()) return;
    m_elapsedTimeBeforePause = getElapsedTime();
}

void Timer::resume() {
    if (isDone()) return;
    m_elapsedTimeBeforePause.reset();
}

void Timer::cancel() {
    if (isDone()) return;
    m_elapsedTimeBeforeCancel = getElapsedTime();
    m_elapsedTimeBeforePause.reset();
}

void Timer::update() {
    if (isDone()) return;
    const double now = worldTime();
    if (isPaused()) {
        // Moving the reference along during a pause keeps the paused span out of the first delta
        // after resuming.
        m_lastUpdateTime = now;
        return;
    }
    const double delta = now - m_lastUpdateTime;
    m_lastUpdateTime = now;
    m_elapsedDeltaTime += static_cast<float>(useRealTime ? delta : delta * speed);
    if (m_onUpdate) m_onUpdate(*this);
    // The duration is read after the update callback, so a callback that extends it postpones
    // completion.
    if (m_elapsedDeltaTime < duration) return;
    if (m_onComplete) m_onComplete(*this, 1);
    if (isLooped) {
        // The excess carries over: 1.25 s elapsed of a 1 s round starts the next at 0.25. One
        // update completes at most one round.
        m_elapsedDeltaTime -= duration;
        m_startDateTime = deviceNow();
    } else {
        isCompleted = true;
    }
}

void Timer::syncTimer(double startDateTime) {
    const double s = deviceNow() - startDateTime;
    if (s <= 0 || duration <= 0) return;
    // With a duration of 10 and 25 s passed, 5 s remain elapsed and 2 rounds are complete; a
    // looped timer reports 2, any other reports 1 and ends.
    m_elapsedDeltaTime = static_cast<float>(std::fmod(s, static_cast<double>(duration)));
    const int rounds = static_cast<int>(s / duration);
    if (rounds < 1) return;
    if (m_onComplete) m_onComplete(*this, isLooped ? rounds : 1);
    if (!isLooped) isCompleted = true;
}

void TimerManager::update() {
    if (!m_addStandbyTimers.empty()) {
        for (auto& t : m_addStandbyTimers)
            m_timers.push_back(std::move(t));
        m_addStandbyTimers.clear();
    }
    // Index walk: a callback may register timers (they wait in the standby list).
    for (size_t i = 0; i < m_timers.size(); ++i)
        m_timers[i]->update();
    std::erase_if(m_timers, [](const std::shared_ptr<Timer>& t) { return t->isDone(); });
}

// Cancelling only marks the timers; they stay in the lists, and in the count, until the next
// update erases them.
void TimerManager::cancelAllTimers() {
    for (auto& t : m_timers)
        t->cancel();
    for (auto& t : m_addStandbyTimers)
        t->cancel();
}

} // namespace varnik
