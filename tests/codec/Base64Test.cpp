// Base64 against the RFC 4648 vectors, the strict decoder's rejections, and every byte value.
#include "codec/Base64.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::vector<std::uint8_t> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

TEST(Base64Test, Rfc4648VectorsBothWays) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(Codec::Base64Encode(Bytes(plain)), encoded);
        const auto decoded = Codec::Base64Decode(encoded);
        ASSERT_TRUE(decoded.has_value()) << encoded;
        EXPECT_EQ(*decoded, Bytes(plain)) << encoded;
    }
}

TEST(Base64Test, RejectsMalformedText) {
    using namespace std::string_view_literals;
    const std::string_view cases[] = {
        "Zg="sv,          // length not a multiple of 4
        "Zm9vY"sv,        //
        "Zm9*"sv,         // character outside the alphabet
        "Zm9-"sv,         // URL-safe alphabet is not ours
        "Zm9_"sv,         //
        "Zm\xC3\xA9"sv,   // non-ASCII
        "Zm\0v"sv,        // embedded NUL
        "Zm 9"sv,         // whitespace
        "Zm9v\nZg="sv,    //
        "Zg==Zm9v"sv,     // padding before the end
        "Zm=v"sv,         // padding inside the last group
        "=Zm9"sv,         //
        "Z==="sv,         // three padding characters
        "===="sv,         //
    };
    for (const auto text : cases) {
        EXPECT_FALSE(Codec::Base64Decode(text).has_value())
            << "accepted \"" << std::string(text) << "\" of " << text.size() << " chars";
    }
}

TEST(Base64Test, AcceptsNonZeroUnusedBitsInLastCharacter) {
    // "Zh==" differs from "Zg==" only in bits that carry no data.
    EXPECT_EQ(Codec::Base64Decode("Zh=="), Bytes("f"));
    EXPECT_EQ(Codec::Base64Decode("Zm9="), Bytes("fo"));
}

TEST(Base64Test, RoundTripsEveryByteValue) {
    std::vector<std::uint8_t> all(256);
    for (int i = 0; i < 256; ++i) {
        all[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    }
    // Every tail length (0, 1, 2 leftover bytes) goes through the padding paths.
    for (std::size_t size = 254; size <= 256; ++size) {
        const std::vector<std::uint8_t> bytes(all.begin(), all.begin() + static_cast<long>(size));
        const std::string text = Codec::Base64Encode(bytes);
        EXPECT_EQ(text.size(), (size + 2) / 3 * 4);
        EXPECT_EQ(Codec::Base64Decode(text), bytes);
    }
}

} // namespace
