#pragma once

#include <algorithm>

#include "core/singleton.h"
#include "engine/engine.h"

namespace varnik {

// The unscaled frame time clamped to [0, 0.2] s: a stall counts as one slow frame.
inline double clampedUnscaledDeltaTime() {
    return std::clamp(engine::Engine::current().time().unscaledDeltaTime(), 0.0, 0.2);
}

// Time-scale control: pause sets the scale to 0 and resume restores it; while paused, setting
// the scale is ignored so nothing resumes the game behind the pause.
template <class T> class TimeManager : public NonMonoSingleton<T> {
public:
    double time() const { return clock().time(); }
    double deltaTime() const { return clock().deltaTime(); }
    // The engine keeps no smoothed frame time; the frame time stands in for it.
    double smoothDeltaTime() const { return clock().deltaTime(); }
    double fixedDeltaTime() const { return clock().fixedDeltaTime(); }
    double unscaledDeltaTime() const { return clock().unscaledDeltaTime(); }
    double clampedUnscaledDeltaTime() const { return varnik::clampedUnscaledDeltaTime(); }

    double timeScale() const { return clock().timeScale(); }
    void setTimeScale(double scale) {
        if (!m_isPause) clock().setTimeScale(scale);
    }
    bool isPause() const { return m_isPause; }

    void reset() {
        m_isPause = false;
        m_oldTimeScale = -1;
        m_keepTimeScale = 0;
        clock().setTimeScale(1);
    }
    void pause() {
        if (m_isPause) return;
        m_oldTimeScale = static_cast<float>(clock().timeScale());
        clock().setTimeScale(0);
        m_isPause = true;
    }
    void resume() {
        if (!m_isPause) return;
        m_isPause = false;
        if (m_oldTimeScale >= 0) clock().setTimeScale(m_oldTimeScale);
    }
    void keepTimeScale() { m_keepTimeScale = static_cast<float>(clock().timeScale()); }
    void unkeepTimeScale() { clock().setTimeScale(m_keepTimeScale); }

protected:
    static engine::Time& clock() { return engine::Engine::current().time(); }

    float m_oldTimeScale = -1; // -1: none remembered
    float m_keepTimeScale = 0;
    bool m_isPause = false;
};

} // namespace varnik
