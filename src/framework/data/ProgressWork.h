// The saved record of a named progress timer and its store keys, shared by ProgressTimer
// and ProgressData so that one timer can be seen through either.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Client::Framework::Dao {

enum class ProgressType { Once = 0, Repeat = 1 };

struct ProgressWork {
    ProgressType type = ProgressType::Once;
    std::int64_t finishTime = 0;  // Unix seconds; 0: never (repeat timers only)
    std::int64_t startTime = 0;   // start of the interval being counted
    float interval = 0.0f;        // seconds; 0 for once timers
};

// The names of the store keys; a timer T's key is the name followed by T.
namespace SaveKey {
inline constexpr std::string_view ProgressType = "ProgressType";
inline constexpr std::string_view ProgressFinishTime = "ProgressFinishTime";
inline constexpr std::string_view ProgressStartTime = "ProgressStartTime";
inline constexpr std::string_view ProgressInterval = "ProgressInterval";
inline constexpr std::string_view KeyList = "KeyList";
} // namespace SaveKey

namespace ProgressStore {

std::string Key(std::string_view saveKey, std::string_view name);
std::string_view TypeText(ProgressType type);
std::optional<ProgressType> ParseType(std::string_view text);
// The four keys of the timer, in the order type, finish, start, interval. Times are kept
// as the store's unsigned 32-bit seconds.
void Write(std::string_view name, const ProgressWork& work);
// The record under the four keys; nothing when the type text is empty. A type text that
// is neither "Once" nor "Repeat" is logged and gives nothing.
std::optional<ProgressWork> Read(std::string_view name);
// Whole intervals from the record's start to `until`, counted in 32-bit float; 0 for a
// record without a positive interval (a once timer), or before its start.
std::int32_t IntervalsUntil(const ProgressWork& work, std::int64_t until);
// The time up to which the record's intervals count at `now`: its finish time once that
// has passed, else `now`.
std::int64_t CountedUntil(const ProgressWork& work, std::int64_t now);

} // namespace ProgressStore

} // namespace Client::Framework::Dao
