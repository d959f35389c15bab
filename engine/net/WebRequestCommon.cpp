// What web requests share on the desktop and in the page: form escaping, the User-Agent and
// HTTP dates.
#include "engine/net/WebRequest.h"

#include "engine/core/Application.h"
#include "engine/core/Url.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <iterator>

namespace Engine {
namespace {

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar.
std::int64_t DaysFromCivil(int year, int month, int day) {
    const int y = year - (month <= 2 ? 1 : 0);
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yearOfEra = y - era * 400;
    const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return std::int64_t{era} * 146097 + dayOfEra - 719468;
}

} // namespace

std::optional<std::string> WebRequest::header(std::string_view name) const {
    for (const auto& [key, value] : headers_) {
        const bool same = key.size() == name.size() &&
                          std::equal(key.begin(), key.end(), name.begin(), [](char a, char b) {
                              return a == std::tolower(static_cast<unsigned char>(b));
                          });
        if (same) return value;
    }
    return std::nullopt;
}

std::string WebRequest::FormBody(const FormFields& fields) {
    std::string data;
    for (const auto& [name, value] : fields) {
        if (!data.empty()) data += '&';
        data += FormEscape(name);
        data += '=';
        data += FormEscape(value);
    }
    return data;
}

std::string WebRequest::FormEscape(std::string_view text) { return Url::Escape(text, "-._*"); }

std::string WebRequest::UserAgent() { return "Mimbleton/" + Application::version(); }

std::optional<std::int64_t> WebRequest::ParseHttpDate(std::string_view text) {
    // libcurl reads far more than HTTP allows and rolls impossible dates over: only the
    // three forms, each field in its place and in range, are handed to it.
    static constexpr std::string_view kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr std::string_view kLongDays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                     "Thursday", "Friday", "Saturday"};
    static constexpr std::string_view kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    auto isOneOf = [](std::string_view word, const auto& names) {
        return std::find(std::begin(names), std::end(names), word) != std::end(names);
    };
    // '9' a digit, '_' a digit or a space, '@' a letter (of a name, checked on its own),
    // anything else itself.
    auto fits = [](std::string_view value, std::string_view pattern) {
        if (value.size() != pattern.size()) return false;
        for (std::size_t i = 0; i < value.size(); ++i) {
            const bool digit = value[i] >= '0' && value[i] <= '9';
            const bool ok = pattern[i] == '9'   ? digit
                            : pattern[i] == '_' ? digit || value[i] == ' '
                            : pattern[i] == '@' ? std::isalpha(static_cast<unsigned char>(value[i])) != 0
                                                : value[i] == pattern[i];
            if (!ok) return false;
        }
        return true;
    };
    auto number = [&](std::size_t at, std::size_t width) {
        int value = 0;
        for (std::size_t i = at; i < at + width; ++i)
            if (text[i] != ' ') value = value * 10 + (text[i] - '0');
        return value;
    };
    if (text.size() < 3) return std::nullopt;
    std::size_t dayAt = 0, monthAt = 0, clockAt = 0;
    std::optional<int> year;  // checked for the forms that give all four digits
    const std::size_t comma = text.find(',');
    if (fits(text.substr(3), ", 99 @@@ 9999 99:99:99 GMT") && isOneOf(text.substr(0, 3), kDays)) {
        dayAt = 5, monthAt = 8, clockAt = 17, year = number(12, 4);
    } else if (comma != std::string_view::npos && isOneOf(text.substr(0, comma), kLongDays) &&
               fits(text.substr(comma), ", 99-@@@-99 99:99:99 GMT")) {
        dayAt = comma + 2, monthAt = comma + 5, clockAt = comma + 12;
    } else if (fits(text.substr(3), " @@@ _9 99:99:99 9999") && isOneOf(text.substr(0, 3), kDays)) {
        dayAt = 8, monthAt = 4, clockAt = 11, year = number(20, 4);
    } else {
        return std::nullopt;
    }
    const auto month = std::find(std::begin(kMonths), std::end(kMonths), text.substr(monthAt, 3));
    if (month == std::end(kMonths)) return std::nullopt;
    const int day = number(dayAt, 2), hour = number(clockAt, 2), minute = number(clockAt + 3, 2),
              second = number(clockAt + 6, 2);
    static constexpr int kMonthDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const int monthIndex = static_cast<int>(month - std::begin(kMonths));
    const bool leapYear = !year || (*year % 4 == 0 && (*year % 100 != 0 || *year % 400 == 0));
    const int monthDays = monthIndex == 1 && !leapYear ? 28 : kMonthDays[monthIndex];
    if (day < 1 || day > monthDays || hour > 23 || minute > 59 || second > 60) return std::nullopt;
    // A leap second is read as the last second of its minute.
    // RFC 850 gives two digits: under 70 is this century, as libcurl reads them.
    const int fullYear = year ? *year : (number(comma + 9, 2) < 70 ? 2000 : 1900) + number(comma + 9, 2);
    return DaysFromCivil(fullYear, monthIndex + 1, day) * 86400 + hour * 3600 + minute * 60 + std::min(second, 59);
}

} // namespace Engine
