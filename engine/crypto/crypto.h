#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine::crypto {

using Bytes = std::vector<uint8_t>;

// Base64, standard alphabet with '=' padding (RFC 4648 section 4).
std::string base64Encode(std::span<const uint8_t> data);
// The same text in place of what `out` held; allocates only when `out` has to grow.
void base64Encode(std::span<const uint8_t> data, std::string& out);
inline std::string base64Encode(std::string_view data) {
    return base64Encode(std::span(reinterpret_cast<const uint8_t*>(data.data()), data.size()));
}
// Strict decoding: only the standard alphabet, length a multiple of four, padding only at the end
// (ASCII white space anywhere is skipped). Anything else gives none.
std::optional<Bytes> base64Decode(std::string_view text);

// AES in CBC mode with PKCS#7 padding (OpenSSL EVP). The key length selects the variant: 16, 24
// or 32 bytes for AES-128, -192 or -256; the IV is 16 bytes. Wrong lengths, and a cipher text
// whose padding does not check out, give none.
std::optional<Bytes> aesCbcEncrypt(std::span<const uint8_t> plain, std::span<const uint8_t> key,
                                   std::span<const uint8_t> iv);
// The cipher text in place of what `out` held (a buffer kept between calls allocates only when it
// has to grow); false, with `out` empty, where aesCbcEncrypt gives none.
bool aesCbcEncrypt(std::span<const uint8_t> plain, std::span<const uint8_t> key, std::span<const uint8_t> iv,
                   Bytes& out);
std::optional<Bytes> aesCbcDecrypt(std::span<const uint8_t> cipher, std::span<const uint8_t> key,
                                   std::span<const uint8_t> iv);

} // namespace engine::crypto
