#pragma once
// The browser build's stand-in for libepoxy: WebGL 2 is GL ES 3.0, whose entry points emscripten
// links directly, so only the version and extension queries are needed here.
#include <GLES3/gl3.h>
#define GL_GLEXT_PROTOTYPES 1
#include <GLES2/gl2ext.h>

#include <cstdio>

// The context's GL ES version times ten, read from its version string ("OpenGL ES 3.0 (WebGL 2.0
// ...)"), as libepoxy reports it.
inline int epoxy_gl_version() {
    const char* text = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    int major = 0, minor = 0;
    if (!text || std::sscanf(text, "OpenGL ES %d.%d", &major, &minor) != 2) return 0;
    return major * 10 + minor;
}

// WebGL names its extensions apart from GL ES (the timer queries are
// "EXT_disjoint_timer_query_webgl2" and need enabling first), so a GL ES extension is never
// reported: the page times its frames from requestAnimationFrame instead.
inline bool epoxy_has_gl_extension(const char*) {
    return false;
}
