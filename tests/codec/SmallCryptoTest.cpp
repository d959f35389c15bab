// The small MD5 and AES-128-CBC of the web build give the desktop's OpenSSL bytes exactly.
#include "codec/Md5.h"
#include "codec/SmallCrypto.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Writes the high half of each byte first, in lower case and with leading zeros kept: 0x0F gives
// "0f". A 16-byte digest therefore always has 32 characters and compares directly with Md5Hex.
std::string Hex(std::span<const std::uint8_t> bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (std::uint8_t b : bytes) {
        hex.push_back(kHex[b >> 4]);
        hex.push_back(kHex[b & 0x0F]);
    }
    return hex;
}

// The reference result. The input must be whole 16-byte blocks, because padding is off and the
// final call fails on a partial block.
std::vector<std::uint8_t> OpenSslCbc(bool encrypt, const std::uint8_t* key, const std::uint8_t* iv,
                                     const std::vector<std::uint8_t>& in) {
    std::unique_ptr<EVP_CIPHER_CTX, void (*)(EVP_CIPHER_CTX*)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    EXPECT_EQ(EVP_CipherInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, key, iv, encrypt ? 1 : 0), 1);
    // With padding on, encrypting 16 bytes would give 32 and the outputs could not be compared.
    EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
    std::vector<std::uint8_t> out(in.size() + 16);
    int written = 0, last = 0;
    EXPECT_EQ(EVP_CipherUpdate(ctx.get(), out.data(), &written, in.data(), static_cast<int>(in.size())), 1);
    EXPECT_EQ(EVP_CipherFinal_ex(ctx.get(), out.data() + written, &last), 1);
    out.resize(static_cast<std::size_t>(written + last));
    return out;
}

// Every length around the 56- and 64-byte edges of MD5's padding, and multibyte text.
TEST(SmallCryptoTest, Md5EqualsOpenSslAtEveryPaddingEdge) {
    std::string text;
    // The check comes before the text grows, so the first round hashes an empty text. A length of
    // 55 still fits one block with the marker byte and the 8-byte length, 55 + 1 + 8 = 64, and 56
    // needs a second.
    for (int length = 0; length <= 200; ++length) {
        EXPECT_EQ(Hex(Codec::Small::Md5(text)), Codec::Md5Hex(text)) << "length " << length;
        text.push_back(static_cast<char>('a' + length % 26));
    }
    const std::string japanese = "名無しのリスが森で木の実を集めています。";
    EXPECT_EQ(Hex(Codec::Small::Md5(japanese)), "f4508fe066d64eee2967da03341ba511");
}

TEST(SmallCryptoTest, Aes128CbcMatchesTheStandardVector) {
    // FIPS 197, appendix C.1: one block with a zero IV is plain AES-128.
    std::uint8_t key[16], iv[16] = {};
    std::vector<std::uint8_t> plain(16);
    // The key is 00, 01 up to 0f and the block is 00, 11 up to ff, as 15 * 0x11 = 255.
    for (int i = 0; i < 16; ++i) key[i] = static_cast<std::uint8_t>(i), plain[i] = static_cast<std::uint8_t>(i * 0x11);
    std::vector<std::uint8_t> sealed;
    ASSERT_TRUE(Codec::Small::Aes128Cbc(true, std::span<const std::uint8_t, 16>(key), std::span<const std::uint8_t, 16>(iv),
                                        plain, sealed));
    EXPECT_EQ(Hex(sealed), "69c4e0d86a7b0430d8cdb78070b4c55a");
}

TEST(SmallCryptoTest, Aes128CbcEqualsOpenSslBothWays) {
    std::uint8_t key[16], iv[16];
    // Key and IV follow different patterns, so mixing them up would show. The cast keeps the low 8
    // bits: for i = 15 the key byte is 560 - 512 = 48.
    for (int i = 0; i < 16; ++i) key[i] = static_cast<std::uint8_t>(37 * i + 5), iv[i] = static_cast<std::uint8_t>(201 - 11 * i);
    // One block uses only the IV; two and seven also test the chaining from each block to the
    // next.
    for (std::size_t blocks : {1u, 2u, 7u}) {
        std::vector<std::uint8_t> plain(blocks * 16);
        for (std::size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<std::uint8_t>(i * 7 + blocks);
        std::vector<std::uint8_t> sealed, opened;
        ASSERT_TRUE(Codec::Small::Aes128Cbc(true, std::span<const std::uint8_t, 16>(key),
                                            std::span<const std::uint8_t, 16>(iv), plain, sealed));
        EXPECT_EQ(sealed, OpenSslCbc(true, key, iv, plain)) << blocks << " blocks";
        ASSERT_TRUE(Codec::Small::Aes128Cbc(false, std::span<const std::uint8_t, 16>(key),
                                            std::span<const std::uint8_t, 16>(iv), sealed, opened));
        EXPECT_EQ(opened, plain);
    }
    std::vector<std::uint8_t> out;
    // 15 bytes are no whole block, and the function refuses them instead of padding.
    EXPECT_FALSE(Codec::Small::Aes128Cbc(true, std::span<const std::uint8_t, 16>(key), std::span<const std::uint8_t, 16>(iv),
                                         std::vector<std::uint8_t>(15), out));
}

} // namespace
