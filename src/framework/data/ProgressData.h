// Named timers read from the save store on first use and polled by their caller: the same
// records and keys as ProgressTimer, without its key list or its frame step.
#pragma once

#include "framework/core/Singletons.h"
#include "framework/data/ProgressWork.h"

#include <cstdint>
#include <map>
#include <string>

namespace Client::Framework::Dao {

class ProgressData : public Singleton<ProgressData> {
public:
    using ProgressWork = Dao::ProgressWork;

    void SetOnce(const std::string& key, std::int64_t interval);
    void SetRepeat(const std::string& key, std::int64_t totalTime, float interval);
    // Restarts a repeat timer's count from now.
    void UpdateRepeat(const std::string& key);
    // Whether the timer is loaded or in the store.
    bool HasKey(const std::string& key);
    // Now at or past the finish time (a repeat timer without one is finished); false for
    // no timer.
    bool IsFinished(const std::string& key);
    // Whole intervals of a repeat timer since its start, counted up to its finish time
    // when that has passed; 0 for a once timer or none. Changes nothing.
    std::int32_t GetAddNum(const std::string& key);
    // For a loaded timer: empty type text, zero times and interval under its four keys,
    // and forgotten. A timer not loaded stays as it is in the store.
    void ClearKey(const std::string& key);
    // The loaded record, else the one in the store (kept from then on); nullptr for none.
    ProgressWork* GetProgressWork(const std::string& key);

private:
    std::map<std::string, ProgressWork> _progressDict;
};

} // namespace Client::Framework::Dao
