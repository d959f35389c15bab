// MD5 digests against the RFC 1321 vectors, plus UTF-8 and embedded-NUL inputs.
#include "codec/Md5.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

struct Md5Case {
    std::string_view input;
    std::string_view hex;
};

TEST(Md5Test, MatchesKnownDigests) {
    using namespace std::string_view_literals;
    const Md5Case cases[] = {
        {""sv, "d41d8cd98f00b204e9800998ecf8427e"sv},
        {"a"sv, "0cc175b9c0f1b6a831c399e269772661"sv},
        {"abc"sv, "900150983cd24fb0d6963f7d28e17f72"sv},
        {"message digest"sv, "f96b697d7cb7938d525a2f31aaf161d0"sv},
        {"abcdefghijklmnopqrstuvwxyz"sv, "c3fcd3d76192e4007dfb496cca67e13b"sv},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"sv,
         "d174ab98d277d9f5a5611c2c9f419d9f"sv},
        {"1234567890123456789012345678901234567890"
         "1234567890123456789012345678901234567890"sv,
         "57edf4a22be3c955ac49da2e2107b67a"sv},
        // The bytes of the UTF-8 text are hashed, not some other encoding of it.
        {"名無しのリスが森で木の実を集めています。"sv, "f4508fe066d64eee2967da03341ba511"sv},
        // A NUL inside the text is hashed like any other byte.
        {"a\0b"sv, "70350f6027bce3713f6b76473084309b"sv},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Codec::Md5Hex(c.input), c.hex) << "input of " << c.input.size() << " bytes";
    }
}

} // namespace
