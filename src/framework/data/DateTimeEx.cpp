// The corrected clock: synchronisation with the reference clock, local conversions and the
// Japanese culture's date forms.
#include "framework/data/DateTimeEx.h"

#include "framework/core/Utility.h"
#include "framework/data/Rest.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <ctime>

namespace Client::Framework::Dao {

namespace {

using namespace std::chrono;

// Takes a decimal number off the front of text, looking at no more than maxDigits characters, and
// leaves the rest for the next step. With a limit of 4, "2026/12/22" gives 2026 and leaves
// "/12/22"; fewer digits also pass. On failure text is unchanged, but value may have been written.
bool ReadNumber(std::string_view& text, int& value, std::size_t maxDigits) {
    const char* begin = text.data();
    // The limit is applied before the conversion, so in "20261222" the year stops at 2026 and the
    // missing separator is then noticed by ReadChar.
    const char* end = begin + std::min(text.size(), maxDigits);
    auto [next, error] = std::from_chars(begin, end, value);
    if (error != std::errc() || next == begin || value < 0) return false;
    text.remove_prefix(static_cast<std::size_t>(next - begin));
    return true;
}

// Consumes one character when it is among those allowed. Otherwise, or at the end of the text, it
// consumes nothing, so Parse can chain the steps with ||.
bool ReadChar(std::string_view& text, std::string_view allowed) {
    if (text.empty() || allowed.find(text.front()) == std::string_view::npos) return false;
    text.remove_prefix(1);
    return true;
}

// The order must stay that of std::chrono::weekday, Sunday as 0 to Saturday as 6, because
// IsDayOfWeek turns the index straight into a weekday.
constexpr std::array<const char*, 7> kWeekdayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                      "Thursday", "Friday", "Saturday"};

// The characters go through unsigned char because std::tolower is undefined for negative values,
// which a plain char can hold for non-ASCII bytes.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

} // namespace

// onCompleted may run before this returns: without a reference clock the whole synchronisation
// happens inside the call.
void DateTimeEx::Initialize(std::function<void()> onCompleted) {
    GameSingleton::Initialize();
    _Synchronize(std::move(onCompleted));
}

// The offset is measured again on resuming, since the device clock may have been changed in the
// meantime.
void DateTimeEx::OnApplicationPause(bool paused) {
    if (!paused) _Synchronize(nullptr);
}

// Stores the reference time and its distance from the device clock, which Now adds back. With a
// reference of 1000 and a device clock of 940 the offset is 60. The lambda touches static members
// and its own callback, not this object, so an answer may come on a later frame.
void DateTimeEx::_Synchronize(std::function<void()> onCompleted) {
    auto apply = [onCompleted = std::move(onCompleted)](std::optional<std::int64_t> reference) {
        if (!reference) {
            Debug::LogWarning("the reference clock could not be reached; the device clock is used");
            // The device clock stands in as its own reference, so the offset normally comes out as
            // 0 and onCompleted is still called.
            reference = ToUnixTime(FromUnixTime(Utility::GetUnixTime()));
        }
        serverUnixTime = *reference;
        // The device clock is read when the answer arrives, not when it was asked for, so the time
        // spent waiting for the reference does not enter the offset as a whole.
        diffUnixTime = serverUnixTime - Utility::GetUnixTime();
        Debug::Log(fmt::format("サーバーとは{}秒ずれています", diffUnixTime));
        if (onCompleted) onCompleted();
    };
    if (referenceClock) referenceClock(std::move(apply));
    else apply(ToUnixTime(FromUnixTime(Utility::GetUnixTime())));
}

// Only builds the clock: the request is sent each time the returned function is called, so every
// synchronisation makes its own GET.
DateTimeEx::ReferenceClock DateTimeEx::HttpDateClock(std::string url) {
    return [url = std::move(url)](std::function<void(std::optional<std::int64_t>)> done) {
        Rest::Instance().GET(url, [done = std::move(done)](const WebRequestPtr& request) {
            // Any answer tells the server's time, an error status too; no answer tells nothing.
            std::optional<std::int64_t> time;
            if (request->isDone() && request->responseCode() > 0)
                if (auto date = request->header("Date")) time = ParseHttpDate(*date);
            // Called with nothing as well, because _Synchronize finishes, and falls back to the
            // device clock, only once it is answered.
            done(time);
        });
    };
}

std::optional<std::int64_t> DateTimeEx::ParseHttpDate(std::string_view text) {
    return Engine::WebRequest::ParseHttpDate(text);
}

// The plugged-in clock is dropped too, so SetReferenceClock must be called again before the next
// synchronisation if the device clock is not wanted.
void DateTimeEx::ResetClock() {
    serverUnixTime = 0;
    diffUnixTime = 0;
    debugUnixTime = 0;
    referenceClock = nullptr;
}

// A serverUnixTime of 0 stands for "never synchronised". This only logs; Now goes on with whatever
// offset is stored, 0 at the start.
void DateTimeEx::_WarnIfUnsynchronised() {
    if (serverUnixTime == 0) Debug::LogWarning("サーバーに正式な時間を問い合わせる前に時間の取得が行われました");
}

DateTimeEx::DateTime DateTimeEx::Now() {
    // A debug time stands still: each call returns the same second. Values of 0 or below mean that
    // none is set, so a debug time at or before the Unix epoch has no effect.
    if (debugUnixTime > 0) return FromUnixTime(debugUnixTime);
    _WarnIfUnsynchronised();
    return FromUnixTime(Utility::GetUnixTime() + diffUnixTime);
}

