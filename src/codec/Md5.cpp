// MD5 digests for the save store's integrity checks, computed by OpenSSL's EVP interface.
#include "codec/Md5.h"

#ifdef __EMSCRIPTEN__
#include "codec/SmallCrypto.h"
#else
#include <openssl/evp.h>
#endif

#include <memory>
#include <stdexcept>

namespace Codec {

#ifdef __EMSCRIPTEN__
// The page has no OpenSSL: the small implementation gives the same digests.
std::string Md5Hex(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (std::uint8_t byte : Small::Md5(bytes)) {
        hex.push_back(kHex[byte >> 4]);
        hex.push_back(kHex[byte & 0x0F]);
    }
    return hex;
}
#else

namespace {

// Every guarded read and write takes a digest: fetch the algorithm once and reuse one
// context per thread instead of paying for both on each call.
const EVP_MD* Md5Algorithm() {
    static EVP_MD* algorithm = EVP_MD_fetch(nullptr, "MD5", nullptr);
    return algorithm;
}

EVP_MD_CTX* Context() {
    thread_local const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(),
                                                                                   &EVP_MD_CTX_free);
    return ctx.get();
}

} // namespace

std::string Md5Hex(std::string_view bytes) {
    EVP_MD_CTX* ctx = Context();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!ctx || !Md5Algorithm() || EVP_DigestInit_ex(ctx, Md5Algorithm(), nullptr) != 1 ||
        EVP_DigestUpdate(ctx, bytes.data(), bytes.size()) != 1 ||
        EVP_DigestFinal_ex(ctx, digest, &length) != 1 || length != 16) {
        throw std::runtime_error("MD5 digest failed");
    }

    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(2 * length);
    for (unsigned int i = 0; i < length; ++i) {
        hex.push_back(kHex[digest[i] >> 4]);
        hex.push_back(kHex[digest[i] & 0x0F]);
    }
    return hex;
}

#endif

} // namespace Codec
