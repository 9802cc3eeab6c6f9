/*
 * Stored text is made in two steps, record to JSON and JSON to encrypted text, and read back in
 * reverse. The encoder keeps its buffers between calls, while the static encode sets up a new one
 * each time. Failures come back as an empty or null result with a cause in `error`.
 */
#include "game/data/database/database_codec.h"

#include <exception>

#include "core/data/aes.h"
#include "engine/crypto/crypto.h"
#include "game/data/database/record_json.h"

namespace tidalo {
namespace {
void keepRoom(std::string& buffer) {
    // Grows only when less than a quarter of the size is spare: 1000 bytes in a capacity of 1100
    // fall short of 1250, so 1500 are reserved.
    if (buffer.capacity() < buffer.size() + buffer.size() / 4) buffer.reserve(buffer.size() * 3 / 2);
}
} // namespace

std::string_view DatabaseEncoder::encode(const Database& database, std::string_view iv, std::string_view key,
                                         std::string& error) {
    m_text.clear();
    if (!database.writeText(m_json)) {
        error = "the record holds text that is not UTF-8";
        return {};
    }
    if (!m_aes.encode(m_json, iv, key, m_text)) {
        error = "encryption failed (check the key and IV)";
        return {};
    }
    // Room for records that grow by a few digits, so that the next saves fit what is kept.
    keepRoom(m_json);
    keepRoom(m_text);
    // Viewed only after keepRoom, which may move the text to another buffer.
    return m_text;
}

std::string DatabaseCodec::encode(const Database& database, std::string_view iv, std::string_view key,
                                  std::string& error) {
    DatabaseEncoder encoder;
    // Copied out, because the view points into the local encoder's buffer.
    return std::string(encoder.encode(database, iv, key, error));
}

std::unique_ptr<Database> DatabaseCodec::decode(std::string_view text, const Database& prototype,
                                                std::string_view iv, std::string_view key,
                                                std::string& error) {
    if (text.empty()) {
        error = "the file is empty";
        return nullptr;
    }
    const std::string plain = varnik::AES::Decode(text, iv, key);
    // A record's JSON has at least its braces, so empty plain text can only mean failure.
    if (plain.empty()) {
        error = engine::crypto::base64Decode(text) ? "cannot decrypt (damaged, or written under another key)"
                                                   : "not Base64 text";
        return nullptr;
    }
    try {
        const RecordJson json = RecordJson::parse(plain, nullptr, false);
        if (json.is_discarded()) {
            error = "the decrypted text is not JSON";
            return nullptr;
        }
        recordjson::requireObject(json, "the record");
        // Filled apart from `prototype`, so a readJson that throws halfway leaves the caller's
        // record untouched.
        std::unique_ptr<Database> database = prototype.createEmpty();
        database->readJson(json);
        return database;
    } catch (const std::exception& e) {
        error = e.what();
        return nullptr;
    }
}

} // namespace tidalo
