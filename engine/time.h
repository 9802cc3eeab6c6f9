#pragma once

#include <cstdint>

namespace engine {

// Scaled and unscaled clocks of the player loop. Scaled time stands still at time scale 0.
class Time {
public:
    double time() const { return m_time; }
    double unscaledTime() const { return m_unscaledTime; }
    double deltaTime() const { return m_inFixedStep ? m_fixedDeltaTime : m_deltaTime; }
    double unscaledDeltaTime() const { return m_unscaledDeltaTime; }
    double fixedDeltaTime() const { return m_fixedDeltaTime; }
    void setFixedDeltaTime(double dt) { m_fixedDeltaTime = dt > 0 ? dt : m_fixedDeltaTime; }
    double fixedTime() const { return m_fixedTime; }
    double timeScale() const { return m_timeScale; }
    void setTimeScale(double scale) { m_timeScale = scale < 0 ? 0 : scale; }
    // Real seconds since the engine started.
    double realtimeSinceStartup() const { return m_unscaledTime; }
    int64_t frameCount() const { return m_frameCount; }
    bool inFixedStep() const { return m_inFixedStep; }
    // Longest scaled frame the fixed steps catch up on, so a stall does not spiral.
    double maximumDeltaTime = 1.0 / 3.0;

private:
    friend class Engine;
    double m_time = 0;
    double m_unscaledTime = 0;
    double m_deltaTime = 0;
    double m_unscaledDeltaTime = 0;
    double m_fixedDeltaTime = 0.02;
    double m_fixedTime = 0;
    double m_timeScale = 1;
    int64_t m_frameCount = 0;
    bool m_inFixedStep = false;
};

} // namespace engine
