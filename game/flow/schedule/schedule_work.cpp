/*
 * Measures one wait by adding up frame time and calls back once it reaches its end, either once or
 * in a loop. The sync methods measure against the unbiased clock instead: SyncWork reports whole
 * intervals passed, SyncTime moves the wait itself. SyncTime ends an overdue single wait without a
 * callback, so SyncWork has to come first if that wait is to be reported.
 */
#include "game/flow/schedule/schedule_work.h"

#include <cmath>

#include "engine/clock.h"

namespace tidalo {

ScheduleWork::ScheduleWork(DateTime start, TimeSpan interval, OnReach onReachWork, bool loop)
    : OnReachWork(std::move(onReachWork)), m_isLoop(loop), m_startTime(start), m_remainingtime(interval),
      m_reachTime(start + interval), m_intervalTime(interval) {}

void ScheduleWork::tick(double frameTime) {
    if (m_pause || m_isOnce || m_isEnd) return;
    m_accumulateDeltaTime += m_speed * frameTime;
    const DateTime current = m_startTime + m_accumulateDeltaTime;
    m_elapsedtime = current - m_startTime;
    m_remainingtime = m_reachTime - current;
    if (m_reachTime > current) return;
    // Set before the callback, which therefore already sees a single wait as ended. A looping work
    // can end itself in the callback and then skips LoopReset.
    if (!m_isLoop) m_isOnce = m_isEnd = true;
    Work();
    if (!m_isEnd) LoopReset();
}

void ScheduleWork::Work() {
    if (OnReachWork) OnReachWork(CalcWork());
}

int ScheduleWork::CalcWork() const {
    const double a = m_accumulateDeltaTime;
    if (a <= 0) return 0;
    if (m_intervalTime <= 0) return 1;
    // Halves go to the even neighbour (the default rounding mode).
    return static_cast<int>(std::nearbyint(a / m_intervalTime));
}

void ScheduleWork::SyncWork() {
    SyncWork(engine::UnbiasedClock::now());
}

void ScheduleWork::SyncWork(DateTime syncTime) {
    // Counts only full intervals: 25 seconds at 10 give 2, and 9 give 0. Nothing is stored, so
    // repeating the call reports them again.
    const int n = CalcSyncWork(syncTime);
    if (n > 0 && OnReachWork) OnReachWork(n);
}

int ScheduleWork::CalcSyncWork(DateTime syncTime) const {
    const double span = syncTime - m_startTime;
    if (span <= 0) return 0;
    if (m_intervalTime <= 0) return 1;
    return static_cast<int>(span / m_intervalTime);
}

void ScheduleWork::SyncTime(DateTime startTime) {
    const DateTime now = engine::UnbiasedClock::now();
    double span = now - startTime;
    // A start in the future is replaced by now, so progress is never negative.
    if (span <= 0) {
        span = 0;
        startTime = now;
    }
    if (m_intervalTime > 0) {
        // Keeps the part of the current interval: 25 seconds at 10 leave 5.
        m_accumulateDeltaTime = std::fmod(span, m_intervalTime);
        if (span / m_intervalTime >= 1 && !m_isLoop) m_isOnce = m_isEnd = true;
    } else if (!m_isLoop) {
        m_isOnce = m_isEnd = true;
    }
    m_startTime = startTime;
    m_reachTime = startTime + m_intervalTime;
}

void ScheduleWork::Reset() {
    m_isOnce = m_isEnd = false;
    m_startTime = engine::UnbiasedClock::now();
    m_reachTime = m_startTime + m_intervalTime;
    m_accumulateDeltaTime = 0;
    m_elapsedtime = 0;
    m_remainingtime = m_intervalTime;
}

void ScheduleWork::LoopReset() {
    // Carries the overshoot into the next round: 12 seconds at 10 leave 2, so 8 more are needed.
    // It must be computed before start and reach are replaced.
    m_accumulateDeltaTime = m_startTime + m_accumulateDeltaTime - m_reachTime;
    const DateTime now = engine::UnbiasedClock::now();
    m_startTime = now;
    m_reachTime = now + m_intervalTime;
    m_elapsedtime = now - m_startTime;
    m_remainingtime = m_reachTime - now;
}

void ScheduleWork::increaseTime(TimeSpan addTime) {
    m_reachTime += addTime;
    m_intervalTime += addTime;
}

void ScheduleWork::reductTime(TimeSpan reductionTime) {
    // The end moves but the time already counted stays: at 6 of 10 seconds, a reduction by 5 makes
    // the work due on the next tick.
    m_reachTime -= reductionTime;
    m_intervalTime -= reductionTime;
}

double ScheduleWork::Evaluate() const {
    const double length = m_reachTime - m_startTime;
    // Not capped at 1: a wait of 10 that finishes at 12 seconds gives 1.2.
    return m_elapsedtime > 0 && length > 0 ? m_elapsedtime / length : 0;
}

} // namespace tidalo
