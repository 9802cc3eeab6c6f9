#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/data/aes.h"
#include "game/data/database/database.h"

namespace tidalo {

// Turns a database into its stored text and back: Base64 of AES-CBC of the record's JSON.
class DatabaseCodec {
public:
    // The stored text; empty on failure, with the cause in `error`.
    static std::string encode(const Database& database, std::string_view iv, std::string_view key,
                              std::string& error);
    // A new object of `prototype`'s class filled from stored text; none on failure, with the cause
    // in `error`. Never throws.
    static std::unique_ptr<Database> decode(std::string_view text, const Database& prototype,
                                            std::string_view iv, std::string_view key, std::string& error);
};

// DatabaseCodec::encode into buffers kept from one save to the next: once they have grown to the
// records' size, encoding a record allocates nothing (an error text is built only on failure).
class DatabaseEncoder {
public:
    // The stored text of `database`, valid until the next call; empty on failure, with the cause in
    // `error`.
    std::string_view encode(const Database& database, std::string_view iv, std::string_view key,
                            std::string& error);

private:
    std::string m_json;
    std::string m_text;
    varnik::AESEncoder m_aes;
};

} // namespace tidalo
