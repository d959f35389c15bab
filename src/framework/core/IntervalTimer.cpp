/*
 * Keeps named deadlines in a map in front of the save store. SetIntreval writes both, while the
 * queries go through GetFinishTime, which reads the store only the first time a key is missing
 * from the map. A value changed in the store by other means after that is not noticed.
 */
#include "framework/core/IntervalTimer.h"

#include "framework/core/Utility.h"
#include "save/PlayerPrefsEx.h"

#include <algorithm>
#include <limits>

namespace Client::Framework {

IntervalTimer& IntervalTimer::Instance() {
    static IntervalTimer instance;
    return instance;
}

void IntervalTimer::SetIntreval(const std::string& key, std::int32_t sec_time) {
    std::int64_t finish = Utility::GetUnixTime() + sec_time;
    PlayerPrefsEx::SetInt(key, Utility::ToStoredTime(finish), true);
    // The round trip through the stored form makes the cached deadline equal to what a later run
    // will read back, even where the 32-bit form alters it.
    finish = Utility::FromStoredTime(Utility::ToStoredTime(finish));
    timers[key] = finish;
}

std::int64_t IntervalTimer::GetFinishTime(const std::string& key) {
    auto found = timers.find(key);
    if (found == timers.end()) found = timers.emplace(key, Utility::FromStoredTime(PlayerPrefsEx::GetInt(key, 0))).first;
    return found->second;
}

bool IntervalTimer::IsFinished(const std::string& key) { return Utility::GetUnixTime() >= GetFinishTime(key); }

std::int32_t IntervalTimer::GetRestTime(const std::string& key) {
    const std::int64_t rest = GetFinishTime(key) - Utility::GetUnixTime();
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(rest, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

} // namespace Client::Framework
