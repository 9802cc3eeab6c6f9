/*
 * Steps values, positions and alphas over time: a routine adds frame time, reports through its
 * callback, then waits a frame. Compound routines await the simple ones, so a leg must finish
 * before the next begins, and they hand each leg its own copy of the callback. The rest are
 * delays, a countdown against the system clock, a camera shake, and a start/stop pair that keeps
 * at most one running routine per handle. The duration loops test the elapsed time before
 * stepping, so a zero duration skips straight past them.
 */
#include "core/motion/coroutine_helper.h"

#include <algorithm>
#include <chrono>

#include "core/data/random.h"
#include "engine/camera/camera.h"
#include "engine/engine.h"

namespace varnik {

namespace {
double frameTime(bool scaled = true) {
    const engine::Time& t = engine::Engine::current().time();
    return scaled ? t.deltaTime() : t.unscaledDeltaTime();
}
} // namespace

engine::RoutineHandle CoroutineHelper::pingPongValue(engine::Behaviour& owner, double curValue,
                                                     double maxValue, double v, bool isLoop,
                                                     ValueCallback callback, Callback endPingPongCallback) {
    return owner.startRoutine(coPingPongValue(owner, curValue, maxValue, v, isLoop, std::move(callback),
                                              std::move(endPingPongCallback)));
}

engine::Routine CoroutineHelper::coPingPongValue(engine::Behaviour& owner, double curValue, double maxValue,
                                                 double v, bool isLoop, ValueCallback callback,
                                                 Callback endPingPongCallback) {
    do {
        // The callback is copied, not moved, because the second leg and later loops need it again.
        // Each leg sends its own isEnd = true, so a full cycle reports it twice;
        // endPingPongCallback is what marks the whole cycle.
        co_await coValueUp(curValue, maxValue, v, callback);
        co_await coValueDown(maxValue, curValue, v, callback);
        if (endPingPongCallback) endPingPongCallback();
    } while (isLoop);
}

engine::Routine CoroutineHelper::coValueUp(double curValue, double destValue, double v,
                                           ValueCallback callback) {
    for (;;) {
        // A start already at or above the target ends here at once, with destValue as the only
        // report. The negated test also ends the routine when either value is NaN.
        if (!(curValue < destValue)) {
            if (callback) callback(destValue, true);
            co_return;
        }
        const double step = v * frameTime();
        // The clamp prevents overshoot. From 0 to 10 with v = 4 and one-second frames the reports
        // are 4, 8 and 10 with isEnd false, then (10, true) on the following frame.
        curValue = curValue + step > destValue ? destValue : curValue + step;
        if (callback) callback(curValue, false);
        co_await engine::nextFrame();
    }
}

engine::Routine CoroutineHelper::coValueDown(double curValue, double destValue, double v,
                                             ValueCallback callback) {
    for (;;) {
        if (!(curValue > destValue)) {
            if (callback) callback(destValue, true);
            co_return;
        }
        const double step = v * frameTime();
        // Mirror of the upward step: v stays positive and is subtracted, and the clamp works from
        // below.
        curValue = curValue - step < destValue ? destValue : curValue - step;
        if (callback) callback(curValue, false);
        co_await engine::nextFrame();
    }
}

engine::Routine CoroutineHelper::coValueChange(engine::Behaviour& owner, double curValue, double destValue,
                                               double v, ValueCallback callback) {
    // Equal values take the downward branch, which reports (destValue, true) without waiting a
    // frame.
    if (curValue < destValue)
        co_await coValueUp(curValue, destValue, v, std::move(callback));
    else
        co_await coValueDown(curValue, destValue, v, std::move(callback));
}

engine::Routine CoroutineHelper::coFadeInAlpha(float fadeInTime, AlphaCallback callback) {
    float elapsed = 0;
    while (elapsed < fadeInTime) {
        elapsed += static_cast<float>(frameTime());
        // Time is added before the report, so the first alpha is already below 1. A 2-second fade
        // with half-second frames gives 0.75, 0.5, 0.25 and 0, then the end report. The max keeps
        // a long last frame from going negative.
        if (callback) callback(std::max(1.0f - elapsed / fadeInTime, 0.0f), false);
        co_await engine::nextFrame();
    }
    if (callback) callback(0, true);
}

engine::Routine CoroutineHelper::coFadeOutAlpha(float fadeOutTime, AlphaCallback callback) {
    float elapsed = 0;
    while (elapsed < fadeOutTime) {
        elapsed += static_cast<float>(frameTime());
        // The min caps the overshoot of the last frame, so alpha never exceeds 1.
        if (callback) callback(std::min(elapsed / fadeOutTime, 1.0f), false);
        co_await engine::nextFrame();
    }
    if (callback) callback(1, true);
}

engine::RoutineHandle CoroutineHelper::pingPongAlpha(engine::Behaviour& owner, float pingPongTime,
                                                     AlphaCallback callback) {
    return owner.startRoutine(coPingPongAlpha(owner, pingPongTime, std::move(callback)));
}

engine::Routine CoroutineHelper::coPingPongAlpha(engine::Behaviour& owner, float pingPongTime,
                                                 AlphaCallback callback) {
    // There is no exit from this loop; the routine runs until it is stopped from outside. isEnd =
    // true here marks the end of one fade, not of the ping-pong.
    for (;;) {
        co_await coFadeInAlpha(pingPongTime, callback);
        co_await coFadeOutAlpha(pingPongTime, callback);
    }
}

engine::Routine CoroutineHelper::coWaitUnscaleDeltaTimeWait(float waitTime) {
    double elapsed = 0;
    while (elapsed < waitTime) {
        // Unscaled frame time keeps the wait independent of the game's time scale.
        elapsed += frameTime(false);
        co_await engine::nextFrame();
    }
}

engine::Routine CoroutineHelper::coLerpVector3(float runTime, engine::Vec3 a, engine::Vec3 b,
                                               bool isScaledDeltaTime,
                                               std::function<void(engine::Vec3)> callback) {
    float elapsed = 0;
    while (elapsed < runTime) {
        elapsed += static_cast<float>(frameTime(isScaledDeltaTime));
        // The clamp makes the last report exactly the end of the path even when the frame
        // overshoots runTime. No end flag is sent, and a runTime of zero or less produces no call.
        if (callback) callback(a + (b - a) * std::clamp(elapsed / runTime, 0.0f, 1.0f));
        co_await engine::nextFrame();
    }
}

engine::Routine CoroutineHelper::coLerp(float runTime, int a, int b, bool isScaledDeltaTime,
                                        std::function<void(int)> callback) {
    double elapsed = 0;
    while (elapsed < runTime) {
        elapsed += frameTime(isScaledDeltaTime);
        const double t = std::min(elapsed / runTime, 1.0);
        // The cast drops the fraction: from 0 to 10, t = 0.25 gives 2.5 and reports 2. At t = 1
        // the result is exactly b.
        if (callback) callback(static_cast<int>(t * b + (1 - t) * a));
        co_await engine::nextFrame();
    }
}

void CoroutineHelper::stopCoroutine(engine::Behaviour& owner, engine::RoutineHandle& handle) {
    if (!handle) return;
    owner.stopRoutine(handle);
    // Clearing the handle makes a second stop a no-op.
    handle = {};
}

void CoroutineHelper::startCoroutine(engine::Behaviour& owner, engine::RoutineHandle& handle,
                                     engine::Routine routine) {
    // A routine that has ended (done, stopped, or stopped with its owner's deactivation) frees
    // the slot; otherwise one ended from outside would block it for good.
    if (handle.isRunning()) return;
    handle = owner.startRoutine(std::move(routine));
}

engine::Routine CoroutineHelper::coCameraShake(int shakeCount, float shakeWeight, float shakeSpeed,
                                               Callback callback) {
    engine::Ref<engine::Camera> camera(engine::Camera::main());
    // With no main camera the callback still runs, so a caller waiting for the end isn't left
    // hanging.
    if (!camera) {
        if (callback) callback();
        co_return;
    }
    // Taken once before the first shake; every target is measured from it, so the random offsets
    // don't add up to a drift.
    const engine::Vec3 origin = camera->transform().position();
    for (int i = 0; i < shakeCount; ++i) {
        engine::Transform& tr = camera->transform();
        const float r1 = Random::range(-1.0f, 1.0f), r2 = Random::range(-1.0f, 1.0f),
                    r3 = Random::range(0.0f, 1.0f);
        const engine::Vec3 right = tr.right() * r1;
        // Blends a random point on the camera's right axis with one on its up axis, r3 being the
        // blend weight. The offset therefore stays in the camera's view plane, scaled by
        // shakeWeight.
        const engine::Vec3 offset = (right + (tr.up() * r2 - right) * r3) * shakeWeight;
        const engine::Vec3 target = origin + offset;
        const engine::Vec3 from = tr.position();
        // Travel time follows from the offset's length: 0.5 units at speed 10 take 0.05 seconds. A
        // speed of zero or less gives 0, which skips the movement loop and its frame waits.
        const float total = shakeSpeed > 0 ? offset.length() / shakeSpeed : 0;
        float elapsed = 0;
        while (elapsed < total) {
            elapsed += static_cast<float>(frameTime());
            // Looked up again each frame, since the camera can be destroyed while the routine is
            // suspended.
            engine::Camera* cam = camera.get();
            if (!cam) co_return;
            cam->transform().setPosition(from + (target - from) * std::clamp(elapsed / total, 0.0f, 1.0f));
            co_await engine::nextFrame();
        }
        // The last wait may have outlived the camera, and both the next round and the final reset
        // dereference it.
        if (!camera) co_return;
    }
    camera->transform().setPosition(origin);
    if (callback) callback();
}

int64_t CoroutineHelper::nowTicks() {
    using namespace std::chrono;
    return duration_cast<duration<int64_t, std::ratio<1, 10'000'000>>>(system_clock::now().time_since_epoch())
        .count();
}

engine::Routine CoroutineHelper::coCoolTime(int64_t coolTime,
                                            std::function<void(bool isEnd, int seconds)> callback) {
    for (;;) {
        // Whole seconds, fraction dropped: 25,000,000 ticks left report 2. Reading the clock anew
        // each round keeps late wake-ups from accumulating.
        const int seconds = static_cast<int>((coolTime - nowTicks()) / 10'000'000);
        if (callback) callback(false, seconds);
        co_await engine::waitSeconds(1);
        // Tests the value reported before the wait, so 0 stays up for a second before the end.
        // Starting with 2.5 seconds left, the reports are 2, 1, 0 and then (true, 0).
        if (seconds <= 0) {
            if (callback) callback(true, 0);
            co_return;
        }
    }
}

engine::Routine CoroutineHelper::coDelayAction(float delay, Callback callback) {
    co_await engine::waitSeconds(delay);
    if (callback) callback();
}

engine::Routine CoroutineHelper::coRealTimeDelayAction(float delay, Callback callback) {
    // Waits in real seconds, unlike coDelayAction, which uses the engine's ordinary wait.
    co_await engine::waitRealSeconds(delay);
    if (callback) callback();
}

} // namespace varnik
