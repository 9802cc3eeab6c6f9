#pragma once

#include <exception>
#include <string>

#include "engine/log.h"

namespace engine {

// Runs a hook so that an exception it throws is logged and goes no further: one failing behaviour
// must not stop the frame for the others.
template <class F> void guarded(const char* what, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Log::error(std::string("Exception in ") + what + ": " + e.what());
    } catch (...) {
        Log::error(std::string("Unknown exception in ") + what);
    }
}

} // namespace engine
