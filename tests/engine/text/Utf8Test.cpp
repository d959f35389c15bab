// The strict UTF-8 reader: well-formed text passes as it is, and each form a lax decoder
// would take (overlong, surrogate, past U+10FFFF, cut short) is no text.
#include "engine/text/Utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Holds a validity check, a repairing converter and a decoder to one table of byte strings, so
// that all three must agree on what is text and on what display shows in place of the rest. The
// encoder is then tried alone, with code points that have no UTF-8 form.
struct Utf8Case {
    const char* name;
    std::string bytes;
    bool valid;
    std::string shown;  // as display shows it
};

class Utf8Test : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Test, OnlyWellFormedUtf8IsText) {
    const auto& c = GetParam();
    EXPECT_EQ(Engine::IsValidUtf8(c.bytes), c.valid);
    EXPECT_EQ(Engine::ValidUtf8(c.bytes), c.shown);
    std::string joined;
    // Encoding the decoded points again gives the shown string only if the decoder also yields one
    // U+FFFD for each bad byte.
    for (const auto& point : Engine::DecodeUtf8(c.bytes)) joined += Engine::EncodeUtf8(point.value);
    EXPECT_EQ(joined, c.shown) << "the decoder reads what display shows";
}

// A macro and not a constant, so that it joins with the string literals beside it, as in "a" R R
// "z".
#define R "\xEF\xBF\xBD"  // U+FFFD
// A rejected sequence gives one U+FFFD per byte, not one for the whole: E3 81 cut short gives two,
// the five-byte form five. "\x80" "a" is split because a hex escape would take the a as one more
// digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8Test,
    ::testing::Values(
        Utf8Case{"Ascii", "a/b", true, "a/b"},
        Utf8Case{"JapaneseAndEmoji", "リス🇯🇵", true, "リス🇯🇵"},
        Utf8Case{"HighestCodePoint", "\xF4\x8F\xBF\xBF", true, "\xF4\x8F\xBF\xBF"},
        Utf8Case{"JustBelowTheSurrogates", "\xED\x9F\xBF", true, "\xED\x9F\xBF"},
        Utf8Case{"JustAboveTheSurrogates", "\xEE\x80\x80", true, "\xEE\x80\x80"},
        Utf8Case{"OverlongSlashInTwoBytes", "\xC0\xAF", false, R R},
        Utf8Case{"OverlongSlashInThreeBytes", "\xE0\x80\xAF", false, R R R},
        Utf8Case{"OverlongSlashInFourBytes", "\xF0\x80\x80\xAF", false, R R R R},
        Utf8Case{"OverlongNul", "a\xC1\x80z", false, "a" R R "z"},
        Utf8Case{"HighSurrogate", "\xED\xA0\x80", false, R R R},
        Utf8Case{"LowSurrogate", "\xED\xBF\xBF", false, R R R},
        Utf8Case{"PastTheLastCodePoint", "\xF4\x90\x80\x80", false, R R R R},
        Utf8Case{"FiveByteForm", "\xF8\x88\x80\x80\x80", false, R R R R R},
        Utf8Case{"CutShortAtTheEnd", "あ\xE3\x81", false, "あ" R R},
        Utf8Case{"LoneContinuationByte", "\x80" "a", false, R "a"}),
    [](const auto& test) { return std::string(test.param.name); });
#undef R

// The encoder reports no error: 0xD800 and 0x110000, one past the last code point, come out as
// U+FFFD.
TEST(EncodeUtf8Test, NoSurrogateOrValuePastTheRangeIsWritten) {
    EXPECT_EQ(Engine::EncodeUtf8(U'/'), "/");
    EXPECT_EQ(Engine::EncodeUtf8(0x1F1EF), "🇯");
    EXPECT_EQ(Engine::EncodeUtf8(0xD800), "\xEF\xBF\xBD");
    EXPECT_EQ(Engine::EncodeUtf8(0x110000), "\xEF\xBF\xBD");
}

} // namespace
