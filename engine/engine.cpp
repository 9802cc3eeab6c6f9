/*
 * Runs the player loop: each step advances time, catches up on fixed steps, then runs frame hooks,
 * routines, after-frame hooks and rendering, and ends with deferred work. Behaviours are reached
 * through per-hook lists ordered by key, and routines through a table of coroutine slots that are
 * resumed when their wait is over. Scene loads, stopped routines and retired objects are only
 * noted while the frame runs; endOfFrameWork carries them out, so code still running keeps valid
 * frames and objects. The current engine and the fixed-step counter are globals shared with the
 * routine code.
 */
#include "engine/engine.h"

#include <algorithm>
#include <exception>

#include "engine/guarded.h"
#include "engine/log.h"

namespace engine {

namespace {
// Set by the constructor and again by each step, so with several engines the one last made or
// stepped is current.
Engine* g_current = nullptr;
int64_t g_fixedStepCount = 0;

} // namespace

// ---------------------------------------------------------------- routines (promise side)

namespace detail {
// Notes when a wait began, in fixed steps or in frames according to its kind. runRoutines compares
// it with the same counter, so `wait` must be set before this call.
void stampFrame(RoutinePromise& p) {
    p.stamp = p.wait == WaitKind::FixedStep ? g_fixedStepCount : Engine::current().time().frameCount();
}

void SimpleAwaiter::await_suspend(RoutineCoro h) const noexcept {
    auto& p = h.promise();
    p.wait = kind;
    Time& t = Engine::current().time();
    // Deadlines are fixed at the moment of suspension: waiting 0.5 s at scaled time 2.0 is due at
    // 2.5.
    if (kind == WaitKind::ScaledSeconds) p.until = t.time() + seconds;
    if (kind == WaitKind::RealSeconds) p.until = t.unscaledTime() + seconds;
    stampFrame(p);
}
} // namespace detail

// Ends a routine and hands control straight to the routine awaiting it, unless that one was
// stopped. The finished frame itself stays in its slot until endOfFrameWork destroys it.
std::coroutine_handle<> RoutinePromise::FinalAwaiter::await_suspend(RoutineCoro self) noexcept {
    auto& p = self.promise();
    p.finished = true;
    p.state->done = true;
    if (p.continuation && p.continuationState && !p.continuationState->stopped) {
        RoutineCoro parent = std::exchange(p.continuation, {});
        parent.promise().awaited.reset();
        return parent;
    }
    // Nobody to continue: control returns to whoever resumed this routine.
    return std::noop_coroutine();
}

// Rethrows to read the message. Once this returns, the language takes the coroutine to its final
// suspend point, so a failure ends this routine without reaching the engine loop.
void RoutinePromise::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::error(std::string("Exception in routine: ") + e.what());
    } catch (...) {
        Log::error("Unknown exception in routine");
    }
}

// Starts the awaited routine under the parent's owner. Returning false lets the parent go on at
// once, which happens when the owner is gone or the child finished without waiting.
bool Routine::await_suspend(RoutineCoro parent) {
    RoutineCoro child = release();
    auto& pp = parent.promise();
    Behaviour* owner = pp.owner.get();
    if (!owner) {
        child.destroy();
        return false;
    }
    auto& cp = child.promise();
    auto childState = cp.state;
    Engine::current().startRoutine(*owner, Routine{child});
    if (childState->done) return false;
    cp.continuation = parent;
    cp.continuationState = pp.state;
    // No phase of runRoutines resumes this kind of wait; the child's FinalAwaiter does, through
    // the continuation set above.
    pp.wait = WaitKind::Routine;
    pp.awaited = childState;
    return true;
}

// ---------------------------------------------------------------- engine

Engine::Engine()
    : m_active(std::make_unique<SceneGraph>("")),
      m_persistent(std::make_unique<SceneGraph>("DontDestroyOnLoad")) {
    g_current = this;
    m_persistent->markPersistent();
    g_fixedStepCount = 0;
    m_routines.reserve(256);
}

