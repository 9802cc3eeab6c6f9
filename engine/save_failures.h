#pragma once

#include <filesystem>
#include <vector>

namespace engine {

// The files whose latest save did not reach the disk (a data folder that is a file, unwritable or
// full). Savers note each outcome; a file saved again later is off the list. The program reads the
// list when it ends, to say which files were lost and to end with a failure.
class SaveFailures {
public:
    static void noteFailed(const std::filesystem::path& file);
    static void noteSaved(const std::filesystem::path& file);
    // In the order they first failed.
    static std::vector<std::filesystem::path> files();
    static bool any();
    static void clear();
};

} // namespace engine
