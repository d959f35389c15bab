// The single-text record stream: exact bytes, buffer growth, round trips through Base64 and
// rejection of damaged streams.
#include "codec/Base64.h"
#include "codec/NrbfRecords.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Bytes from hex digits; spaces only group the fields for the reader.
std::vector<std::uint8_t> Hex(std::string_view digits) {
    std::vector<std::uint8_t> bytes;
    // Holds the first digit of a pair, or -1 when none is waiting. It survives spaces, so grouping
    // cannot shift the pairs.
    int high = -1;
    for (const char c : digits) {
        if (c == ' ') {
            continue;
        }
        // Setting bit 0x20 turns an upper-case letter into lower case: 'F' (0x46) becomes 'f'
        // (0x66) and yields 15. Other characters are not checked, so the input must consist of hex
        // digits and spaces.
        const int value = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
        if (high < 0) {
            high = value;
        } else {
            // The first digit is the high half: "6" then "1" gives 6 << 4 | 1 = 0x61. A last digit
            // without a partner would be dropped.
            bytes.push_back(static_cast<std::uint8_t>(high << 4 | value));
            high = -1;
        }
    }
    return bytes;
}

// The header, string record and end record around the text, without the zero tail.
constexpr std::size_t RecordsSize(std::size_t textSize) {
    // Counts the bytes of the length prefix, which carry seven bits apiece. A size of 127 takes
    // one, 128 takes two, and 16384 takes three, since 16384 >> 7 is 128 and needs two more.
    std::size_t prefix = 1;
    for (std::size_t rest = textSize >> 7; rest != 0; rest >>= 7) {
        ++prefix;
    }
    // 17 bytes of header (type and four 32-bit fields), 5 for the string record's type and id,
    // then prefix, text and the end byte. "abc" gives 17 + 5 + 1 + 3 + 1 = 27.
    return 17 + 5 + prefix + textSize + 1;
}

TEST(NrbfRecordsTest, WritesExactRecordsThenZeroPadding) {
    const std::vector<std::uint8_t> expected = Hex(
        "00 01000000 ffffffff 01000000 00000000" // header: root 1, header -1, version 1.0
        "06 01000000 03 616263"                  // text object 1, "abc"
        "0b");                                   // message end
    const auto bytes = Codec::NrbfWriteString("abc");
    // Fatal, because the next line takes an iterator 27 bytes in.
    ASSERT_EQ(bytes.size(), 256u);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 27), expected);
    for (std::size_t i = expected.size(); i < bytes.size(); ++i) {
        ASSERT_EQ(bytes[i], 0) << "at " << i;
    }
}

TEST(NrbfRecordsTest, WritesMultiByteLengthPrefixLowBitsFirst) {
    // Sizes on both sides of the steps from one to two and from two to three bytes, and some in
    // between. 200 is split into its low seven bits, 0x48, sent as c8 with the continuation bit
    // set, and the remaining 1, sent as 01.
    const std::pair<std::size_t, std::vector<std::uint8_t>> cases[] = {
        {127, Hex("7f")},
        {128, Hex("8001")},
        {200, Hex("c801")},
        {16383, Hex("ff7f")},
        {16384, Hex("808001")},
        {20000, Hex("a09c01")},
    };
    for (const auto& [size, prefix] : cases) {
        const auto bytes = Codec::NrbfWriteString(std::string(size, 'x'));
        // The prefix starts at byte 22, after the header's 17 bytes and the record's type and id.
        // The buffer must reach past it before the iterators below are formed.
        ASSERT_GE(bytes.size(), 22 + prefix.size());
        EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 22,
                                            bytes.begin() + 22 + static_cast<long>(prefix.size())),
                  prefix)
            << size;
    }
}

TEST(NrbfRecordsTest, SmallStreamIs344Base64Characters) {
    // Base64 turns three bytes, or a started group of them, into four characters: 256 bytes make
    // 86 groups and so 344 characters. The Japanese name is 18 bytes in UTF-8 and its records take
    // 42, so it still fits the smallest buffer.
    EXPECT_EQ(Codec::NrbfWriteString("").size(), 256u);
    EXPECT_EQ(Codec::Base64Encode(Codec::NrbfWriteString("")).size(), 344u);
    EXPECT_EQ(Codec::Base64Encode(Codec::NrbfWriteString("名無しのリス")).size(), 344u);
}

TEST(NrbfRecordsTest, RoundTripsThroughBase64WithDoublingCapacity) {
    struct Case {
        std::string name;
        std::string text;
        std::size_t capacity;
    };
    // With a two-byte length prefix the records take 25 + n bytes.
    static_assert(RecordsSize(231) == 256);
    // The capacity is the first doubling of 256 that holds the records. 231 bytes fill 256 exactly
    // and 232 need 257, hence 512. With a three-byte prefix, 20000 bytes need 20026, hence 32768.
    const Case cases[] = {
        {"empty", "", 256},
        {"ascii", "Pip the hamster, level 3", 256},
        {"japanese", "名無しのリス", 256},
        {"fills 256 exactly", std::string(231, 'a'), 256},
        {"one byte over 256", std::string(232, 'a'), 512},
        {"300 bytes", std::string(300, 'b'), 512},
        {"over 1000 bytes", std::string(1500, 'c'), 2048},
        {"three-byte prefix", std::string(20000, 'd'), 32768},
        {"long japanese", [] {
             std::string s;
             // Twelve bytes of UTF-8, 200 times: 2400 bytes of text and 2425 of records, which no
             // longer fit 2048.
             for (int i = 0; i < 200; ++i) s += "森のリス";
             return s;
         }(), 4096},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto bytes = Codec::NrbfWriteString(c.text);
        EXPECT_EQ(bytes.size(), c.capacity);
        EXPECT_LE(RecordsSize(c.text.size()), bytes.size());
        const auto decoded = Codec::Base64Decode(Codec::Base64Encode(bytes));
        ASSERT_TRUE(decoded.has_value());
        // The reader returns an optional, and an empty one never equals a string. A rejected
        // stream therefore fails here even when the expected text is empty.
        EXPECT_EQ(Codec::NrbfReadString(*decoded), c.text);
        // The reader does not need the zero tail.
        EXPECT_EQ(Codec::NrbfReadString(std::span(bytes).first(RecordsSize(c.text.size()))),
                  c.text);
    }
}

