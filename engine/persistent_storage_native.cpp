/*
 * Leaves the write notification empty, for builds that need no write-through.
 */
#include "engine/persistent_storage.h"

namespace engine {

void persistentFileWritten(const std::filesystem::path&) {}

} // namespace engine