Engine::~Engine() {
    // Services and objects torn down below may ask for Engine::current(), so it has to be this
    // engine.
    g_current = this;
    // Popping from the back destroys the newest service first, so a service may still use older
    // ones as it goes.
    while (!m_services.empty())
        m_services.pop_back();
    m_active->clear();
    m_persistent->clear();
    // A slot holds a bare coroutine handle, so each frame has to be destroyed by hand.
    for (auto& slot : m_routines)
        slot.coro.destroy();
    m_routines.clear();
    m_graveyard.clear();
    m_componentGraveyard.clear();
    g_current = nullptr;
}

Engine& Engine::current() {
    if (!g_current) {
        Log::error("No engine exists");
        std::terminate();
    }
    return *g_current;
}

bool Engine::exists() {
    return g_current != nullptr;
}

void Engine::setBackend(std::unique_ptr<Backend> backend) {
    m_backend = std::move(backend);
}

// Runs the routine up to its first wait before returning, so the handle may already be done. A
// refused routine is destroyed and gives an empty handle.
RoutineHandle Engine::startRoutine(Behaviour& owner, Routine routine) {
    RoutineCoro coro = routine.release();
    if (!coro) return {};
    if (!owner.isAlive() || !owner.gameObject().activeInHierarchy()) {
        Log::warning("A routine cannot start on an inactive object: " + owner.gameObject().name());
        coro.destroy();
        return {};
    }
    auto& p = coro.promise();
    p.owner = Ref<Behaviour>(&owner);
    RoutineHandle handle(p.state);
    // The slot is stored before the first resume, because the body may stop itself or start
    // others. Those can reallocate the vector, hence the local `coro`.
    m_routines.push_back({coro, Ref<Behaviour>(&owner), &owner});
    coro.resume();
    return handle;
}

// Only marks the shared state. The frame may be the one running now, so destroying it is left to
// endOfFrameWork.
void Engine::stopRoutine(const RoutineHandle& handle) {
    if (!handle || handle.state()->done) return;
    for (auto& slot : m_routines) {
        if (slot.coro.promise().state == handle.state()) {
            auto& s = *slot.coro.promise().state;
            s.done = s.stopped = true;
            return;
        }
    }
}

void Engine::stopRoutines(const Behaviour& owner) {
    for (auto& slot : m_routines) {
        // Compared by address only, so the key is never dereferenced.
        if (slot.ownerKey != &owner) continue;
        auto& s = *slot.coro.promise().state;
        s.done = s.stopped = true;
    }
}

size_t Engine::runningRoutineCount() const {
    return static_cast<size_t>(std::count_if(m_routines.begin(), m_routines.end(), [](const RoutineSlot& s) {
        return !s.coro.promise().state->done;
    }));
}

// Resumes the routines whose wait ends in this phase. The count is taken once: routines started
// during the pass have already run their first part and wait for a later one. Slots are read by
// index because a resume may grow the vector.
void Engine::runRoutines(WaitKind phase) {
    const int64_t frame = m_time.frameCount();
    const size_t count = m_routines.size();
    for (size_t i = 0; i < count; ++i) {
        RoutineCoro coro = m_routines[i].coro;
        auto& p = coro.promise();
        if (p.finished || p.state->stopped) continue;
        bool ready = false;
        if (phase == WaitKind::FixedStep) {
            // A wait begun in fixedUpdate at count 7 is resumed after that same step, when the
            // count is 8; one begun during this pass is stamped 8 and needs another step.
            ready = p.wait == WaitKind::FixedStep && g_fixedStepCount > p.stamp;
        } else if (phase == WaitKind::EndOfFrame) {
            ready = p.wait == WaitKind::EndOfFrame;
        } else if (p.stamp < frame) {
            // Reached only for waits begun in an earlier frame, so even a wait of zero seconds
            // begun in frame 10 lasts until frame 11.
            switch (p.wait) {
            case WaitKind::NextFrame:
                ready = true;
                break;
            case WaitKind::ScaledSeconds:
                // The tolerance absorbs rounding: ten steps of 0.1 sum to just under 1.0 and still
                // meet a deadline of 1.0.
                ready = m_time.time() + 1e-9 >= p.until;
                break;
            case WaitKind::RealSeconds:
                ready = m_time.unscaledTime() + 1e-9 >= p.until;
                break;
            case WaitKind::Predicate:
                ready = p.predicate(p.predicateContext);
                break;
            default:
                break;
            }
        }
        if (ready) coro.resume();
    }
}

