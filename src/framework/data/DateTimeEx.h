// The present date and time corrected by the offset to a reference clock, with a fixed
// debug time. The reference clock is the device clock unless one is plugged in.
#pragma once

#include "framework/core/Singletons.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Client::Framework::Dao {

class DateTimeEx : public GameSingleton<DateTimeEx> {
public:
    // A date and time on the device's local wall clock, in whole seconds.
    using DateTime = std::chrono::local_seconds;
    // Asks a reference clock for its present Unix time and calls back with it, or with
    // nothing when it cannot be reached; on the main thread, now or on a later frame.
    using ReferenceClock = std::function<void(std::function<void(std::optional<std::int64_t>)>)>;

    using GameSingleton::Initialize;
    // Synchronises, then calls onCompleted.
    void Initialize(std::function<void()> onCompleted);

    static DateTime Now();
    // Now as "yyyy/MM/dd".
    static std::string Today();
    static std::chrono::weekday DayOfWeek();
    static bool IsDayOfWeek(std::chrono::weekday day);
    // The English weekday name ("Monday"), any case; another text is logged and false.
    static bool IsDayOfWeek(std::string_view dayString);
    // Whether openAt <= Now <= closeAt; a text that is not a date is logged and false.
    static bool IsOpen(std::string_view openAt, std::string_view closeAt);
    // Now in the Japanese culture's default form: "2026/12/22 8:05:31".
    static std::string NowString();
    static std::int64_t ToUnixTime(DateTime targetTime);
    static DateTime FromUnixTime(std::int64_t unixTime);
    static void SetDebugDateTime(DateTime targetTime);

    // "yyyy/MM/dd[ H:mm[:ss]]", also with '-' between the date's parts or 'T' before the
    // time; nothing for another text or an impossible date.
    static std::optional<DateTime> Parse(std::string_view text);
    static std::string Format(DateTime time);

    // The clock behind the synchronisation; empty (the default) is the device clock.
    static void SetReferenceClock(ReferenceClock clock) { referenceClock = std::move(clock); }
    // A reference clock read from the HTTP Date header of one GET of `url` (through Rest,
    // polled per frame); nothing when no response, or none with a readable Date, comes.
    static ReferenceClock HttpDateClock(std::string url);
    // An HTTP date in any of the three forms HTTP allows ("Sun, 06 Nov 1994 08:49:37 GMT",
    // "Sunday, 06-Nov-94 08:49:37 GMT", "Sun Nov  6 08:49:37 1994"), read without the
    // locale, as Unix seconds; nothing for any other text or an impossible date.
    static std::optional<std::int64_t> ParseHttpDate(std::string_view text);
    // Back to the state before any synchronisation (tests, a new start).
    static void ResetClock();

    static inline const std::string cultureInfo = "ja-JP";
    static inline std::int64_t serverUnixTime = 0;
    static inline std::int64_t diffUnixTime = 0;
    static inline const std::chrono::sys_seconds UNIX_EPOCH{};
    static inline std::int64_t debugUnixTime = 0;

protected:
    void OnApplicationPause(bool paused) override;

private:
    void _Synchronize(std::function<void()> onCompleted);
    static void _WarnIfUnsynchronised();

    static inline ReferenceClock referenceClock;
};

} // namespace Client::Framework::Dao
