/*
 * Holds the web build's number conversions against the standard library's own on the desktop. Each
 * value is written by both and compared as text, and the random values are also read back through
 * the fallback, which must return exactly the same number. Fixed cases cover the choice of
 * notation, and a last test covers refused input and a buffer that is too small.
 */
#include "web/include/charconv-fallback.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <random>

namespace {

template <class F>
std::string Real(F value) {
    char text[400];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

template <class F>
std::string Fallback(F value) {
    char text[400];
    const auto result = mimbleton_web::ToChars(text, text + sizeof text, value);
    EXPECT_EQ(result.ec, std::errc{});
    return std::string(text, result.ptr);
}

// Only at a power of two may the fallback write one digit more than the shortest.
template <class F>
void ExpectLikeTheReal(F value) {
    const std::string real = Real(value), fallback = Fallback(value);
    F back{};
    ASSERT_EQ(mimbleton_web::FromChars(fallback.data(), fallback.data() + fallback.size(), back).ec, std::errc{});
    EXPECT_EQ(back, value) << fallback;
    int exponent = 0;
    if (real != fallback) {
        // frexp returns a fraction of exactly 0.5 only for a positive power of two: 8 is 0.5 *
        // 2^4, while 12 gives 0.75. Any other value must match the standard text exactly.
        EXPECT_EQ(std::frexp(value, &exponent), F(0.5)) << real << " written " << fallback;
        EXPECT_EQ(fallback.size(), real.size() + 1) << real << " written " << fallback;
    }
}

TEST(CharconvFallback, WritesWhatTheRealOneWrites) {
    // Several cases sit around the switch between notations, where the shorter text wins: 120000
    // takes six characters against seven for 1.2e+05 and stays plain, while 1e7 takes eight
    // against five for 1e+07.
    const double cases[] = {0.0, -0.0, 1.0, 60.0, 12.5, 120000.0, 1e7, 1e8, 0.0001, 1e-5, 123456789012.0,
                            1.5e17, 1e21, 0.1, 1.0 / 3, std::numeric_limits<double>::max(),
                            std::numeric_limits<double>::denorm_min(), -2.5e-300};
    for (double value : cases) {
        EXPECT_EQ(Fallback(value), Real(value));
        EXPECT_EQ(Fallback(static_cast<float>(value)), Real(static_cast<float>(value)));
    }
    EXPECT_EQ(Fallback(std::numeric_limits<double>::infinity()), "inf");
    EXPECT_EQ(Fallback(-std::numeric_limits<float>::infinity()), "-inf");
}

TEST(CharconvFallback, ReadsBackEveryValueInTheShortestForm) {
    std::mt19937_64 random(7);
    for (int i = 0; i < 5000; ++i) {
        // Random bit patterns reach subnormals and extreme exponents that random decimals would
        // miss; they can also be infinities or NaN, which the isfinite checks below skip.
        const double anyDouble = std::bit_cast<double>(random());
        const float anyFloat = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        const double decimal = static_cast<double>(random() % 1000000) / std::pow(10.0, static_cast<int>(random() % 12));
        if (std::isfinite(anyDouble)) ExpectLikeTheReal(anyDouble);
        if (std::isfinite(anyFloat)) ExpectLikeTheReal(anyFloat);
        ExpectLikeTheReal(decimal);
        ExpectLikeTheReal(static_cast<float>(decimal));
        // Powers of two from 2^-1000 to 2^999, the one group where the extra digit is allowed.
        ExpectLikeTheReal(std::ldexp(1.0, static_cast<int>(random() % 2000) - 1000));
    }
}

TEST(CharconvFallback, RefusesWhatFromCharsRefuses) {
    // strtod would skip the space and accept the plus sign, but from_chars allows neither, so the
    // fallback has to refuse them itself.
    struct Case {
        const char* text;
        std::errc error;
    } cases[] = {{"", std::errc::invalid_argument}, {" 1", std::errc::invalid_argument},
                 {"+1", std::errc::invalid_argument}, {"abc", std::errc::invalid_argument},
                 {"1e999", std::errc::result_out_of_range}};
    for (const auto& c : cases) {
        double value = 0;
        EXPECT_EQ(mimbleton_web::FromChars(c.text, c.text + std::strlen(c.text), value).ec, c.error) << c.text;
    }
    float big = 0;
    // Fits a double but exceeds the largest float, about 3.4e38, so the range check must depend on
    // the target type.
    const std::string tooBig = "1e39";
    EXPECT_EQ(mimbleton_web::FromChars(tooBig.data(), tooBig.data() + tooBig.size(), big).ec, std::errc::result_out_of_range);
    // 12.5 needs four characters and the buffer has three.
    char small[3];
    EXPECT_EQ(mimbleton_web::ToChars(small, small + sizeof small, 12.5).ec, std::errc::value_too_large);
}

} // namespace
