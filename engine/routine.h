#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <utility>

#include "engine/handle.h"

namespace engine {

class Behaviour;

// What a suspended routine waits for.
enum class WaitKind {
    Start,
    NextFrame,
    ScaledSeconds,
    RealSeconds,
    EndOfFrame,
    FixedStep,
    Predicate,
    Routine
};

struct RoutinePromise;
using RoutineCoro = std::coroutine_handle<RoutinePromise>;

// Shared state of a running routine, kept alive by its handles; `done` is also set when the
// routine is stopped.
struct RoutineState {
    bool done = false;
    bool stopped = false;
};

namespace detail {
// Routine frames and states come and go all through play. Their memory is kept, by size, for the
// next routine of that size, so a warmed game starts routines without asking the heap.
void* takeRoutineBlock(std::size_t size);
void giveRoutineBlock(void* block, std::size_t size) noexcept;
} // namespace detail

// Keeps `count` blocks ready in every size up to `largest` bytes, so the first routines of a
// session (as many at once as that) take memory made at load instead of asking the heap mid-play.
void reserveRoutineBlocks(std::size_t largest, int count);

namespace detail {

template <class T> struct RoutineAllocator {
    using value_type = T;
    RoutineAllocator() = default;
    template <class U> RoutineAllocator(const RoutineAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(takeRoutineBlock(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { giveRoutineBlock(p, n * sizeof(T)); }
    template <class U> bool operator==(const RoutineAllocator<U>&) const noexcept { return true; }
};
} // namespace detail

struct RoutinePromise {
    static void* operator new(std::size_t size) { return detail::takeRoutineBlock(size); }
    static void operator delete(void* block, std::size_t size) noexcept {
        detail::giveRoutineBlock(block, size);
    }

    WaitKind wait = WaitKind::Start;
    double until = 0;
    bool (*predicate)(void*) = nullptr;
    void* predicateContext = nullptr;
    std::shared_ptr<RoutineState> state =
        std::allocate_shared<RoutineState>(detail::RoutineAllocator<RoutineState>{});
    std::shared_ptr<RoutineState> awaited; // the routine this one waits for
    RoutineCoro continuation;              // the routine waiting for this one
    std::shared_ptr<RoutineState> continuationState;
    Ref<Behaviour> owner;
    int64_t stamp = 0; // frame or fixed-step count when it suspended
    bool finished = false;

    class Routine get_return_object();
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(RoutineCoro self) noexcept;
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
};

// A handle to a started routine; reads as finished once it completes or is stopped.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<RoutineState> state) : m_state(std::move(state)) {}
    bool isRunning() const { return m_state && !m_state->done; }
    explicit operator bool() const { return m_state != nullptr; }
    const std::shared_ptr<RoutineState>& state() const { return m_state; }

private:
    std::shared_ptr<RoutineState> m_state;
};

// The return type of every routine ("co…" functions). A routine does nothing until started on a
// behaviour (Engine::startRoutine or Behaviour helpers); `co_await` on another Routine starts it
// as a child and resumes when it completes.
class [[nodiscard]] Routine {
public:
    using promise_type = RoutinePromise;
    Routine() = default;
    explicit Routine(RoutineCoro coro) : m_coro(coro) {}
    Routine(Routine&& o) noexcept : m_coro(std::exchange(o.m_coro, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (m_coro) m_coro.destroy();
            m_coro = std::exchange(o.m_coro, {});
        }
        return *this;
    }
    ~Routine() {
        if (m_coro) m_coro.destroy();
    }
    RoutineCoro release() { return std::exchange(m_coro, {}); }
    explicit operator bool() const { return static_cast<bool>(m_coro); }

    // Awaiting a routine from inside another one.
    bool await_ready() const noexcept { return !m_coro; }
    bool await_suspend(RoutineCoro parent);
    void await_resume() const noexcept {}

private:
    RoutineCoro m_coro;
};

inline Routine RoutinePromise::get_return_object() {
    return Routine{RoutineCoro::from_promise(*this)};
}

namespace detail {
void stampFrame(RoutinePromise& p);
struct SimpleAwaiter {
    WaitKind kind;
    double seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(RoutineCoro h) const noexcept;
    void await_resume() const noexcept {}
};
} // namespace detail

// Resumes in the next frame, after the frame hooks.
inline detail::SimpleAwaiter nextFrame() {
    return {WaitKind::NextFrame};
}
// Resumes after `seconds` of scaled game time (stands still while the time scale is 0).
inline detail::SimpleAwaiter waitSeconds(double seconds) {
    return {WaitKind::ScaledSeconds, seconds};
}
// Resumes after `seconds` of real time, whatever the time scale.
inline detail::SimpleAwaiter waitRealSeconds(double seconds) {
    return {WaitKind::RealSeconds, seconds};
}
// Resumes at the end of this frame, after rendering.
inline detail::SimpleAwaiter endOfFrame() {
    return {WaitKind::EndOfFrame};
}
// Resumes after the next fixed (physics) step.
inline detail::SimpleAwaiter nextFixedStep() {
    return {WaitKind::FixedStep};
}

// Resumes in the first frame in which `pred()` is true (checked once per frame after the frame
// hooks). The predicate lives in the routine's frame while it waits, so nothing is allocated.
template <class Pred> struct WaitUntil {
    static void stampFrame(RoutinePromise& p) { detail::stampFrame(p); }
    Pred pred;
    bool await_ready() { return pred(); }
    void await_suspend(RoutineCoro h) noexcept {
        auto& p = h.promise();
        p.wait = WaitKind::Predicate;
        p.predicate = [](void* ctx) { return (*static_cast<Pred*>(ctx))(); };
        p.predicateContext = &pred;
        stampFrame(p);
    }
    void await_resume() const noexcept {}
};
template <class Pred> WaitUntil<Pred> waitUntil(Pred pred) {
    return {std::move(pred)};
}
template <class Pred> auto waitWhile(Pred pred) {
    return waitUntil([p = std::move(pred)]() mutable { return !p(); });
}

} // namespace engine
