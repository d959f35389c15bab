#include "framework/core/IntervalTimer.h"

#include "framework/core/Utility.h"
#include "save/PlayerPrefsEx.h"

namespace Client::Framework {

IntervalTimer& IntervalTimer::Instance() {
    static IntervalTimer instance;
    return instance;
}

void IntervalTimer::SetIntreval(const std::string& key, std::int32_t sec_time) {
    std::int64_t finish = Utility::GetUnixTime() + sec_time;
    PlayerPrefsEx::SetInt(key, static_cast<std::int32_t>(static_cast<std::uint32_t>(finish)), true);
    timers[key] = finish;
}

std::int64_t IntervalTimer::GetFinishTime(const std::string& key) {
    auto found = timers.find(key);
    if (found == timers.end()) found = timers.emplace(key, PlayerPrefsEx::GetInt(key, 0)).first;
    return found->second;
}

bool IntervalTimer::IsFinished(const std::string& key) { return Utility::GetUnixTime() >= GetFinishTime(key); }

std::int32_t IntervalTimer::GetRestTime(const std::string& key) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(GetFinishTime(key) - Utility::GetUnixTime()));
}

} // namespace Client::Framework
