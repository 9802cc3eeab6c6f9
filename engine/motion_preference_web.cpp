// The browser's answer: the page's prefers-reduced-motion media query.
#include <emscripten.h>

#include "engine/motion_preference.h"

namespace engine {

bool detectReducedMotion() {
    return EM_ASM_INT({
               return typeof matchMedia == 'function' &&
                              matchMedia('(prefers-reduced-motion: reduce)').matches
                          ? 1
                          : 0;
           }) != 0;
}

} // namespace engine
