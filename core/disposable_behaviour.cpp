/*
 * Runs a component's cleanup behind a barrier that turns exceptions into log entries.
 */
#include "core/disposable_behaviour.h"

#include <exception>

#include "core/console.h"

namespace varnik {

void DisposableBehaviour::Dispose() {
    // Set first, so it holds even when the override throws.
    m_disposed = true;
    try {
        Dispose(true);
    } catch (const std::exception& e) {
        Console::error(std::string("Dispose failed: ") + e.what());
    } catch (...) {
        Console::error("Dispose failed with an unknown error");
    }
}

} // namespace varnik
