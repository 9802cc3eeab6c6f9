#pragma once

#include <functional>

namespace tidalo {

// Date-times are unbiased-clock seconds since the Unix epoch; time spans are seconds.
using DateTime = double;
using TimeSpan = double;

// One keyed wait of the scheduler: advances with the clamped frame time while the game runs and
// is re-based on the unbiased clock after the application comes back from the background.
class ScheduleWork {
public:
    using OnReach = std::function<void(int)>;

    ScheduleWork(DateTime start, TimeSpan interval, OnReach onReachWork, bool loop = false);

    // One pass of the scheduler, with the clamped unscaled frame time.
    void tick(double frameTime);
    void Work();
    int CalcWork() const;
    void SyncWork();
    void SyncWork(DateTime syncTime);
    int CalcSyncWork(DateTime syncTime) const;
    void SyncTime(DateTime startTime);
    void Reset();
    void LoopReset();
    void increaseTime(TimeSpan addTime);
    void reductTime(TimeSpan reductionTime);
    double Evaluate() const;
    void Dispose() {}

    bool IsEnd() const { return m_isEnd; }
    void setIsEnd(bool end) { m_isEnd = end; }
    bool IsOnce() const { return m_isOnce; }
    bool IsLoop() const { return m_isLoop; }
    void setIsLoop(bool loop) { m_isLoop = loop; }
    DateTime StartTime() const { return m_startTime; }
    TimeSpan ElapsedTime() const { return m_elapsedtime; }
    TimeSpan RemainingTime() const { return m_remainingtime; }
    DateTime ReachTime() const { return m_reachTime; }
    TimeSpan IntervalTime() const { return m_intervalTime; }
    float Speed() const { return m_speed; }
    void setSpeed(float speed) { m_speed = speed; }
    bool Pause() const { return m_pause; }
    void setPause(bool pause) { m_pause = pause; }
    TimeSpan accumulateDeltaTime() const { return m_accumulateDeltaTime; }

    OnReach OnReachWork;

private:
    bool m_isOnce = false;
    bool m_isEnd = false;
    bool m_isLoop = false;
    DateTime m_startTime = 0;
    TimeSpan m_elapsedtime = 0;
    TimeSpan m_remainingtime = 0;
    DateTime m_reachTime = 0;
    TimeSpan m_intervalTime = 0;
    float m_speed = 1;
    bool m_pause = false;
    TimeSpan m_accumulateDeltaTime = 0;
};

} // namespace tidalo
