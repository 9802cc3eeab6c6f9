// WebGL: the browser keeps buffer updates in order, so no fences; an error query stalls for the
// GPU, so it is made once every ten seconds of frames.
#include "engine/render/gl_flavour.h"

namespace engine::glflavour {

bool fencesGuardFrameBuffers() {
    return false;
}

int framesBetweenErrorChecks() {
    return 600;
}

} // namespace engine::glflavour
