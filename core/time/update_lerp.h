#pragma once

#include <algorithm>
#include <functional>

#include "engine/math.h"

namespace varnik {

// Interpolates from a start to an end value over a fixed time, fed with frame times; the callback
// gets (done, value) and gets the exact end value once the time is up.
template <class T> class UpdateLerp {
public:
    using Callback = std::function<void(bool, T)>;
    void initialize(T startValue, T endValue, float updateTime) {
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
    T m_startValue{};
    T m_endValue{};
};

using UpdateLerpValue = UpdateLerp<float>;
using UpdateLerpVector3 = UpdateLerp<engine::Vec3>;

} // namespace varnik
