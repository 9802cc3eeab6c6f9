/*
 * Keeps timed works by key and advances them once per tick. An ended work is only marked at first;
 * a later pass collects its key and removes it after the walk. Work callbacks may call back into
 * the scheduler, so removal and disposal requested during a walk are put off until it is over.
 * Removed map nodes go to a spare list, from which new works are made.
 */
#include "game/flow/schedule/scheduler.h"

namespace tidalo {

void Scheduler::CreateScheduleWork(int key, DateTime start, TimeSpan interval,
                                   ScheduleWork::OnReach onReachTime, bool loop) {
    // A key in use keeps its running work, and the new interval and callback are dropped. This
    // also holds for a work that has ended but has not yet been removed.
    if (m_scheduleWorks.count(key)) return;
    if (m_spareWorks.empty()) {
        m_scheduleWorks.emplace(
            key, std::make_unique<ScheduleWork>(start, interval, std::move(onReachTime), loop));
        return;
    }
    // A work shown again and again (a chest's cool-down) reuses a removed one and its map node.
    Works::node_type node = std::move(m_spareWorks.back());
    m_spareWorks.pop_back();
    // The key can be changed only while the node is outside the map. The assignment then replaces
    // the whole old work, so its pause, speed and end flag do not carry over.
    node.key() = key;
    *node.mapped() = ScheduleWork(start, interval, std::move(onReachTime), loop);
    m_scheduleWorks.insert(std::move(node));
}

// Moves the node without freeing it. The old callback and its captures stay in the spare work
// until it is reused.
void Scheduler::retire(Works::iterator it) {
    it->second->Dispose();
    m_spareWorks.push_back(m_scheduleWorks.extract(it));
}

// The scheduler keeps ownership. Do not store the pointer: after a removal the same object may
// serve another key.
ScheduleWork* Scheduler::GetScheduleWork(int key) const {
    auto it = m_scheduleWorks.find(key);
    return it == m_scheduleWorks.end() ? nullptr : it->second.get();
}

void Scheduler::EndScheduleWork(int key) {
    if (ScheduleWork* work = GetScheduleWork(key)) work->setIsEnd(true);
}

void Scheduler::RemoveScheduleWork(int key) {
    auto it = m_scheduleWorks.find(key);
    if (it == m_scheduleWorks.end()) return;
    if (m_isWalking) {
        // Removing from a work's callback would break the walk; the work ends and goes next pass.
        it->second->setIsEnd(true);
        return;
    }
    retire(it);
}

// A work that ends during its own tick is collected in the next pass, since IsEnd() is tested
// first.
void Scheduler::tick(double frameTime) {
    m_isWalking = true;
    for (auto& [key, work] : m_scheduleWorks) {
        if (work->IsEnd())
            endScheduleWorkKey.push_back(key);
        else
            work->tick(frameTime);
    }
    // Has to be cleared before the removals below, or they would only mark the works again.
    m_isWalking = false;
    if (m_disposeAfterWalk) {
        endScheduleWorkKey.clear();
        Dispose();
        return;
    }
    for (int key : endScheduleWorkKey)
        RemoveScheduleWork(key);
    endScheduleWorkKey.clear();
}

void Scheduler::SyncScheduleWorks() {
    for (auto& [key, work] : m_scheduleWorks)
        work->SyncWork();
}
void Scheduler::SyncScheduleWorks(DateTime syncTime) {
    for (auto& [key, work] : m_scheduleWorks)
        work->SyncWork(syncTime);
}
void Scheduler::SyncScheduleWork(int key) {
    if (ScheduleWork* work = GetScheduleWork(key)) work->SyncWork();
}
void Scheduler::SyncScheduleWork(int key, DateTime syncTime) {
    if (ScheduleWork* work = GetScheduleWork(key)) work->SyncWork(syncTime);
}
// Gives each work its own start time again, while the overload with syncTime gives them all the
// same one.
void Scheduler::SyncScheduleTimes() {
    for (auto& [key, work] : m_scheduleWorks)
        work->SyncTime(work->StartTime());
}
void Scheduler::SyncScheduleTimes(DateTime syncTime) {
    for (auto& [key, work] : m_scheduleWorks)
        work->SyncTime(syncTime);
}
void Scheduler::SyncScheduleTime(int key) {
    if (ScheduleWork* work = GetScheduleWork(key)) work->SyncTime(work->StartTime());
}
void Scheduler::SyncScheduleTime(int key, DateTime syncTime) {
    if (ScheduleWork* work = GetScheduleWork(key)) work->SyncTime(syncTime);
}

// Outside a walk this empties the map into the spare list, so the scheduler can take new works
// afterwards.
void Scheduler::Dispose() {
    if (m_isWalking) {
        // The walk is inside one of these works: they all stop now and go once it is over.
        for (auto& [key, work] : m_scheduleWorks)
            work->setIsEnd(true);
        m_disposeAfterWalk = true;
        return;
    }
    m_disposeAfterWalk = false;
    while (!m_scheduleWorks.empty())
        retire(m_scheduleWorks.begin());
}

} // namespace tidalo
