// The process-wide named timers, polled every frame: a repeat timer raises onFinished with
// the whole intervals completed since its start; a once timer ends at its finish time.
// Every timer is kept in the save store and named in "KeyList".
#pragma once

#include "framework/core/Singletons.h"
#include "framework/data/ProgressWork.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Client::Framework::Dao {

// An event of (timer name, completed intervals); it starts with one do-nothing handler.
class ProgressEvent {
public:
    using Handler = std::function<void(const std::string&, std::int32_t)>;
    ProgressEvent();
    // A handle for Unsubscribe.
    int Subscribe(Handler handler);
    void Unsubscribe(int handle);
    // Every handler, in the order they subscribed; one that unsubscribes during the call
    // is still called this once.
    void Invoke(const std::string& name, std::int32_t count) const;

private:
    std::vector<std::pair<int, Handler>> handlers_;
    int nextHandle_ = 0;
};

class ProgressTimer : public GameSingleton<ProgressTimer> {
public:
    using ProgressWork = Dao::ProgressWork;

    // Loads every timer named in "KeyList" (replacing loaded ones of the same name).
    void Initialize() override;
    // A once timer that ends `interval` seconds from now; a loaded one only moves its end.
    void SetOnce(const std::string& keyType, std::int64_t interval);
    // A repeat timer counting `interval` seconds from now, ending `totalTime` seconds from
    // now, or never when `totalTime` is 0. A loaded one restarts with these values.
    void SetRepeat(const std::string& key, std::int64_t totalTime, float interval);
    // Forgets a loaded timer and deletes it from the store and from "KeyList".
    void ClearKey(const std::string& keyType);
    // The whole intervals since the timer's start, counted up to its finish time; a count
    // restarts the interval from now, and a finished timer is cleared. 0 for a once timer
    // (cleared once its end has passed); asking for a timer not loaded is the caller's
    // error (an assertion, 0).
    std::int32_t GetProgress(const std::string& key);
    // The poll of the frame step, on demand.
    void ForceUpdate();
    std::int32_t GetProgressCount() const { return static_cast<std::int32_t>(_progressDict.size()); }
    // The name at that place of the loaded timers in name order; "" when there is none.
    std::string GetProgressKeyByIndex(std::int32_t index) const;
    // floor((currentTime - startTime) / interval); 0 without a record or a positive interval.
    static std::int32_t GetDiffCount(const ProgressWork* work, std::int64_t currentTime);

    ProgressEvent onFinished;

protected:
    void Update() override { ForceUpdate(); }

private:
    void _AddKeyList(const std::string& name);
    void _RemoveKeyList(const std::string& name);
    // Whether some loaded timer has a whole interval to count or has reached its finish time.
    bool _AnyDue() const;

    std::map<std::string, ProgressWork> _progressDict;
};

} // namespace Client::Framework::Dao
