// Named deadlines in Unix seconds, kept in the save store so they run on while the
// game is closed.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace Client::Framework {

class IntervalTimer {
public:
    static IntervalTimer& Instance();

    // The deadline is now + sec_time, stored as an unsigned 32-bit second.
    void SetIntreval(const std::string& key, std::int32_t sec_time);
    // From the cache, else from the store (0 when never set).
    std::int64_t GetFinishTime(const std::string& key);
    // A key never set is finished.
    bool IsFinished(const std::string& key);
    // Seconds left; negative once the deadline has passed (saturating at the 32-bit range).
    std::int32_t GetRestTime(const std::string& key);

    std::map<std::string, std::int64_t> timers;
};

} // namespace Client::Framework
