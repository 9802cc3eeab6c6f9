#pragma once

#include <map>
#include <memory>
#include <vector>

#include "game/flow/schedule/schedule_work.h"

namespace tidalo {

// Scheduler types.
enum class eScheduler : int { Chest = 0 };

// The works of one scheduler type, by key. Finished works are removed one pass after they end.
class Scheduler {
public:
    using Works = std::map<int, std::unique_ptr<ScheduleWork>>;

    Scheduler() {
        endScheduleWorkKey.reserve(16);
        m_spareWorks.reserve(16);
    }

    // An existing key keeps its work unchanged.
    void CreateScheduleWork(int key, DateTime start, TimeSpan interval, ScheduleWork::OnReach onReachTime,
                            bool loop = false);
    ScheduleWork* GetScheduleWork(int key) const;
    int GetScheduleWorkCount() const { return static_cast<int>(m_scheduleWorks.size()); }
    void EndScheduleWork(int key);
    void RemoveScheduleWork(int key);

    void tick(double frameTime);

    void SyncScheduleWorks();
    void SyncScheduleWorks(DateTime syncTime);
    void SyncScheduleWork(int key);
    void SyncScheduleWork(int key, DateTime syncTime);
    void SyncScheduleTimes();
    void SyncScheduleTimes(DateTime syncTime);
    void SyncScheduleTime(int key);
    void SyncScheduleTime(int key, DateTime syncTime);

    const Works& GetScheduleEnumerator() const { return m_scheduleWorks; }
    // Removes every work; from a work's callback the works end at once and go when the walk is over.
    void Dispose();
    bool isWalking() const { return m_isWalking; }

private:
    // Takes the work of `it` out, keeping its node (and the work in it) for the next creation.
    void retire(Works::iterator it);

    Works m_scheduleWorks;
    std::vector<Works::node_type> m_spareWorks; // removed works, their map nodes kept for reuse
    std::vector<int> endScheduleWorkKey;        // scratch space of tick, kept to avoid allocation
    bool m_isWalking = false;
    bool m_disposeAfterWalk = false;
};

} // namespace tidalo
