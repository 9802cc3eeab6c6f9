/*
 * Encrypts and decrypts text whose key, IV and cipher text travel as Base64. The AES functions
 * decode the key and IV on each call, while AESEncoder keeps the decoded bytes and a cipher buffer
 * between calls, so one encoder must not be shared by threads without a lock.
 */
#include "core/data/aes.h"

#include "engine/crypto/crypto.h"

namespace varnik {
namespace {
std::span<const uint8_t> bytesOf(std::string_view s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}
} // namespace

std::string AES::encode(std::string_view text, std::string_view iv, std::string_view key) {
    if (text.empty()) return {};
    try {
        const auto k = engine::crypto::base64Decode(key);
        const auto v = engine::crypto::base64Decode(iv);
        if (!k || !v) return {};
        const auto cipher = engine::crypto::aesCbcEncrypt(bytesOf(text), *k, *v);
        if (!cipher) return {};
        return engine::crypto::base64Encode(*cipher);
    } catch (...) {
        // Also covers exceptions such as std::bad_alloc, which keeps the promise that nothing
        // throws.
        return {};
    }
}

std::string AES::decode(std::string_view cryptoText, std::string_view iv, std::string_view key) {
    if (cryptoText.empty()) return {};
    try {
        const auto k = engine::crypto::base64Decode(key);
        const auto v = engine::crypto::base64Decode(iv);
        const auto data = engine::crypto::base64Decode(cryptoText);
        if (!k || !v || !data) return {};
        const auto plain = engine::crypto::aesCbcDecrypt(*data, *k, *v);
        if (!plain) return {};
        return std::string(plain->begin(), plain->end());
    } catch (...) {
        return {};
    }
}

bool AESEncoder::useKey(std::string_view iv, std::string_view key) {
    // A pair that failed to decode is remembered too, so repeating it returns false without
    // decoding again.
    if (m_ivText == iv && m_keyText == key && !m_ivText.empty()) return m_keyUsable;
    m_ivText = iv;
    m_keyText = key;
    const auto k = engine::crypto::base64Decode(key);
    const auto v = engine::crypto::base64Decode(iv);
    // Tells only that both texts were valid Base64; a wrong length shows up later, when
    // aesCbcEncrypt fails.
    m_keyUsable = k && v;
    m_key = k.value_or(engine::crypto::Bytes());
    m_iv = v.value_or(engine::crypto::Bytes());
    return m_keyUsable;
}

// Padding adds 1 to 16 bytes, hence the 16 in the reserve: 1000 bytes of text ask for 1016 * 3 / 2
// = 1524, enough for later texts of up to 1508 bytes. `text` must not be a view of `out`, which is
// cleared first.
bool AESEncoder::encode(std::string_view text, std::string_view iv, std::string_view key, std::string& out) {
    out.clear();
    if (text.empty() || !useKey(iv, key)) return false;
    // Room for texts that grow a little, so that the next ones fit the kept buffer.
    if (m_cipher.capacity() < text.size() + 16) m_cipher.reserve((text.size() + 16) * 3 / 2);
    if (!engine::crypto::aesCbcEncrypt(bytesOf(text), m_key, m_iv, m_cipher)) return false;
    engine::crypto::base64Encode(m_cipher, out);
    return true;
}

} // namespace varnik
