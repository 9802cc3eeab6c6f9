#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/platform.h"

namespace testsupport {

// The whole contents of `file` as bytes; empty when it cannot be read.
inline std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes `text` to `file` as bytes, making the folders it needs; replaces what was there.
inline void writeFile(const std::filesystem::path& file, std::string_view text) {
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// A folder of its own under the system's temporary folder, made empty at construction and removed
// with everything in it at destruction. Each instance gets a new name, so tests running at the same
// time, or the same test run twice, never share or inherit files.
class TempFolder {
public:
    explicit TempFolder(std::string_view label = "test") {
        std::string error;
        const auto made = engine::makeTemporaryFolder("tidalo-" + std::string(label), &error);
        if (!made) throw std::runtime_error(error);
        m_path = *made;
    }
    ~TempFolder() {
        std::error_code ec;
        // A test may have taken the owner's rights away to make a write fail.
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(m_path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::string string() const { return m_path.string(); }
    const char* c_str() const { return m_path.c_str(); }
    operator const std::filesystem::path&() const { return m_path; }
    std::filesystem::path operator/(const std::filesystem::path& relative) const { return m_path / relative; }

    // Writes `text` to `relative` inside the folder (making its folders); its full path.
    std::filesystem::path write(const std::filesystem::path& relative, std::string_view text) const {
        const std::filesystem::path file = m_path / relative;
        writeFile(file, text);
        return file;
    }
    std::string read(const std::filesystem::path& relative) const { return readFile(m_path / relative); }

private:
    std::filesystem::path m_path;
};

} // namespace testsupport
