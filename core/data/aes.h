#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace varnik {

// Text helper of the library: UTF-8 text in and out, AES-CBC with PKCS#7 padding under
// a key and an initialisation vector both given as Base64 text (key: 16, 24 or 32 bytes selecting
// AES-128/-192/-256; IV: 16 bytes). The cipher text is Base64 text (standard alphabet, padded).
//
// Empty input gives the empty string; any failure inside (bad Base64, wrong key or IV length,
// bad padding) gives the empty string too. Nothing throws.
class AES {
public:
    // UTF-8 bytes of `text`, encrypted, returned as Base64 text.
    static std::string encode(std::string_view text, std::string_view iv, std::string_view key);
    // Base64-decodes `cryptoText`, decrypts it and returns the plain bytes as text.
    static std::string decode(std::string_view cryptoText, std::string_view iv, std::string_view key);

    // Capitalised aliases, the names the record and cloud code call.
    static std::string Encode(std::string_view text, std::string_view iv, std::string_view key) {
        return encode(text, iv, key);
    }
    static std::string Decode(std::string_view cryptoText, std::string_view iv, std::string_view key) {
        return decode(cryptoText, iv, key);
    }
};

// AES::encode under one key, again and again, into buffers it keeps: once they have grown to the
// texts' size, encoding allocates nothing. The key and IV are decoded once, when they change.
class AESEncoder {
public:
    // `out` becomes AES::encode(text, iv, key); false (with `out` empty) where that gives the empty
    // string.
    bool encode(std::string_view text, std::string_view iv, std::string_view key, std::string& out);

private:
    bool useKey(std::string_view iv, std::string_view key);

    std::string m_ivText;
    std::string m_keyText;
    bool m_keyUsable = false;
    std::vector<uint8_t> m_iv;
    std::vector<uint8_t> m_key;
    std::vector<uint8_t> m_cipher;
};

} // namespace varnik
