/*
 * Keeps linked GL programs as files and restores them through the driver's program binary calls. A
 * file holds the magic, key length, key, binary format, binary length, checksum and binary; store
 * writes them in that order, and load takes them off the front of a shrinking view, checking as it
 * goes. Both need the same key, and a load that returns 0 leaves compiling to the caller.
 */
#include "engine/render/program_cache.h"

#include <epoxy/gl.h>

#include <cstring>
#include <optional>
#include <system_error>
#include <vector>

#include "engine/log.h"
#include "engine/platform.h"

namespace engine {

namespace {

constexpr char kMagic[8] = {'T', 'D', 'L', 'P', 'R', 'G', '0', '1'};
// No program of this renderer comes near it; a larger file is not read.
constexpr uint64_t kMaxFileBytes = 16u << 20;

// Passing an earlier result as h continues that hash: fnv1a(b, fnv1a(a)) equals the hash of a
// followed by b, so key and binary are covered without joining them.
uint64_t fnv1a(std::string_view bytes, uint64_t h = 0xcbf29ce484222325ull) {
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    return h;
}

std::string glString(GLenum name) {
    const auto* s = reinterpret_cast<const char*>(glGetString(name));
    return s ? s : "";
}

// Copies the value's raw bytes in the machine's own order, so the width of T is part of the file
// layout.
template <typename T> void put(std::string& out, T value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// When too few bytes remain, the view and the value both stay as they were.
template <typename T> bool take(std::string_view& in, T& value) {
    if (in.size() < sizeof value) return false;
    std::memcpy(&value, in.data(), sizeof value);
    in.remove_prefix(sizeof value);
    return true;
}

} // namespace

std::string ProgramCache::keyOf(std::string_view vertexSource, std::string_view fragmentSource) {
    const uint64_t sources = fnv1a(fragmentSource, fnv1a(vertexSource));
    return Platform::applicationVersion() + "|" + glString(GL_VENDOR) + "|" + glString(GL_RENDERER) + "|" +
           glString(GL_VERSION) + "|" + std::to_string(sources);
}

unsigned ProgramCache::load(const std::string& name, const std::string& key) const {
    if (m_folder.empty()) return 0;
    const std::filesystem::path file = fileOf(name);
    const std::optional<std::string> text = readFileLimited(file, kMaxFileBytes);
    if (!text) return 0;
    std::string_view in = *text;
    uint32_t keyLength = 0, format = 0, length = 0;
    uint64_t checksum = 0;
    // The order matters: the magic is matched before it is removed, and the last test keeps the
    // key's substr and remove_prefix within the view.
    const bool whole = in.size() >= sizeof kMagic && std::memcmp(in.data(), kMagic, sizeof kMagic) == 0 &&
                       (in.remove_prefix(sizeof kMagic), take(in, keyLength)) && in.size() >= keyLength;
    if (!whole || in.substr(0, keyLength) != key) {
        Log::info("The kept shader program " + file.string() + " is not this build's; it is compiled again");
        return 0;
    }
    in.remove_prefix(keyLength);
    // Needing exactly length bytes after the checksum rejects both cut-off files and trailing
    // data. With a 5-byte key the binary starts at byte 33: 8 + 4 + 5 + 4 + 4 + 8.
    if (!take(in, format) || !take(in, length) || !take(in, checksum) || in.size() != length ||
        fnv1a(in, fnv1a(key)) != checksum) {
        Log::warning("The kept shader program " + file.string() + " is damaged; it is compiled again");
        return 0;
    }
    GLuint program = glCreateProgram();
    glProgramBinary(program, format, in.data(), static_cast<GLsizei>(length));
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        // The driver has the last word: a binary it no longer takes is made again.
        glDeleteProgram(program);
        // Empties GL's error queue, since store takes a pending error for its own failure.
        while (glGetError() != GL_NO_ERROR) {
        }
        Log::info("The driver refused the kept shader program " + file.string() + "; it is compiled again");
        return 0;
    }
    return program;
}

bool ProgramCache::store(const std::string& name, const std::string& key, unsigned program) const {
    if (m_folder.empty()) return false;
    GLint length = 0;
    glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0) return false;
    std::vector<char> binary(static_cast<size_t>(length));
    GLenum format = 0;
    GLsizei written = 0;
    glGetProgramBinary(program, length, &written, &format, binary.data());
    if (glGetError() != GL_NO_ERROR || written <= 0) return false;
    // The driver may write fewer bytes than the buffer holds; only those written are kept.
    const std::string_view bytes(binary.data(), static_cast<size_t>(written));
    std::string out(kMagic, sizeof kMagic);
    put(out, static_cast<uint32_t>(key.size()));
    out += key;
    put(out, static_cast<uint32_t>(format));
    put(out, static_cast<uint32_t>(bytes.size()));
    put(out, fnv1a(bytes, fnv1a(key)));
    out += bytes;
    std::error_code ec;
    std::filesystem::create_directories(m_folder, ec);
    std::string error;
    if (!writeFileAtomically(fileOf(name), out, &error)) {
        Log::warning("The shader program is not kept: " + error);
        return false;
    }
    return true;
}

} // namespace engine
