#pragma once

#include <memory>

namespace engine {

// Starts the GL driver on a worker thread while the window is still being opened: the driver's
// libraries are loaded and its one-time set-up is done there, on a display of its own with no
// surface, which is then closed again. The window's own start then finds them in place instead of
// doing that work on the main thread before the first frame. It is only a head start: nothing
// depends on it, and where the driver offers no such display it does nothing.
class GlDriverWarmUp {
public:
    // The worker looks for the driver itself; where there is none to warm up it ends at once.
    // Desktop only: the browser makes its context itself.
    static std::unique_ptr<GlDriverWarmUp> start();
    // Lets the worker close its display once the window's context holds the driver (closed
    // before, the display would unload the driver's libraries with it); does not wait.
    virtual void release() = 0;
    // Releases the worker and waits for it.
    virtual ~GlDriverWarmUp() = default;

protected:
    GlDriverWarmUp() = default;
};

} // namespace engine
