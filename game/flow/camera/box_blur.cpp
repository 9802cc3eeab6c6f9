/*
 * Turns the blur settings into image sizes and a pass count for the current screen, and copies
 * them with the on/off state into the engine's blur component on the same object.
 */
#include "game/flow/camera/box_blur.h"

#include <algorithm>

#include "engine/camera/camera.h"
#include "engine/render/screen_blur.h"

namespace tidalo {

namespace {
// A shift of the width of an int is undefined, and an empty image cannot be drawn into.
constexpr int kMaxDownRes = 16;
} // namespace

BoxBlur::Pass BoxBlur::plan(int sourceWidth, int sourceHeight) const {
    const int shift = std::clamp(m_downRes, 0, kMaxDownRes);
    Pass pass;
    // With a shift of 1, 1080 becomes 540; a width of 1 shifts to 0 and is raised back to 1.
    pass.width = std::max(1, std::max(0, sourceWidth) >> shift);
    pass.height = std::max(1, std::max(0, sourceHeight) >> shift);
    pass.iterations = std::max(0, m_iterations);
    return pass;
}

void BoxBlur::publish(bool active) {
    engine::ScreenBlur* blur = m_blur.get();
    if (!blur) {
        blur = gameObject().getComponent<engine::ScreenBlur>();
        if (!blur) {
            // Switching off a blur that was never made must not create one.
            if (!active) return;
            blur = &gameObject().addComponent<engine::ScreenBlur>();
        }
        m_blur = blur;
    }
    const Pass pass = plan(engine::Camera::screenWidth(), engine::Camera::screenHeight());
    blur->active = active;
    blur->width = pass.width;
    blur->height = pass.height;
    blur->iterations = pass.iterations;
}

} // namespace tidalo