void Engine::advanceAsyncLoad() {
    if (m_assetRelease) {
        m_assetRelease->progress = 1;
        m_assetRelease->isDone = true;
        m_assetRelease.reset();
    }
    if (m_asyncLoad) {
        // Progress goes 0, 0.45, 0.9, so the switch comes at the second frame end after the
        // request; 1 is reported only once the new scene is built.
        m_asyncLoad->progress = std::min(0.9f, m_asyncLoad->progress + 0.45f);
        if (m_asyncLoad->progress >= 0.9f) {
            // Taken out of the member first, so that later frames do not advance this load again.
            auto op = std::move(m_asyncLoad);
            switchScene(m_asyncScene);
            op->progress = 1;
            op->isDone = true;
        }
    }
}

void Engine::loadScene(const std::string& name) {
    if (!m_registry.contains(name)) {
        Log::error("Scene '" + name + "' is not registered");
        return;
    }
    // A later call in the same frame replaces the name; an unknown one leaves an earlier request
    // standing.
    m_pendingScene = name;
}

std::shared_ptr<AsyncOperation> Engine::loadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    if (!m_registry.contains(name)) {
        Log::error("Scene '" + name + "' is not registered");
        // Already done, so code waiting on the operation does not wait forever.
        op->isDone = true;
        return op;
    }
    m_asyncLoad = op;
    m_asyncScene = name;
    return op;
}

// The hooks run right here; only the completion is delayed to the end of the frame. Calls made
// before then share one operation.
std::shared_ptr<AsyncOperation> Engine::unloadUnusedAssets() {
    for (auto& hook : m_releaseHooks)
        guarded("asset release", hook);
    if (!m_assetRelease) m_assetRelease = std::make_shared<AsyncOperation>();
    return m_assetRelease;
}

// Order matters: the old objects are cleared, then the new graph becomes active so the builder's
// objects land in it, and listeners hear of the scene after it is built. The persistent scene is
// left alone.
void Engine::switchScene(const std::string& name) {
    const SceneBuilder* builder = m_registry.find(name);
    if (!builder) return;
    m_active->clear();
    retire(std::unique_ptr<GameObject>{});
    m_active = std::make_unique<SceneGraph>(name);
    guarded("scene builder", *builder);
    for (auto& listener : m_sceneListeners)
        listener(name);
}

// The first match wins, with persistent objects searched before the active scene. Inactive objects
// are passed over.
GameObject* Engine::findWithTag(std::string_view tag) const {
    GameObject* found = nullptr;
    forEachObject(
        [&](GameObject& o) {
            if (o.compareTag(tag)) found = &o;
            return found != nullptr;
        },
        false);
    return found;
}

// Appends to `out` without clearing it; returning false keeps the walk going to the end.
void Engine::findAllWithTag(std::string_view tag, std::vector<GameObject*>& out) const {
    forEachObject(
        [&](GameObject& o) {
            if (o.compareTag(tag)) out.push_back(&o);
            return false;
        },
        false);
}

GameObject* Engine::find(std::string_view name) const {
    GameObject* found = nullptr;
    forEachObject(
        [&](GameObject& o) {
            if (o.name() == name) found = &o;
            return found != nullptr;
        },
        false);
    return found;
}

// Keeps a removed object allocated until the end of the frame, so raw pointers held by code still
// running stay valid.
void Engine::retire(std::unique_ptr<GameObject> object) {
    if (object) m_graveyard.push_back(std::move(object));
}

void Engine::retire(std::unique_ptr<Component> component) {
    if (component) m_componentGraveyard.push_back(std::move(component));
}

void Engine::objectCreated(GameObject&) {}

