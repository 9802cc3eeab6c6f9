// The desktop driver: fences guard the buffers in flight; errors are checked every frame.
#include "engine/render/gl_flavour.h"

namespace engine::glflavour {

bool fencesGuardFrameBuffers() {
    return true;
}

int framesBetweenErrorChecks() {
    return 1;
}

} // namespace engine::glflavour
