// tidalo_pack_tables: checks the human-editable table sources against their row classes with the
// game's own reader and writes the shipped, encrypted table files.
//
//   tidalo_pack_tables --settings resources/Settings/AESSettings.json --out build/resources
//                      resources/Table/ItemTable.json [more sources...]
//   tidalo_pack_tables --check resources/Table/*.json      (validate only)
//
// A source resources/Table/<TableClassName>.json is a JSON array of row objects; it is written as
// <out>/Table/<TableClassName>.txt holding Base64(AES-CBC(minified JSON)) under the key and IV of
// the settings record "table". StringTable.json is checked for its shape only.
// Any source that does not match fails the run with a message naming the file and the member.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/data/aes.h"
#include "engine/crypto/crypto.h"
#include "game/data/tables/game_tables.h"

namespace fs = std::filesystem;

namespace {

// Both members keep the Base64 text of the settings. If either is empty, the tables are written as
// plain JSON.
struct Crypto {
    std::string key;
    std::string iv;
};

// Reads in binary, so line ends come through unchanged. No value means the file could not be
// opened; an empty file gives an empty string, which the caller has to judge.
std::optional<std::string> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Writes to a neighbour with ".tmp" added and renames it over the target, so ItemTable.txt is
// either the old file or the complete new one. On failure it returns false with the reason in
// error.
bool writeFileAtomically(const fs::path& path, const std::string& text, std::string& error) {
    std::error_code ec;
    // An error here is not reported at once: if the folder is missing, opening the temporary file
    // fails and gives the message.
    fs::create_directories(path.parent_path(), ec);
    const fs::path tmp = path.string() + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) {
            error = "cannot write " + tmp.string();
            return false;
        }
        out << text;
        // Pushes the buffered bytes out now, so a full disk is noticed here and not in the
        // destructor, where the error would be lost.
        if (!out.flush()) {
            error = "cannot write " + tmp.string();
            return false;
        }
    }
    // The block above has closed the stream by now. Both names lie in one folder, so the rename
    // does not have to cross file systems.
    fs::rename(tmp, path, ec);
    if (ec) {
        error = "cannot replace " + path.string() + ": " + ec.message();
        // The message is built before this call because the call overwrites ec.
        fs::remove(tmp, ec);
        return false;
    }
    return true;
}

// The "table" record of AESSettings.json: {"table": {"key": "...", "iv": "..."}, "db": {...}}.
std::optional<Crypto> readTableCrypto(const fs::path& settings, std::string& error) {
    const auto text = readFile(settings);
    if (!text) {
        error = "cannot read";
        return std::nullopt;
    }
    // With exceptions off, broken JSON gives a discarded value, which is not an object, so the
    // check below covers it too.
    const nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
    if (!doc.is_object() || !doc.contains("table") || !doc["table"].is_object()) {
        error = "expected a JSON object with a \"table\" record";
        return std::nullopt;
    }
    const auto& t = doc["table"];
    Crypto c;
    // A missing or non-string member leaves its field empty, which selects plain tables and is not
    // an error.
    if (t.contains("key") && t["key"].is_string()) c.key = t["key"].get<std::string>();
    if (t.contains("iv") && t["iv"].is_string()) c.iv = t["iv"].get<std::string>();
    if (c.key.empty() || c.iv.empty()) return c; // plain JSON tables
    // Decoded only to check the lengths, 16, 24 or 32 bytes being the AES key sizes; the Base64
    // text is what gets returned and later passed to the cipher.
    const auto key = engine::crypto::base64Decode(c.key);
    const auto iv = engine::crypto::base64Decode(c.iv);
    if (!key || (key->size() != 16 && key->size() != 24 && key->size() != 32)) {
        error = "table.key must be Base64 of 16, 24 or 32 bytes";
        return std::nullopt;
    }
    // The IV is as long as one AES block, whatever the key size.
    if (!iv || iv->size() != 16) {
        error = "table.iv must be Base64 of 16 bytes";
        return std::nullopt;
    }
    return c;
}

