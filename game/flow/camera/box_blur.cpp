#include "game/flow/camera/box_blur.h"

#include <algorithm>

namespace tidalo {

namespace {
// A shift of the width of an int is undefined, and an empty image cannot be drawn into.
constexpr int kMaxDownRes = 16;
} // namespace

BoxBlur::Pass BoxBlur::plan(int sourceWidth, int sourceHeight) const {
    const int shift = std::clamp(m_downRes, 0, kMaxDownRes);
    Pass pass;
    pass.width = std::max(1, std::max(0, sourceWidth) >> shift);
    pass.height = std::max(1, std::max(0, sourceHeight) >> shift);
    pass.iterations = std::max(0, m_iterations);
    return pass;
}

} // namespace tidalo
