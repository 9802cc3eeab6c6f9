/*
 * Converts bytes to base64 text and back, and encrypts or decrypts them with AES-CBC through
 * OpenSSL's EVP interface. Both AES directions meet in one helper that checks lengths, drives the
 * cipher and sizes the result; the public functions only choose the direction and the form of the
 * result. No state is kept between calls.
 */
#include "engine/crypto/crypto.h"

#include <openssl/evp.h>

#include <array>
#include <climits>
#include <memory>

namespace engine::crypto {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Inverse of kAlphabet, built at compile time: 'A' gives 0, '/' gives 63, and -1 marks bytes
// outside the alphabet, '=' and white space among them.
constexpr std::array<int8_t, 256> makeDecodeTable() {
    std::array<int8_t, 256> table{};
    for (auto& v : table)
        v = -1;
    for (int i = 0; i < 64; ++i)
        table[static_cast<uint8_t>(kAlphabet[i])] = static_cast<int8_t>(i);
    return table;
}
constexpr std::array<int8_t, 256> kDecode = makeDecodeTable();

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

const EVP_CIPHER* cipherFor(size_t keyLength) {
    switch (keyLength) {
    case 16:
        return EVP_aes_128_cbc();
    case 24:
        return EVP_aes_192_cbc();
    case 32:
        return EVP_aes_256_cbc();
    default:
        return nullptr;
    }
}

struct CtxDeleter {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

// Clears `out` first, so a refusal for wrong lengths also leaves it empty. `in` must not view the
// storage of `out`, which is overwritten before the input is read.
bool run(bool encrypt, std::span<const uint8_t> in, std::span<const uint8_t> key, std::span<const uint8_t> iv,
         Bytes& out) {
    out.clear();
    const EVP_CIPHER* cipher = cipherFor(key.size());
    if (!cipher || iv.size() != 16) return false;
    // EVP counts bytes in int; the margin keeps both the input length and the padded output length
    // within it.
    if (in.size() > static_cast<size_t>(INT_MAX - 32)) return false;
    if (!encrypt && (in.empty() || in.size() % 16 != 0)) return false;
    std::unique_ptr<EVP_CIPHER_CTX, CtxDeleter> ctx(EVP_CIPHER_CTX_new());
    if (!ctx) return false;
    if (EVP_CipherInit_ex(ctx.get(), cipher, nullptr, key.data(), iv.data(), encrypt ? 1 : 0) != 1)
        return false;
    EVP_CIPHER_CTX_set_padding(ctx.get(), 1);
    // Padding adds 1 to 16 bytes, so one extra block is enough: 20 plain bytes get room for 36,
    // and the last resize cuts that to the 32 written.
    out.resize(in.size() + 16);
    int written = 0;
    // Empty plain text skips the update and still yields one 16-byte block, made wholly of padding
    // by the final call.
    if (!in.empty() &&
        EVP_CipherUpdate(ctx.get(), out.data(), &written, in.data(), static_cast<int>(in.size())) != 1) {
        out.clear();
        return false;
    }
    int last = 0;
    // When decrypting, this call checks the padding; on failure the plain text already written by
    // the update is dropped.
    if (EVP_CipherFinal_ex(ctx.get(), out.data() + written, &last) != 1) {
        out.clear();
        return false;
    }
    out.resize(static_cast<size_t>(written + last));
    return true;
}

// An empty value differs from none: decrypting a lone block of padding succeeds with zero bytes.
std::optional<Bytes> run(bool encrypt, std::span<const uint8_t> in, std::span<const uint8_t> key,
                         std::span<const uint8_t> iv) {
    Bytes out;
    if (!run(encrypt, in, key, iv, out)) return std::nullopt;
    return out;
}

} // namespace

std::string base64Encode(std::span<const uint8_t> data) {
    std::string out;
    base64Encode(data, out);
    return out;
}

void base64Encode(std::span<const uint8_t> data, std::string& out) {
    out.clear();
    out.reserve((data.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= data.size(); i += 3) {
        // Three bytes become four 6-bit indices: 1, 2, 3 pack to 0x010203, split into 0, 16, 8, 3
        // and come out as AQID.
        const uint32_t n = (uint32_t(data[i]) << 16) | (uint32_t(data[i + 1]) << 8) | data[i + 2];
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += kAlphabet[(n >> 6) & 63];
        out += kAlphabet[n & 63];
    }
    const size_t rest = data.size() - i;
    if (rest == 1) {
        const uint32_t n = uint32_t(data[i]) << 16;
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += "==";
    } else if (rest == 2) {
        const uint32_t n = (uint32_t(data[i]) << 16) | (uint32_t(data[i + 1]) << 8);
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += kAlphabet[(n >> 6) & 63];
        out += '=';
    }
}

std::optional<Bytes> base64Decode(std::string_view text) {
    Bytes out;
    out.reserve(text.size() / 4 * 3);
    uint32_t group = 0;
    int filled = 0;  // characters of the current group
    int padding = 0; // '=' in the current group
    bool ended = false;
    for (char c : text) {
        if (isSpace(c)) continue;
        if (ended) return std::nullopt; // something after the padded last group
        if (c == '=') {
            if (filled < 2) return std::nullopt; // padding fills only the last one or two places
            ++padding;
            // Padding shifts in zeros so the bytes stay at their usual places: AQ== leaves
            // 0x010000, and only its top byte, 1, is output.
            group <<= 6;
        } else {
            const int8_t v = kDecode[static_cast<uint8_t>(c)];
            if (v < 0 || padding > 0) return std::nullopt;
            group = (group << 6) | static_cast<uint32_t>(v);
        }
        if (++filled == 4) {
            out.push_back(static_cast<uint8_t>(group >> 16));
            if (padding < 2) out.push_back(static_cast<uint8_t>(group >> 8));
            if (padding < 1) out.push_back(static_cast<uint8_t>(group));
            ended = padding > 0;
            group = 0;
            filled = 0;
            padding = 0;
        }
    }
    // A cut-off group is refused; empty or all-white text passes and gives an empty value.
    if (filled != 0) return std::nullopt;
    return out;
}

std::optional<Bytes> aesCbcEncrypt(std::span<const uint8_t> plain, std::span<const uint8_t> key,
                                   std::span<const uint8_t> iv) {
    return run(true, plain, key, iv);
}

bool aesCbcEncrypt(std::span<const uint8_t> plain, std::span<const uint8_t> key, std::span<const uint8_t> iv,
                   Bytes& out) {
    return run(true, plain, key, iv, out);
}

std::optional<Bytes> aesCbcDecrypt(std::span<const uint8_t> cipher, std::span<const uint8_t> key,
                                   std::span<const uint8_t> iv) {
    return run(false, cipher, key, iv);
}

} // namespace engine::crypto