// Returns 2, so a wrong command line can be told from a failed run, which exits with 1.
int usage() {
    std::cerr
        << "usage: tidalo_pack_tables [--check] [--settings AESSettings.json] [--out DIR] SOURCE.json...\n"
           "  Validates each table source against its row class and writes DIR/Table/<Name>.txt\n"
           "  (Base64 of AES-CBC of the JSON, key and IV from the settings record \"table\").\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    bool checkOnly = false;
    std::optional<fs::path> settingsPath;
    std::optional<fs::path> outDir;
    std::vector<fs::path> sources;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--check") {
            checkOnly = true;
        } else if (arg == "--settings" && i + 1 < argc) {
            // Takes the value along with the option. As the last argument the option has no value,
            // fails the condition above and ends up as an unknown option.
            settingsPath = argv[++i];
        } else if (arg == "--out" && i + 1 < argc) {
            outDir = argv[++i];
        } else if (arg == "--help" || arg == "-h") {
            // The same text as for a mistake, but the code 2 is dropped because help was asked
            // for.
            usage();
            return 0;
        } else if (!arg.empty() && arg[0] == '-') {
            std::cerr << "tidalo_pack_tables: unknown option " << arg << "\n";
            return usage();
        } else {
            sources.emplace_back(arg);
        }
    }
    // Packing needs settings and an output folder; checking needs only sources.
    if (sources.empty() || (!checkOnly && (!settingsPath || !outDir))) return usage();

    Crypto crypto;
    if (!checkOnly) {
        std::string error;
        auto c = readTableCrypto(*settingsPath, error);
        if (!c) {
            std::cerr << settingsPath->string() << ": error: " << error << "\n";
            return 1;
        }
        crypto = *c;
    }

    // Failures are counted and the loop goes on, so one run reports every bad source.
    int failures = 0;
    for (const fs::path& source : sources) {
        // The file name without its extension picks the validator and names the output:
        // ItemTable.json is checked as "ItemTable" and becomes ItemTable.txt.
        const std::string name = source.stem().string();
        const fs::path output = outDir ? *outDir / "Table" / (name + ".txt") : fs::path();
        // Only records the failure; each caller must follow it with continue to leave the source.
        auto fail = [&](const std::string& why) {
            std::cerr << source.string() << ": error: " << why << "\n";
            ++failures;
            std::error_code ec;
            if (!checkOnly) fs::remove(output, ec); // never leave a stale packed file behind
        };
        const auto text = readFile(source);
        if (!text) {
            fail("cannot read the file");
            continue;
        }
        std::string error;
        if (name == "StringTable") {
            // Both validators return an empty string for a source that passes.
            error = tidalo::validateStringTableText(*text);
        } else if (const tidalo::GameTableInfo* info = tidalo::findGameTable(name)) {
            error = info->validate(*text);
            if (!error.empty()) error = std::string(info->rowClassName) + " " + error;
        } else {
            fail("\"" + name +
                 "\" is not a table class (expected one of the game's table classes or StringTable)");
            continue;
        }
        if (!error.empty()) {
            fail(error);
            continue;
        }
        if (checkOnly) continue;

        // Minified, member order kept (the string table's language order matters).
        const std::string plain = nlohmann::ordered_json::parse(*text).dump();
        std::string packed = plain;
        if (!crypto.key.empty() && !crypto.iv.empty()) {
            packed = varnik::AES::encode(plain, crypto.iv, crypto.key);
            // Decodes the result again and compares it with the input, so a file that would not
            // read back is never written.
            if (packed.empty() || varnik::AES::decode(packed, crypto.iv, crypto.key) != plain) {
                fail("encryption failed");
                continue;
            }
        }
        if (!writeFileAtomically(output, packed, error)) {
            fail(error);
            continue;
        }
    }
    // Sources that passed stay written; one failure is enough for exit code 1.
    if (failures > 0) {
        std::cerr << "tidalo_pack_tables: " << failures << " of " << sources.size()
                  << " table source(s) failed\n";
        return 1;
    }
    return 0;
}