TEST(NrbfRecordsTest, AcceptsOtherIdsAndWideLengthPrefix) {
    // In the five-byte prefix 8280808000 the first byte contributes 2 and the others add nothing,
    // so it means the same as a plain 02.
    const std::pair<std::string_view, std::string_view> cases[] = {
        // The root id is whatever the header names.
        {"00 07000000 ffffffff 01000000 00000000 06 07000000 02 6869 0b", "hi"},
        // A non-root text before the root is skipped.
        {"00 01000000 ffffffff 01000000 00000000 06 02000000 01 78 06 01000000 02 6869 0b", "hi"},
        // A length prefix may use all five bytes.
        {"00 01000000 ffffffff 01000000 00000000 06 01000000 8280808000 6869 0b", "hi"},
        // Anything behind the message end is ignored.
        {"00 01000000 ffffffff 01000000 00000000 06 01000000 00 0b ffff", ""},
    };
    for (const auto& [hex, text] : cases) {
        EXPECT_EQ(Codec::NrbfReadString(Hex(hex)), std::string(text)) << hex;
    }
}

TEST(NrbfRecordsTest, RejectsMalformedStreams) {
    // The two length cases sit on either side of what 32 bits can hold: ffffffff0f decodes to
    // 0xffffffff, which is -1 as a signed number, and 8080808010 to 2^32. In "string past the end"
    // the prefix 0a promises ten bytes where three remain.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"empty buffer", ""},
        {"truncated header", "00 01000000 ffffffff 0100"},
        {"wrong header type", "01 01000000 ffffffff 01000000 00000000 06 01000000 00 0b"},
        {"wrong version", "00 01000000 ffffffff 02000000 00000000 06 01000000 00 0b"},
        {"header only", "00 01000000 ffffffff 01000000 00000000"},
        {"unknown record type", "00 01000000 ffffffff 01000000 00000000 05 01000000 00 0b"},
        {"truncated object id", "00 01000000 ffffffff 01000000 00000000 06 0100"},
        {"missing length prefix", "00 01000000 ffffffff 01000000 00000000 06 01000000"},
        {"length prefix cut short", "00 01000000 ffffffff 01000000 00000000 06 01000000 80"},
        {"string past the end", "00 01000000 ffffffff 01000000 00000000 06 01000000 0a 6869 0b"},
        {"six-byte length prefix",
         "00 01000000 ffffffff 01000000 00000000 06 01000000 808080808000 0b"},
        {"negative length", "00 01000000 ffffffff 01000000 00000000 06 01000000 ffffffff0f 0b"},
        {"length beyond int32",
         "00 01000000 ffffffff 01000000 00000000 06 01000000 8080808010 0b"},
        {"missing message end", "00 01000000 ffffffff 01000000 00000000 06 01000000 02 6869"},
        {"padding but no message end",
         "00 01000000 ffffffff 01000000 00000000 06 01000000 02 6869 00 00 00"},
        {"no root text", "00 01000000 ffffffff 01000000 00000000 06 02000000 02 6869 0b"},
        {"two root texts",
         "00 01000000 ffffffff 01000000 00000000 06 01000000 00 06 01000000 00 0b"},
    };
    for (const auto& [name, hex] : cases) {
        EXPECT_FALSE(Codec::NrbfReadString(Hex(hex)).has_value()) << name;
    }
}

TEST(NrbfRecordsTest, DamagedStreamsNeverReadOutOfBounds) {
    const auto valid = Codec::NrbfWriteString(std::string(150, 'z') + "名無しのリス");
    // The text is 150 + 18 = 168 bytes, so the records take 193. Damage is confined to them, as
    // flips in the zero tail would mostly be ignored by the reader.
    const std::size_t records = RecordsSize(150 + 18);
    // A fixed seed makes a failing round come back on the next run.
    std::mt19937 random(20240611);
    for (int round = 0; round < 5000; ++round) {
        std::vector<std::uint8_t> damaged(valid.begin(), valid.begin() + static_cast<long>(records));
        // One to three single-bit flips; two may hit the same bit and cancel out.
        const int flips = 1 + static_cast<int>(random() % 3);
        for (int f = 0; f < flips; ++f) {
            damaged[random() % damaged.size()] ^= static_cast<std::uint8_t>(1u << (random() % 8));
        }
        if (random() % 2 == 0) {
            // About half the rounds are also cut to a random length; the + 1 lets both an empty
            // buffer and the full length occur. Shrinking a vector keeps its old allocation, which
            // is why the bytes are copied before reading.
            damaged.resize(random() % (damaged.size() + 1));
        }
        // An exact-size copy, so any read past the end hits the sanitizer's red zone.
        const std::vector<std::uint8_t> exact(damaged.begin(), damaged.end());
        const auto text = Codec::NrbfReadString(exact);
        // Either result is acceptable, since a flip inside the text can leave a readable stream.
        // What is returned must not be longer than the input it came from.
        if (text) {
            EXPECT_LE(text->size(), exact.size());
        }
    }
}

} // namespace
