#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// Linked drawing programs kept on disk between starts, so that a start does not compile its shaders
// again. One file per program: a header, the key of what made it (the game's version, the GL
// vendor, renderer and version strings, and the shader sources), the driver's binary format, the
// length and a checksum of the bytes. A file that does not match in every part, or whose binary the
// driver refuses, is ignored, and the program is compiled and written again. Needs a current GL
// context; with no folder it keeps nothing.
class ProgramCache {
public:
    explicit ProgramCache(std::filesystem::path folder) : m_folder(std::move(folder)) {}

    // The key of a program built from these sources by the current context.
    static std::string keyOf(std::string_view vertexSource, std::string_view fragmentSource);
    // The program kept as `name` for `key`, linked; 0 when there is none that fits.
    unsigned load(const std::string& name, const std::string& key) const;
    // Keeps a linked program as `name` for `key`; false when it cannot (the next start compiles).
    bool store(const std::string& name, const std::string& key, unsigned program) const;
    const std::filesystem::path& folder() const { return m_folder; }

private:
    std::filesystem::path fileOf(const std::string& name) const { return m_folder / (name + ".program"); }
    std::filesystem::path m_folder;
};

} // namespace engine