void Engine::list(Behaviour& b) {
    const uint64_t key = b.gameObject().listKey(b);
    // The key is remembered because unlist must remove the entries under the key they were added
    // with.
    b.m_listKey = key;
    for (int bit : {kHookFixedStep, kHookFrame, kHookAfterFrame}) {
        if (!(hooksToRun(b) & bit) && b.m_started) continue;
        hookList(bit).add(key, b);
        b.m_listed |= static_cast<uint8_t>(bit);
    }
}

void Engine::unlist(Behaviour& b) {
    for (int bit : {kHookFixedStep, kHookFrame, kHookAfterFrame})
        if (b.m_listed & bit) hookList(bit).remove(b.m_listKey);
    b.m_listed = 0;
}

// Visits the hook's list in order. Objects that join a scene during the pass wait for the next one
// (the survive-scene-switch set is bounded when the pass begins, the active scene when its turn
// comes); entries added or removed ahead of the pass's place are seen, as a walk of the scene
// would see them.
template <class Hook> void Engine::dispatch(int hookBit, Hook hook) {
    HookList& list = hookList(hookBit);
    list.beginPass();
    // The top bit splits the key range: persistent entries lie below it, active-scene entries at
    // or above it.
    constexpr uint64_t kActiveRank = uint64_t{1} << 63;
    // Join order sits above the low 24 bits. With 5 as the next order, keys of objects that joined
    // as 4 fall below the limit, and those joining as 5 wait.
    auto bound = [](uint64_t rank) { return rank | (SceneGraph::nextJoinOrder() << 24); };
    uint64_t limit = bound(0);
    bool inActive = false;
    uint64_t shifts = list.shifts();
    uint64_t lastKey = 0;
    bool visited = false;
    size_t i = 0;
    for (;;) {
        // Entries have moved, so the index is stale; the place is found again from the last key
        // visited.
        if (list.shifts() != shifts) {
            shifts = list.shifts();
            i = visited ? list.after(lastKey) : 0;
        }
        if (i >= list.size()) break;
        const HookList::Entry entry = list.at(i);
        if (!inActive && entry.key >= kActiveRank) {
            inActive = true;
            limit = bound(kActiveRank);
        }
        // In the persistent part the limit means a jump to the active scene. Setting lastKey just
        // below its first key makes a later search resume there as well.
        if (entry.key >= limit) {
            if (inActive) break;
            i = list.from(kActiveRank);
            lastKey = kActiveRank - 1;
            visited = true;
            continue;
        }
        ++i;
        lastKey = entry.key;
        visited = true;
        Behaviour* b = entry.behaviour;
        // A hook run earlier in this pass may have destroyed or disabled this behaviour.
        if (!b || !b->isAlive() || !b->m_enabled) continue;
        GameObject& o = b->gameObject();
        if (!o.activeInHierarchy()) continue;
        if (!b->m_started) {
            // Set before the call, so start() is not run again if it throws or the behaviour is
            // listed anew meanwhile.
            b->m_started = true;
            guarded("start", [&] { b->start(); });
            if (!b->isAlive() || !b->m_enabled || !o.activeInHierarchy()) continue;
        }
        if (!(hooksToRun(*b) & hookBit)) {
            // Started and without this hook: it leaves the list for good.
            list.remove(entry.key);
            b->m_listed &= static_cast<uint8_t>(~hookBit);
            continue;
        }
        hook(*b);
    }
    list.endPass();
}

