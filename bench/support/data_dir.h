#pragma once

#include <filesystem>
#include <string_view>

namespace bench {

// The private data folder of this benchmark program: made under the system's temporary folder
// with a unique name when the program starts, removed when it ends, so benchmark programs can run
// side by side and never touch the player's own data.
const std::filesystem::path& dataDir();
// An empty folder `name` inside it, for a benchmark that starts from no saved data; it becomes
// the game's persistent data folder.
std::filesystem::path freshDataDir(std::string_view name);

} // namespace bench
