/*
 * Checks the byte-level Base64 and AES-CBC functions of engine::crypto with published vectors,
 * round trips and bad input, then the text-level varnik::AES, which takes its key and IV as
 * Base64. The two levels report failure differently: base64Decode and the CBC functions give a
 * result that tests false, while varnik::AES gives an empty string. str() and hex() turn bytes
 * into text and hex digits into bytes for the comparisons, and the AES tests share the Base64
 * constants defined in the middle.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/data/aes.h"
#include "engine/crypto/crypto.h"

namespace {

using engine::crypto::Bytes;

std::string str(const Bytes& b) {
    return std::string(b.begin(), b.end());
}

// Reads two digits at a time, so "2b7e" gives the bytes 0x2b and 0x7e. The loop condition leaves
// out a single digit at the end.
Bytes hex(std::string_view h) {
    Bytes out;
    for (size_t i = 0; i + 1 < h.size(); i += 2)
        out.push_back(static_cast<uint8_t>(std::stoi(std::string(h.substr(i, 2)), nullptr, 16)));
    return out;
}

TEST(Base64, EncodesTheRfc4648Vectors) {
    EXPECT_EQ(engine::crypto::base64Encode(std::string_view("")), "");
    // One byte fills two characters and needs two padding signs, two bytes need one, and three
    // bytes need none.
    EXPECT_EQ(engine::crypto::base64Encode(std::string_view("f")), "Zg==");
    EXPECT_EQ(engine::crypto::base64Encode(std::string_view("fo")), "Zm8=");
    EXPECT_EQ(engine::crypto::base64Encode(std::string_view("foo")), "Zm9v");
    EXPECT_EQ(engine::crypto::base64Encode(std::string_view("foob")), "Zm9vYg==");
    EXPECT_EQ(engine::crypto::base64Encode(std::string_view("fooba")), "Zm9vYmE=");
    EXPECT_EQ(engine::crypto::base64Encode(std::string_view("foobar")), "Zm9vYmFy");
}

TEST(Base64, DecodesTheRfc4648VectorsAndSkipsWhiteSpace) {
    EXPECT_EQ(str(*engine::crypto::base64Decode("")), "");
    EXPECT_EQ(str(*engine::crypto::base64Decode("Zg==")), "f");
    EXPECT_EQ(str(*engine::crypto::base64Decode("Zm8=")), "fo");
    EXPECT_EQ(str(*engine::crypto::base64Decode("Zm9v")), "foo");
    EXPECT_EQ(str(*engine::crypto::base64Decode("Zm9vYmFy")), "foobar");
    // White space does not count towards the length: without it the text is "Zm9vYmE=", eight
    // characters or two full groups.
    EXPECT_EQ(str(*engine::crypto::base64Decode(" Zm9v\r\nYmE=\n")), "fooba");
}

TEST(Base64, RefusesTextThatIsNotBase64) {
    EXPECT_FALSE(engine::crypto::base64Decode("Zm9"));      // not a multiple of four
    EXPECT_FALSE(engine::crypto::base64Decode("Zm9v!mFy")); // outside the alphabet
    EXPECT_FALSE(engine::crypto::base64Decode("Zm-v"));     // URL alphabet
    EXPECT_FALSE(engine::crypto::base64Decode("Z==="));     // too much padding
    EXPECT_FALSE(engine::crypto::base64Decode("Zg==Zm9v")); // data after padding
    EXPECT_FALSE(engine::crypto::base64Decode("Zg=a"));     // data inside padding
    // The space would be skipped, but the brackets and the comma are outside the alphabet.
    EXPECT_FALSE(engine::crypto::base64Decode("plain json [1,2]"));
}

TEST(Base64, RoundTripsEveryByte) {
    Bytes all;
    for (int i = 0; i < 256; ++i)
        all.push_back(static_cast<uint8_t>(i));
    // Lengths 0, 7, 14 and so on up to 252. As 7 leaves a remainder of 1 when divided by 3, they
    // pass through the three cases of no, two and one padding sign.
    for (size_t n = 0; n < all.size(); n += 7) {
        Bytes part(all.begin(), all.begin() + static_cast<long>(n));
        EXPECT_EQ(*engine::crypto::base64Decode(engine::crypto::base64Encode(part)), part);
    }
}

// NIST SP 800-38A F.2.1 (CBC-AES128.Encrypt); PKCS#7 adds one block of padding after it.
TEST(AesCbc, MatchesTheNistVectorAndPadsWithPkcs7) {
    // 32 hex digits are 16 bytes, which selects AES-128.
    const Bytes key = hex("2b7e151628aed2a6abf7158809cf4f3c");
    const Bytes iv = hex("000102030405060708090a0b0c0d0e0f");
    const Bytes plain = hex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
                            "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
    const Bytes expected = hex("7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
                               "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7");
    const auto cipher = engine::crypto::aesCbcEncrypt(plain, key, iv);
    ASSERT_TRUE(cipher);
    ASSERT_EQ(cipher->size(), plain.size() + 16);
    // The published vector has no padding, so the first 64 of the 80 bytes are compared.
    // Decrypting has to take the padding block off again to give the plain text.
    EXPECT_EQ(Bytes(cipher->begin(), cipher->begin() + 64), expected);
    EXPECT_EQ(*engine::crypto::aesCbcDecrypt(*cipher, key, iv), plain);
}

// NIST SP 800-38A F.2.5 (CBC-AES256.Encrypt), first block.
TEST(AesCbc, SelectsAes256ByKeyLength) {
    // 64 hex digits are 32 bytes. The functions have no argument for the AES variant; the length
    // of the key decides.
    const Bytes key = hex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
    const Bytes iv = hex("000102030405060708090a0b0c0d0e0f");
    const Bytes plain = hex("6bc1bee22e409f96e93d7e117393172a");
    const auto cipher = engine::crypto::aesCbcEncrypt(plain, key, iv);
    ASSERT_TRUE(cipher);
    EXPECT_EQ(Bytes(cipher->begin(), cipher->begin() + 16), hex("f58c4c04d6e5f1ba779eabfb5f7bfbd6"));
}

TEST(AesCbc, RefusesWrongLengthsAndBadPadding) {
    // AES knows keys of 16, 24 and 32 bytes and an IV of one 16-byte block, so the key of 20 and
    // the IV of 8 have to be refused.
    const Bytes key16(16, 1), key24(24, 2), key32(32, 3), key20(20, 4), iv(16, 5), iv8(8, 6);
    const Bytes plain = {1, 2, 3};
    EXPECT_TRUE(engine::crypto::aesCbcEncrypt(plain, key16, iv));
    EXPECT_TRUE(engine::crypto::aesCbcEncrypt(plain, key24, iv));
    EXPECT_TRUE(engine::crypto::aesCbcEncrypt(plain, key32, iv));
    EXPECT_FALSE(engine::crypto::aesCbcEncrypt(plain, key20, iv));
    EXPECT_FALSE(engine::crypto::aesCbcEncrypt(plain, key16, iv8));
    EXPECT_FALSE(engine::crypto::aesCbcDecrypt(Bytes(15, 0), key16, iv)); // not whole blocks
    // Padding adds at least one byte, so even an empty text encrypts to a whole block, and empty
    // cipher data cannot be genuine.
    EXPECT_FALSE(engine::crypto::aesCbcDecrypt(Bytes(), key16, iv));
    // A block whose last byte is 0 is never valid PKCS#7 padding.
    const auto zero = engine::crypto::aesCbcEncrypt(Bytes(16, 0), key16, iv);
    ASSERT_TRUE(zero);
    // The 16 zeros encrypt to two blocks, the second being padding alone. Cutting that one off
    // leaves a block that decrypts to zeros, and so ends in the byte 0.
    const Bytes firstBlock(zero->begin(), zero->begin() + 16);
    EXPECT_FALSE(engine::crypto::aesCbcDecrypt(firstBlock, key16, iv));
}

// Base64 keys and IVs as the settings asset holds them.
const std::string kKey16 = engine::crypto::base64Encode(std::string_view("0123456789abcdef"));
const std::string kKey24 = engine::crypto::base64Encode(std::string_view("0123456789abcdef01234567"));
const std::string kKey32 = engine::crypto::base64Encode(std::string_view("0123456789abcdef0123456789abcdef"));
const std::string kIv = engine::crypto::base64Encode(std::string_view("fedcba9876543210"));

TEST(AES, EncodesAndDecodesUtf8TextWithEveryKeySize) {
    const std::string text = "[{\"id\":1,\"value\":\"한국어 日本語 ไทย\"}]";
    for (const std::string& key : {kKey16, kKey24, kKey32}) {
        // The IV comes before the key here, while engine::crypto::aesCbcEncrypt takes the key
        // first. Both are strings, so the compiler would not notice a swap.
        const std::string crypto = varnik::AES::encode(text, kIv, key);
        ASSERT_FALSE(crypto.empty());
        EXPECT_NE(crypto, text);
        EXPECT_TRUE(engine::crypto::base64Decode(crypto));
        EXPECT_EQ(varnik::AES::decode(crypto, kIv, key), text);
        EXPECT_EQ(varnik::AES::Decode(varnik::AES::Encode(text, kIv, key), kIv, key), text);
    }
}

// Nothing random goes into the result, so equal input gives equal text, and stored output can be
// compared directly.
TEST(AES, IsDeterministicForOneKeyAndIv) {
    EXPECT_EQ(varnik::AES::encode("abc", kIv, kKey32), varnik::AES::encode("abc", kIv, kKey32));
    EXPECT_NE(varnik::AES::encode("abc", kIv, kKey32), varnik::AES::encode("abc", kIv, kKey16));
}

// Empty text passes through instead of becoming a block of padding. An empty result can therefore
// mean empty input as well as a failure.
TEST(AES, EmptyTextGivesEmptyText) {
    EXPECT_EQ(varnik::AES::encode("", kIv, kKey32), "");
    EXPECT_EQ(varnik::AES::decode("", kIv, kKey32), "");
}

TEST(AES, DecodeOfTextThatIsNotBase64GivesEmptyText) {
    EXPECT_EQ(varnik::AES::decode("this is not base64!", kIv, kKey32), "");
    EXPECT_EQ(varnik::AES::decode("[{\"id\":1}]", kIv, kKey32), "");
}

TEST(AES, AKeyOrIvOfTheWrongLengthGivesEmptyText) {
    const std::string key20 = engine::crypto::base64Encode(std::string_view("01234567890123456789"));
    const std::string iv12 = engine::crypto::base64Encode(std::string_view("012345678901"));
    // Encrypted with a good key and IV, so that the failures of decode below come from the key or
    // IV passed to it.
    const std::string crypto = varnik::AES::encode("hello", kIv, kKey32);
    EXPECT_EQ(varnik::AES::encode("hello", kIv, key20), "");
    EXPECT_EQ(varnik::AES::decode(crypto, kIv, key20), "");
    EXPECT_EQ(varnik::AES::encode("hello", iv12, kKey32), "");
    EXPECT_EQ(varnik::AES::decode(crypto, iv12, kKey32), "");
    EXPECT_EQ(varnik::AES::encode("hello", kIv, "not base64 at all"), "");
    EXPECT_EQ(varnik::AES::decode(crypto, "", kKey32), "");
}

TEST(AES, DecodeWithTheWrongKeyGivesEmptyText) {
    // The text, key and IV are fixed, so the cipher text and the outcome of the wrong keys are the
    // same on repeated runs.
    const std::string crypto = varnik::AES::encode("hello", kIv, kKey32);
    // Wrong keys almost always break the padding; these ones are known to.
    EXPECT_EQ(varnik::AES::decode(crypto, kIv, kKey16), "");
    EXPECT_EQ(varnik::AES::decode(crypto, kIv, kKey24), "");
}

} // namespace
