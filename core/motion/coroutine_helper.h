#pragma once

#include <cstdint>
#include <functional>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/routine.h"

namespace varnik {

// Routines that step a value frame by frame and report each step. The co… functions make a
// routine; the caller runs it (usually on a component) and owns its handle.
class CoroutineHelper {
public:
    using ValueCallback = std::function<void(double value, bool isEnd)>;
    using AlphaCallback = std::function<void(float alpha, bool isEnd)>;
    using Callback = std::function<void()>;

    static engine::RoutineHandle pingPongValue(engine::Behaviour& owner, double curValue, double maxValue,
                                               double v, bool isLoop, ValueCallback callback,
                                               Callback endPingPongCallback);
    // Up to maxValue and back down to curValue, then the end callback; with isLoop for ever.
    static engine::Routine coPingPongValue(engine::Behaviour& owner, double curValue, double maxValue,
                                           double v, bool isLoop, ValueCallback callback,
                                           Callback endPingPongCallback);
    // Steps by v × frame time, landing exactly on destValue; reports (destValue, true) one frame
    // after the last step.
    static engine::Routine coValueUp(double curValue, double destValue, double v, ValueCallback callback);
    static engine::Routine coValueDown(double curValue, double destValue, double v, ValueCallback callback);
    static engine::Routine coValueChange(engine::Behaviour& owner, double curValue, double destValue,
                                         double v, ValueCallback callback);

    // Alpha falling from 1 to 0 over fadeInTime, then (0, true).
    static engine::Routine coFadeInAlpha(float fadeInTime, AlphaCallback callback);
    // Alpha rising from 0 to 1 over fadeOutTime, then (1, true).
    static engine::Routine coFadeOutAlpha(float fadeOutTime, AlphaCallback callback);
    static engine::RoutineHandle pingPongAlpha(engine::Behaviour& owner, float pingPongTime,
                                               AlphaCallback callback);
    static engine::Routine coPingPongAlpha(engine::Behaviour& owner, float pingPongTime,
                                           AlphaCallback callback);

    static engine::Routine coWaitUnscaleDeltaTimeWait(float waitTime);
    static engine::Routine coLerpVector3(float runTime, engine::Vec3 a, engine::Vec3 b,
                                         bool isScaledDeltaTime, std::function<void(engine::Vec3)> callback);
    static engine::Routine coLerp(float runTime, int a, int b, bool isScaledDeltaTime,
                                  std::function<void(int)> callback);

    // Stops the routine of `handle` on `owner` and clears the handle.
    static void stopCoroutine(engine::Behaviour& owner, engine::RoutineHandle& handle);
    // Starts `routine` only when `handle` holds no running routine; a running one is left alone
    // and the new one is dropped unstarted.
    static void startCoroutine(engine::Behaviour& owner, engine::RoutineHandle& handle,
                               engine::Routine routine);

    // Shakes the main camera around where it stands, then puts it back.
    static engine::Routine coCameraShake(int shakeCount, float shakeWeight, float shakeSpeed,
                                         Callback callback);
    // Counts down once a second to `coolTime` (100-ns ticks since the Unix epoch, system clock).
    static engine::Routine coCoolTime(int64_t coolTime,
                                      std::function<void(bool isEnd, int seconds)> callback);
    static engine::Routine coDelayAction(float delay, Callback callback);
    static engine::Routine coRealTimeDelayAction(float delay, Callback callback);

    // 100-ns ticks of the system clock since the Unix epoch.
    static int64_t nowTicks();
};

} // namespace varnik
