// The floating-point from_chars and to_chars for a C++ library that has only the integer
// ones (the web compiler's), over the C library's strtod and snprintf. Kept out of namespace
// std so the desktop tests can hold it against the real ones.
#pragma once
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace mimbleton_web {

template <class F>
std::from_chars_result FromChars(const char* first, const char* last, F& value) {
    // strtod wants a terminated text and accepts more than from_chars (spaces, a '+', hex):
    // those are refused first.
    if (first == last || *first == ' ' || *first == '+' || *first == '\t' || *first == '\n')
        return {first, std::errc::invalid_argument};
    std::string text(first, last);
    if (text.find_first_of("xX") != std::string::npos) text = text.substr(0, text.find_first_of("xX"));
    char* end = nullptr;
    errno = 0;
    const double parsed = std::strtod(text.c_str(), &end);
    if (end == text.c_str()) return {first, std::errc::invalid_argument};
    const char* stop = first + (end - text.c_str());
    // strtod says ERANGE for a subnormal too, which from_chars reads: only overflow and a
    // value too small for anything but zero are out of range.
    const bool overflow = std::isinf(parsed) || (sizeof(F) < sizeof(double) && std::fabs(parsed) > 3.4028234663852886e38);
    if ((errno == ERANGE && (overflow || parsed == 0)) || (std::isfinite(parsed) && overflow))
        return {stop, std::errc::result_out_of_range};
    value = static_cast<F>(parsed);
    return {stop, std::errc{}};
}

// The fewest significant digits that read back as the same value, written plain or with an
// exponent, whichever is shorter (plain on a tie), as std::to_chars does. Where the shortest
// digits are not the correctly rounded ones (some powers of two) it writes one digit more.
template <class F>
std::to_chars_result ToChars(char* first, char* last, F value) {
    constexpr int kMostDigits = sizeof(F) == sizeof(float) ? 9 : 17;
    const double wide = static_cast<double>(value);
    char scientific[64];
    char plain[400];
    const char* text = scientific;
    int length = 0;
    if (!std::isfinite(value)) {
        length = std::snprintf(scientific, sizeof scientific, "%g", wide);
    } else {
        int digits = 1;
        for (; digits < kMostDigits; ++digits) {
            std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1, wide);
            if (static_cast<F>(std::strtod(scientific, nullptr)) == value) break;
        }
        length = std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1, wide);
        const int exponent = std::atoi(std::strchr(scientific, 'e') + 1);
        const int decimals = digits - 1 - exponent > 0 ? digits - 1 - exponent : 0;
        const int plainLength = std::snprintf(plain, sizeof plain, "%.*f", decimals, wide);
        if (plainLength <= length) {
            text = plain;
            length = plainLength;
        }
    }
    if (length > last - first) return {last, std::errc::value_too_large};
    std::memcpy(first, text, static_cast<size_t>(length));
    return {first + length, std::errc{}};
}

} // namespace mimbleton_web
