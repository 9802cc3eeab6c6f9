#pragma once

// What the drawing API underneath asks of the frame loop. The desktop driver needs a fence per
// frame so that a frame's buffers are not rewritten while the GPU still reads them, and answers
// an error query cheaply. WebGL orders buffer updates itself, refuses fence waits longer than
// zero, and answers an error query only after waiting for the GPU.
namespace engine::glflavour {

// Whether each frame's vertex buffers wait on the fence of the frame that last used them.
bool fencesGuardFrameBuffers();
// How many frames pass between two error queries after set-up (1 = every frame).
int framesBetweenErrorChecks();

} // namespace engine::glflavour
