#pragma once

#include <algorithm>
#include <functional>

#include "engine/math.h"

namespace varnik {

// Interpolates from a start to an end value over a fixed time, fed with frame times; the callback
// gets (done, value) and gets the exact end value once the time is up.
class UpdateLerpValue {
public:
    using Callback = std::function<void(bool, float)>;
    void initialize(float startValue, float endValue, float updateTime) {
        m_startValue = startValue;
        m_endValue = endValue;
        m_updateTime = updateTime;
        m_elapsedTime = 0;
    }
    void update(float dt, const Callback& callback) {
        m_elapsedTime += dt;
        if (!callback) return;
        if (m_elapsedTime >= m_updateTime)
            callback(true, m_endValue);
        else
            callback(false, m_startValue + ratio() * (m_endValue - m_startValue));
    }
    float elapsedTime() const { return m_elapsedTime; }

private:
    float ratio() const {
        return m_updateTime > 0 ? std::clamp(m_elapsedTime / m_updateTime, 0.0f, 1.0f) : 1.0f;
    }

    float m_updateTime = 0;
    float m_elapsedTime = 0;
    float m_startValue = 0;
    float m_endValue = 0;
};

class UpdateLerpVector3 {
public:
    using Callback = std::function<void(bool, engine::Vec3)>;
    void initialize(engine::Vec3 startValue, engine::Vec3 endValue, float updateTime) {
        m_startValue = startValue;
        m_endValue = endValue;
        m_updateTime = updateTime;
        m_elapsedTime = 0;
    }
    void update(float dt, const Callback& callback) {
        m_elapsedTime += dt;
        if (!callback) return;
        if (m_elapsedTime >= m_updateTime)
            callback(true, m_endValue);
        else
            callback(false, m_startValue + (m_endValue - m_startValue) * ratio());
    }
    float elapsedTime() const { return m_elapsedTime; }

private:
    float ratio() const {
        return m_updateTime > 0 ? std::clamp(m_elapsedTime / m_updateTime, 0.0f, 1.0f) : 1.0f;
    }

    float m_updateTime = 0;
    float m_elapsedTime = 0;
    engine::Vec3 m_startValue;
    engine::Vec3 m_endValue;
};

} // namespace varnik