void Engine::step(double realDt) {
    g_current = this;
    if (realDt < 0) realDt = 0;
    m_input.beginFrame();

    m_time.m_frameCount++;
    m_time.m_unscaledDeltaTime = realDt;
    m_time.m_unscaledTime += realDt;
    // Capped first, then scaled: a 0.5 s frame with a cap of 0.1 and scale 2 advances scaled time
    // by 0.2, while unscaled time gains the full 0.5.
    m_time.m_deltaTime = std::min(realDt, m_time.maximumDeltaTime) * m_time.m_timeScale;
    m_time.m_time += m_time.m_deltaTime;

    // Fixed steps catch up on scaled time.
    m_fixedAccumulator += m_time.m_deltaTime;
    const double fixedDt = m_time.m_fixedDeltaTime;
    // With steps of 0.02, a delta of 0.05 runs two steps and carries 0.01 into the next frame.
    while (m_fixedAccumulator + 1e-9 >= fixedDt) {
        m_fixedAccumulator -= fixedDt;
        m_time.m_inFixedStep = true;
        m_time.m_fixedTime += fixedDt;
        dispatch(kHookFixedStep, [](Behaviour& b) { guarded("fixedUpdate", [&] { b.fixedUpdate(); }); });
        // By index: a service made inside a hook adds its own hook to the (stable) deque.
        for (size_t h = 0; h < m_fixedHooks.size(); ++h)
            guarded("fixed-step hook", [&] { m_fixedHooks[h](fixedDt); });
        // Counted before the routines run, so waits begun during this step are seen as over.
        ++g_fixedStepCount;
        m_time.m_inFixedStep = false;
        runRoutines(WaitKind::FixedStep);
    }

    dispatch(kHookFrame, [](Behaviour& b) { guarded("update", [&] { b.update(); }); });
    runRoutines(WaitKind::NextFrame);
    for (size_t h = 0; h < m_frameHooks.size(); ++h)
        guarded("frame hook", m_frameHooks[h]);
    // Comes after routines and frame hooks, so lateUpdate sees what they moved, and rendering sees
    // the result of all three.
    dispatch(kHookAfterFrame, [](Behaviour& b) { guarded("lateUpdate", [&] { b.lateUpdate(); }); });
    if (m_backend) m_backend->render(*this);
    runRoutines(WaitKind::EndOfFrame);
    endOfFrameWork();
}

void Engine::endOfFrameWork() {
    advanceAsyncLoad();
    if (!m_tasks.empty()) {
        const int64_t frame = m_time.frameCount();
        m_runningTasks.clear();
        // Swapped out so that tasks posted by a running task go to the other vector and not into
        // the one being walked.
        std::swap(m_runningTasks, m_tasks);
        for (auto& [postedAt, task] : m_runningTasks) {
            // A task posted in frame 10 is put back at the end of that frame and runs at the end
            // of frame 11.
            if (postedAt < frame)
                guarded("posted task", task);
            else
                m_tasks.emplace_back(postedAt, std::move(task));
        }
    }
    if (!m_pendingScene.empty()) {
        // Moved out and cleared before the switch, so a load requested by the scene builder stays
        // pending for the next frame.
        std::string name = std::move(m_pendingScene);
        m_pendingScene.clear();
        switchScene(name);
    }
    // Finished and stopped routines go first: their frames may refer to objects retired below.
    auto dead = std::remove_if(m_routines.begin(), m_routines.end(), [](RoutineSlot& s) {
        auto& p = s.coro.promise();
        if (!p.finished && !p.state->stopped) return false;
        if (p.continuationState && p.state->stopped && !p.finished) p.continuation = {};
        s.coro.destroy();
        return true;
    });
    m_routines.erase(dead, m_routines.end());
    // Emptied after tasks and scene switch, so what they retired goes in this frame too.
    m_graveyard.clear();
    m_componentGraveyard.clear();
    m_active->compact();
    m_persistent->compact();
}

void Engine::quit() {
    if (m_quitDone) return;
    // Set before the handlers run, so a handler that calls quit() returns at once.
    m_quitDone = true;
    std::vector<Behaviour*> all;
    // Collected first, inactive objects included, because handlers may create or destroy objects;
    // hence the isAlive check on each.
    findObjectsOfType<Behaviour>(all, true);
    for (Behaviour* b : all)
        if (b->isAlive()) guarded("onApplicationQuit", [&] { b->onApplicationQuit(); });
}

// Repeating the current state does nothing. Unlike quit(), only behaviours of active objects are
// told.
void Engine::setApplicationPaused(bool paused) {
    if (m_paused == paused) return;
    m_paused = paused;
    std::vector<Behaviour*> all;
    findObjectsOfType<Behaviour>(all, false);
    for (Behaviour* b : all)
        if (b->isAlive()) guarded("onApplicationPause", [&] { b->onApplicationPause(paused); });
}

} // namespace engine
