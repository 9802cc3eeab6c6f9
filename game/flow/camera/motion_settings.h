#pragma once

namespace tidalo {

// The player's "reduce motion" switch as the camera and the scenery read it, every frame and
// without a record lookup: the settings record pushes it here when it loads and when it changes.
// Reduced, the camera does not shake and the near scenery drifts no faster than the far.
class MotionSettings {
public:
    static bool reduced() { return s_reduced; }
    static void setReduced(bool reduced) { s_reduced = reduced; }

private:
    static inline bool s_reduced = false;
};

} // namespace tidalo
