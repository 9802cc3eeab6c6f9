#include "engine/render/gl_driver_warmup.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <dlfcn.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace engine {

namespace {

// The EGL entry points the worker needs, looked up in the system's EGL library at run time: the
// game itself does not link it, and a machine without it simply gets no head start.
struct EglCalls {
    PFNEGLQUERYSTRINGPROC queryString = nullptr;
    PFNEGLGETPLATFORMDISPLAYPROC platformDisplay = nullptr;
    PFNEGLINITIALIZEPROC initialize = nullptr;
    PFNEGLTERMINATEPROC terminate = nullptr;
    PFNEGLRELEASETHREADPROC releaseThread = nullptr;

    bool load() {
        void* library = dlopen("libEGL.so.1", RTLD_NOW | RTLD_LOCAL);
        if (!library) return false;
        // The library stays loaded: the window's context comes through it too.
        queryString = reinterpret_cast<PFNEGLQUERYSTRINGPROC>(dlsym(library, "eglQueryString"));
        platformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYPROC>(dlsym(library, "eglGetPlatformDisplay"));
        initialize = reinterpret_cast<PFNEGLINITIALIZEPROC>(dlsym(library, "eglInitialize"));
        terminate = reinterpret_cast<PFNEGLTERMINATEPROC>(dlsym(library, "eglTerminate"));
        releaseThread = reinterpret_cast<PFNEGLRELEASETHREADPROC>(dlsym(library, "eglReleaseThread"));
        return queryString && platformDisplay && initialize && terminate && releaseThread;
    }
};

// Whether the display without a surface is on offer: a client extension, listed without a display.
bool offersSurfacelessDisplay(const EglCalls& egl) {
    const char* extensions = egl.queryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!extensions) return false;
    const char* name = "EGL_MESA_platform_surfaceless";
    const size_t length = std::strlen(name);
    for (const char* at = std::strstr(extensions, name); at; at = std::strstr(at + 1, name))
        if ((at == extensions || at[-1] == ' ') && (at[length] == ' ' || at[length] == '\0')) return true;
    return false;
}

class ThreadedWarmUp : public GlDriverWarmUp {
public:
    ThreadedWarmUp() : m_worker([this] { run(); }) {}
    ~ThreadedWarmUp() override {
        release();
        m_worker.join();
    }
    void release() override {
        {
            std::lock_guard lock(m_mutex);
            m_released = true;
        }
        m_wake.notify_all();
    }

private:
    void run() {
        EglCalls egl;
        if (!egl.load() || !offersSurfacelessDisplay(egl)) return;
        EGLDisplay display = egl.platformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        EGLint major = 0, minor = 0;
        if (display == EGL_NO_DISPLAY || !egl.initialize(display, &major, &minor)) {
            egl.releaseThread();
            return;
        }
        // Closed only once the window holds the driver itself (see release).
        std::unique_lock lock(m_mutex);
        m_wake.wait(lock, [this] { return m_released; });
        lock.unlock();
        egl.terminate(display);
        egl.releaseThread();
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_released = false;
    std::thread m_worker; // last: it starts once the members it reads exist
};

} // namespace

std::unique_ptr<GlDriverWarmUp> GlDriverWarmUp::start() {
    return std::make_unique<ThreadedWarmUp>();
}

} // namespace engine
