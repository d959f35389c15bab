// The store side of the progress timers: key names, type texts, record reads and writes.
#include "framework/data/ProgressWork.h"

#include "framework/core/Utility.h"
#include "save/PlayerPrefsEx.h"

#include <cmath>
#include <limits>

namespace Client::Framework::Dao::ProgressStore {

// Reads and writes a timer's record as four separate store entries and does the interval
// arithmetic for both timer classes. Write and Read have to agree on key names, type texts and the
// stored form of times: a record goes out through TypeText and ToStoredTime and comes back through
// ParseType and FromStoredTime. To count, GetProgress and GetAddNum take the end of the span from
// CountedUntil and hand it to IntervalsUntil.
std::string Key(std::string_view saveKey, std::string_view name) {
    std::string key(saveKey);
    key += name;
    return key;
}

std::string_view TypeText(ProgressType type) { return type == ProgressType::Repeat ? "Repeat" : "Once"; }

std::optional<ProgressType> ParseType(std::string_view text) {
    if (text == "Once") return ProgressType::Once;
    if (text == "Repeat") return ProgressType::Repeat;
    return std::nullopt;
}

void Write(std::string_view name, const ProgressWork& work) {
    PlayerPrefsEx::SavePoint savePoint;
    PlayerPrefsEx::SetString(Key(SaveKey::ProgressType, name), TypeText(work.type));
    PlayerPrefsEx::SetInt(Key(SaveKey::ProgressFinishTime, name), Utility::ToStoredTime(work.finishTime));
    PlayerPrefsEx::SetInt(Key(SaveKey::ProgressStartTime, name), Utility::ToStoredTime(work.startTime));
    PlayerPrefsEx::SetFloat(Key(SaveKey::ProgressInterval, name), work.interval);
}

std::optional<ProgressWork> Read(std::string_view name) {
    const std::string typeText = PlayerPrefsEx::GetString(Key(SaveKey::ProgressType, name));
    // The type entry alone decides whether a record exists; the other three are read after it has
    // proved valid.
    if (typeText.empty()) return std::nullopt;
    const auto type = ParseType(typeText);
    if (!type) {
        Debug::LogWarning("progress timer " + std::string(name) + " has the unknown type \"" + typeText +
                          "\"; skipped");
        return std::nullopt;
    }
    ProgressWork work;
    work.type = *type;
    work.finishTime = Utility::FromStoredTime(PlayerPrefsEx::GetInt(Key(SaveKey::ProgressFinishTime, name)));
    work.startTime = Utility::FromStoredTime(PlayerPrefsEx::GetInt(Key(SaveKey::ProgressStartTime, name)));
    work.interval = PlayerPrefsEx::GetFloat(Key(SaveKey::ProgressInterval, name));
    return work;
}

std::int32_t IntervalsUntil(const ProgressWork& work, std::int64_t until) {
    // The negated test gives 0 for a NaN interval too, and keeps zero out of the division.
    if (!(work.interval > 0.0f)) return 0;
    // The subtraction is done in 64-bit integers before the cast, because a float holds every
    // whole number exactly only up to 16777216, far below a present-day Unix time. 25 seconds at
    // interval 10 give 2.5, so 2.
    const float count = std::floor(static_cast<float>(until - work.startTime) / work.interval);
    if (!(count > 0.0f)) return 0;
    constexpr auto kMost = std::numeric_limits<std::int32_t>::max();
    // As a float the limit rounds up to 2147483648, so the test needs >=; a smaller count fits the
    // cast.
    if (count >= static_cast<float>(kMost)) return kMost;
    return static_cast<std::int32_t>(count);
}

std::int64_t CountedUntil(const ProgressWork& work, std::int64_t now) {
    // With finish 130, a now of 120 gives 120 and a now of 175 gives 130; with finish 0 the result
    // is now.
    return work.finishTime > 0 && work.finishTime < now ? work.finishTime : now;
}

} // namespace Client::Framework::Dao::ProgressStore
