#pragma once

#include "engine/engine.h"

namespace engine {

// No window and no sound card: frames last a fixed length of virtual time and run as fast as the
// machine allows. Input comes only from injection (tests, scripts, bots).
class HeadlessBackend : public Backend {
public:
    explicit HeadlessBackend(double frameTime = 1.0 / 60.0) : m_frameTime(frameTime) {}
    const char* name() const override { return "headless"; }
    void pollEvents(Engine&) override {}
    void render(Engine&) override { ++m_framesRendered; }
    double nextFrameTime(Engine&) override { return m_frameTime; }
    double frameTime() const { return m_frameTime; }
    long framesRendered() const { return m_framesRendered; }

private:
    double m_frameTime;
    long m_framesRendered = 0;
};

// Steps an engine frame by frame with chosen frame times; what tests drive.
class FrameDriver {
public:
    explicit FrameDriver(Engine& engine) : m_engine(engine) {}
    void frame(double dt = 1.0 / 60.0) { m_engine.step(dt); }
    void frames(int count, double dt = 1.0 / 60.0) {
        for (int i = 0; i < count; ++i)
            m_engine.step(dt);
    }
    // Runs frames of `dt` until `seconds` of real time have passed.
    void seconds(double seconds, double dt = 1.0 / 60.0) {
        const int n = static_cast<int>(seconds / dt + 0.5);
        frames(n, dt);
    }
    template <class Pred> bool until(Pred pred, int maxFrames, double dt = 1.0 / 60.0) {
        for (int i = 0; i < maxFrames; ++i) {
            if (pred()) return true;
            m_engine.step(dt);
        }
        return pred();
    }

private:
    Engine& m_engine;
};

} // namespace engine
