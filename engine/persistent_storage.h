#pragma once

#include <filesystem>

namespace engine {

// Called once a file has been replaced by an atomic write. On the desktop the rename is already
// durable; the browser build writes the data folder through to the browser's storage from here.
void persistentFileWritten(const std::filesystem::path& path);

} // namespace engine
