/*
 * Converts between local seconds and year/month/day text. Seconds count from 1970-01-01 on the
 * local clock, so the zone offset enters only in LocalNow. ShortDate drops the time of day and
 * ParseShortDate returns the midnight that starts the day. Between them, both day conversions
 * count years from 1 March, which puts the leap day at the end of a year.
 */
#include "framework/core/LocalDate.h"

#include "engine/core/Clock.h"

#include <charconv>
#include <fmt/format.h>

namespace Client::Framework {

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

// C++ division rounds toward zero; this rounds down. Second -1 thus falls on day -1, 1969/12/31,
// and not on day 0.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Days from 1970-01-01 in the proleptic Gregorian calendar, and back (after H. Hinnant).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // January and February belong to the year that began the previous March.
    y -= m <= 2;
    const std::int64_t era = FloorDiv(y, 400);
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // Months run from March as 0 to February as 11. The -3 wraps in unsigned arithmetic but still
    // gives the right sum.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era of 400 years has 146097 days, and 719468 moves day 0 to 1970-01-01: that date gives
    // era 4 and doe 135080, and 584388 + 135080 - 719468 is 0.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct Civil {
    std::int64_t year;
    unsigned month;
    unsigned day;
};

Civil CivilFromDays(std::int64_t z) {
    z += 719468;
    const std::int64_t era = FloorDiv(z, 146097);
    const auto doe = static_cast<unsigned>(z - era * 146097);
    // The corrections take out leap days before dividing by 365. The last day of an era, 146096,
    // becomes 145999 and gives year 399; undivided by them it would give 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2), m, d};
}

bool ReadNumber(std::string_view& text, std::int64_t& value) {
    const auto* begin = text.data();
    const auto* end = begin + text.size();
    // from_chars takes a minus sign but no leading space or plus, and reports overflow as an
    // error. It needs no fixed width, so "2024/1/5" parses too.
    auto [next, error] = std::from_chars(begin, end, value);
    if (error != std::errc() || next == begin) return false;
    text.remove_prefix(static_cast<std::size_t>(next - begin));
    return true;
}

bool ReadSlash(std::string_view& text) {
    if (text.empty() || text.front() != '/') return false;
    text.remove_prefix(1);
    return true;
}

unsigned DaysInMonth(std::int64_t year, unsigned month) {
    static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

} // namespace

std::int64_t LocalDate::LocalNow() {
    const auto& clock = Engine::Clock::Main();
    return clock.UnixSeconds() + clock.LocalOffsetSeconds();
}

std::string LocalDate::ShortDate(std::int64_t localSeconds) {
    const Civil date = CivilFromDays(FloorDiv(localSeconds, kSecondsPerDay));
    return fmt::format("{:04}/{:02}/{:02}", date.year, date.month, date.day);
}

std::optional<std::int64_t> LocalDate::ParseShortDate(std::string_view text) {
    std::int64_t year = 0, month = 0, day = 0;
    if (!ReadNumber(text, year) || !ReadSlash(text) || !ReadNumber(text, month) || !ReadSlash(text) ||
        !ReadNumber(text, day) || !text.empty())
        return std::nullopt;
    if (year < 1 || year > 9999 || month < 1 || month > 12) return std::nullopt;
    // DaysInMonth indexes its table with month - 1, so the month must have passed its range test
    // first.
    if (day < 1 || day > DaysInMonth(year, static_cast<unsigned>(month))) return std::nullopt;
    return DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * kSecondsPerDay;
}

} // namespace Client::Framework
