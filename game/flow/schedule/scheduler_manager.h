/*
 * Owns the schedulers, keyed by eScheduler, and advances them from one coroutine that Initialize
 * starts. A pass reads the frame time once, hands it to the schedulers in key order, and then runs
 * the changes that were queued meanwhile. m_isUpdating is the switch between the two paths: while
 * it is set, creation and removal go to the queue, otherwise they act on the map at once. Calls
 * aimed at one scheduler look it up by type first and have no effect when that type is absent,
 * except creation, which adds it.
 */
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "core/singleton.h"
#include "core/time/time_manager.h"
#include "game/flow/schedule/scheduler.h"

namespace tidalo {

// Keeps one Scheduler per type and ticks them all once per frame. Creations and removals asked for
// during a pass (from a work's callback) wait until the pass is over, in the order they were asked,
// so the maps are never changed while they are walked.
template <class T> class SchedulerManager : public varnik::MonoSingleton<T> {
public:
    using Schedulers = std::map<eScheduler, std::unique_ptr<Scheduler>>;

    // Nothing is ticked until this has run. The guard makes a repeated call harmless: a second
    // coroutine would tick the schedulers twice per frame and make their time run at double rate.
    void Initialize() {
        if (m_coUpdate.isRunning()) return;
        m_coUpdate = this->startRoutine(coUpdate());
    }

    // A scheduler comes into being with its first work. For a new type asked for during a pass,
    // GetScheduler still returns null until the queue has run.
    void CreateScheduler(eScheduler type, int workKey, DateTime start, TimeSpan interval,
                         ScheduleWork::OnReach onReachTime, bool loop = false) {
        if (m_isUpdating) {
            // The closure holds its own copies because it runs after this call has returned. The
            // start time is kept as given, so the wait in the queue does not shift it.
            m_createCallback.push_back([this, type, workKey, start, interval, cb = std::move(onReachTime),
                                        loop] { create(type, workKey, start, interval, cb, loop); });
            return;
        }
        create(type, workKey, start, interval, std::move(onReachTime), loop);
    }

    // The manager keeps ownership. The pointer dangles once the type is erased, so look it up
    // again rather than hold it across frames.
    Scheduler* GetScheduler(eScheduler type) const {
        auto it = m_scheduler.find(type);
        return it == m_scheduler.end() ? nullptr : it->second.get();
    }
    ScheduleWork* GetScheduleWork(eScheduler type, int workKey) const {
        Scheduler* s = GetScheduler(type);
        return s ? s->GetScheduleWork(workKey) : nullptr;
    }
    int GetSchedulerCount() const { return static_cast<int>(m_scheduler.size()); }
    int GetScheduleWorkCount(eScheduler type) const {
        Scheduler* s = GetScheduler(type);
        return s ? s->GetScheduleWorkCount() : 0;
    }
    int getAllScheduleWorkCount() const {
        int count = 0;
        for (auto& [type, s] : m_scheduler)
            count += s->GetScheduleWorkCount();
        return count;
    }
    const Schedulers& GetSchedulerEnumerator() const { return m_scheduler; }

    void EndScheduleWork(eScheduler type, int workKey) {
        if (Scheduler* s = GetScheduler(type)) s->EndScheduleWork(workKey);
    }
    void RemoveScheduler(eScheduler type) {
        auto it = m_scheduler.find(type);
        if (it == m_scheduler.end()) return;
        // Its works stop at once (a scheduler being walked defers their removal itself).
        it->second->Dispose();
        if (m_isUpdating) {
            // Queued by type and not by iterator: if the same type is removed twice in a pass, the
            // second erase finds nothing and returns. Until then the disposed scheduler stays in
            // the map, because erasing the one being ticked would break the loop in updatePass and
            // destroy an object whose tick is still on the stack.
            m_createCallback.push_back([this, type] { erase(type); });
            return;
        }
        m_scheduler.erase(it);
    }
    void RemoveScheduleWork(eScheduler type, int workKey) {
        if (Scheduler* s = GetScheduler(type)) s->RemoveScheduleWork(workKey);
    }

    void SetSpeed(eScheduler type, float speed) {
        if (Scheduler* s = GetScheduler(type))
            for (auto& [key, work] : s->GetScheduleEnumerator())
                work->setSpeed(speed);
    }
    void SetSpeed(eScheduler type, int workKey, float speed) {
        if (ScheduleWork* work = GetScheduleWork(type, workKey)) work->setSpeed(speed);
    }
    void SetPause(bool pause, eScheduler type) {
        if (Scheduler* s = GetScheduler(type))
            for (auto& [key, work] : s->GetScheduleEnumerator())
                if (!work->IsEnd()) work->setPause(pause);
    }
    void SetPauseAll(bool pause) {
        for (auto& [type, s] : m_scheduler)
            SetPause(pause, type);
    }

    // Work sync: reports the intervals that passed.
    void SyncAllSchedulerWorks() {
        for (auto& [type, s] : m_scheduler)
            s->SyncScheduleWorks();
    }
    void SyncSchedulerWorks(eScheduler type) {
        if (Scheduler* s = GetScheduler(type)) s->SyncScheduleWorks();
    }
    void SyncSchedulerWorks(eScheduler type, DateTime syncTime) {
        if (Scheduler* s = GetScheduler(type)) s->SyncScheduleWorks(syncTime);
    }
    void SyncScheduleWork(eScheduler type, int workKey) {
        if (Scheduler* s = GetScheduler(type)) s->SyncScheduleWork(workKey);
    }
    void SyncScheduleWork(eScheduler type, int workKey, DateTime syncTime) {
        if (Scheduler* s = GetScheduler(type)) s->SyncScheduleWork(workKey, syncTime);
    }

    // Time sync: re-bases the accumulated time on the unbiased clock.
    void SyncAllSchedulerTimes() {
        for (auto& [type, s] : m_scheduler)
            s->SyncScheduleTimes();
    }
    void SyncSchedulerTimes(eScheduler type) {
        if (Scheduler* s = GetScheduler(type)) s->SyncScheduleTimes();
    }
    void SyncSchedulerTimes(eScheduler type, DateTime syncTime) {
        if (Scheduler* s = GetScheduler(type)) s->SyncScheduleTimes(syncTime);
    }
    void SyncScheduleTime(eScheduler type, int workKey) {
        if (Scheduler* s = GetScheduler(type)) s->SyncScheduleTime(workKey);
    }
    void SyncScheduleTime(eScheduler type, int workKey, DateTime syncTime) {
        if (Scheduler* s = GetScheduler(type)) s->SyncScheduleTime(workKey, syncTime);
    }

    bool isUpdating() const { return m_isUpdating; }

    // Empties the map; the per-frame pass goes on over nothing.
    void Dispose() { Dispose(true); }
    virtual void Dispose(bool disposing) {
        if (!disposing) return;
        for (auto& [type, s] : m_scheduler)
            s->Dispose();
        // Drops the requests queued so far, so a creation asked for before the disposal does not
        // bring a scheduler back. One asked for later in the same pass is queued behind the clear
        // and survives it.
        m_createCallback.clear();
        if (m_isUpdating) {
            // From a work's callback: the map empties once the pass is over.
            m_createCallback.push_back([this] { m_scheduler.clear(); });
            return;
        }
        m_scheduler.clear();
    }

protected:
    void create(eScheduler type, int workKey, DateTime start, TimeSpan interval,
                ScheduleWork::OnReach onReachTime, bool loop) {
        // operator[] adds a null slot for a new type, which the next line fills. A known type
        // keeps its scheduler and just gains the work.
        auto& slot = m_scheduler[type];
        if (!slot) slot = std::make_unique<Scheduler>();
        slot->CreateScheduleWork(workKey, start, interval, std::move(onReachTime), loop);
    }

    void erase(eScheduler type) {
        auto it = m_scheduler.find(type);
        if (it != m_scheduler.end()) m_scheduler.erase(it);
    }

    void updatePass() {
        const double frameTime = varnik::clampedUnscaledDeltaTime();
        m_isUpdating = true;
        for (auto& [type, s] : m_scheduler)
            s->tick(frameTime);
        // Cleared before the queue runs, so a creation or removal requested from there acts on the
        // map directly; no loop is walking it by then.
        m_isUpdating = false;
        if (m_createCallback.empty()) return;
        // Moved out first: a deferred creation may not add to the list it is run from.
        std::vector<std::function<void()>> pending;
        pending.swap(m_createCallback);
        for (auto& create : pending)
            create();
    }

    engine::Routine coUpdate() {
        while (true) {
            // Waiting comes before the pass, so the first tick falls on a frame after the start
            // and not inside the first step of the coroutine.
            co_await engine::nextFrame();
            updatePass();
        }
    }

    bool m_isUpdating = false;
    // Holds removals and the deferred clear as well as creations, in one list so that their
    // relative order is kept.
    std::vector<std::function<void()>> m_createCallback;
    Schedulers m_scheduler;
    engine::RoutineHandle m_coUpdate;
};

} // namespace tidalo