std::string DateTimeEx::Today() {
    const year_month_day date{floor<days>(Now())};
    return fmt::format("{:04}/{:02}/{:02}", static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                       static_cast<unsigned>(date.day()));
}

std::chrono::weekday DateTimeEx::DayOfWeek() { return weekday{floor<days>(Now())}; }

bool DateTimeEx::IsDayOfWeek(std::chrono::weekday day) { return DayOfWeek() == day; }

bool DateTimeEx::IsDayOfWeek(std::string_view dayString) {
    // The error below is reached only when no name matches; a valid name for another day returns
    // false from inside the loop.
    for (unsigned i = 0; i < kWeekdayNames.size(); ++i)
        if (EqualsIgnoringCase(dayString, kWeekdayNames[i])) return IsDayOfWeek(weekday{i});
    Debug::LogError("IsDayOfWeek: \"" + std::string(dayString) + "\" is not a day of the week");
    return false;
}

// Both ends are inclusive and compared on the local wall clock. A date without a time means its
// midnight, so a closeAt of "2026/12/22" closes at 0:00:00 on that day, not at its end.
bool DateTimeEx::IsOpen(std::string_view openAt, std::string_view closeAt) {
    const auto open = Parse(openAt);
    const auto close = Parse(closeAt);
    if (!open || !close) {
        Debug::LogError("IsOpen: \"" + std::string(open ? closeAt : openAt) + "\" is not a date and time");
        return false;
    }
    const DateTime now = Now();
    return *open <= now && now <= *close;
}

std::string DateTimeEx::NowString() { return Format(Now()); }

std::string DateTimeEx::Format(DateTime time) {
    const auto day = floor<days>(time);
    const year_month_day date{day};
    // floor rounds towards the past even before 1970, so the remainder is at least 0 and below 24
    // hours.
    const hh_mm_ss clock{time - day};
    return fmt::format("{:04}/{:02}/{:02} {}:{:02}:{:02}", static_cast<int>(date.year()),
                       static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()), clock.hours().count(),
                       clock.minutes().count(), clock.seconds().count());
}

std::optional<DateTimeEx::DateTime> DateTimeEx::Parse(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    // The time parts start at 0 and keep that value when the text leaves them out.
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    if (!ReadNumber(text, y, 4) || !ReadChar(text, "/-") || !ReadNumber(text, mo, 2) || !ReadChar(text, "/-") ||
        !ReadNumber(text, d, 2))
        return std::nullopt;
    if (!text.empty()) {
        // After the date only a space or 'T' may follow, so a third day digit, as in
        // "2026/12/221", is refused here.
        if (!ReadChar(text, " T")) return std::nullopt;
        while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
        if (!ReadNumber(text, h, 2) || !ReadChar(text, ":") || !ReadNumber(text, mi, 2)) return std::nullopt;
        if (!text.empty() && (!ReadChar(text, ":") || !ReadNumber(text, s, 2))) return std::nullopt;
        // Anything left over refuses the whole text, for example the "Z" in
        // "2026/12/22T08:05:31Z".
        if (!text.empty()) return std::nullopt;
    }
    const year_month_day date{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
    // ok() rejects days the month does not have, such as February 30. Year 0 is valid to chrono
    // and needs its own test.
    if (y < 1 || !date.ok() || h > 23 || mi > 59 || s > 59) return std::nullopt;
    return local_days{date} + hours{h} + minutes{mi} + seconds{s};
}

// Splits the wall-clock time into fields and lets mktime apply the device's time zone to them.
std::int64_t DateTimeEx::ToUnixTime(DateTime targetTime) {
    const auto day = floor<days>(targetTime);
    const year_month_day date{day};
    const hh_mm_ss clock{targetTime - day};
    std::tm local{};
    // std::tm counts years from 1900 and months from 0: December 2026 becomes 126 and 11.
    local.tm_year = static_cast<int>(date.year()) - 1900;
    local.tm_mon = static_cast<int>(static_cast<unsigned>(date.month())) - 1;
    local.tm_mday = static_cast<int>(static_cast<unsigned>(date.day()));
    local.tm_hour = static_cast<int>(clock.hours().count());
    local.tm_min = static_cast<int>(clock.minutes().count());
    local.tm_sec = static_cast<int>(clock.seconds().count());
    local.tm_isdst = -1;  // the zone's rule for that date
    const std::time_t seconds = std::mktime(&local);
    // mktime's error value is also a real second; a local time that maps to it is rare
    // and harmless.
    return static_cast<std::int64_t>(seconds);
}

DateTimeEx::DateTime DateTimeEx::FromUnixTime(std::int64_t unixTime) {
    const auto t = static_cast<std::time_t>(unixTime);
    std::tm local{};
    // tm_gmtoff is the zone's distance from UTC in seconds at that very instant, daylight saving
    // included. At UTC+9 it is 32400, so Unix time 0 becomes 1970/01/01 9:00:00. If the conversion
    // fails, the result is in UTC.
    const std::int64_t offset = localtime_r(&t, &local) ? local.tm_gmtoff : 0;
    return DateTime{seconds{unixTime + offset}};
}

// Now returns this time until another value is stored or ResetClock clears it.
void DateTimeEx::SetDebugDateTime(DateTime targetTime) { debugUnixTime = ToUnixTime(targetTime); }

} // namespace Client::Framework::Dao
