// Caller-polled progress timers over the save store.
#include "framework/data/ProgressData.h"

#include "framework/core/Utility.h"
#include "save/PlayerPrefsEx.h"

namespace Client::Framework::Dao {

// Keeps named timers in a map that fills from the save store on demand; the methods that change a
// timer write the store as well. Queries go through GetProgressWork, which looks in the map before
// the store, so a record that other code changes in the store after loading is not noticed until
// the instance is reset. Nothing runs by itself: callers ask for the finish state or the count,
// and counting does not restart a timer, which takes UpdateRepeat or SetRepeat.
ProgressWork* ProgressData::GetProgressWork(const std::string& key) {
    if (auto found = _progressDict.find(key); found != _progressDict.end()) return &found->second;
    auto work = ProgressStore::Read(key);
    if (!work) return nullptr;
    // Map entries do not move when others are added, so the returned pointer stays good until this
    // timer is cleared or the instance is reset.
    return &(_progressDict[key] = *work);
}

void ProgressData::SetOnce(const std::string& key, std::int64_t interval) {
    const std::int64_t start = Utility::GetUnixTime();
    const std::int64_t finish = start + interval;
    if (auto found = _progressDict.find(key); found != _progressDict.end()) found->second.finishTime = finish;
    else _progressDict[key] = ProgressWork{ProgressType::Once, finish, start, 0.0f};
    ProgressStore::Write(key, ProgressWork{ProgressType::Once, finish, start, 0.0f});
}

void ProgressData::SetRepeat(const std::string& key, std::int64_t totalTime, float interval) {
    const std::int64_t start = Utility::GetUnixTime();
    // A total of 0 means no end and is kept as 0; a start of 1000 with a total of 60 gives 1060.
    const std::int64_t finish = totalTime == 0 ? 0 : start + totalTime;
    if (auto found = _progressDict.find(key); found != _progressDict.end()) {
        found->second.interval = interval;
        found->second.startTime = start;
        found->second.finishTime = finish;
    } else {
        _progressDict[key] = ProgressWork{ProgressType::Repeat, finish, start, interval};
    }
    ProgressStore::Write(key, ProgressWork{ProgressType::Repeat, finish, start, interval});
}

void ProgressData::UpdateRepeat(const std::string& key) {
    ProgressWork* work = GetProgressWork(key);
    if (!work) return;
    work->startTime = Utility::GetUnixTime();
    // The other three values are unchanged, so just the start is written.
    PlayerPrefsEx::SetInt(ProgressStore::Key(SaveKey::ProgressStartTime, key), Utility::ToStoredTime(work->startTime));
}

bool ProgressData::HasKey(const std::string& key) { return GetProgressWork(key) != nullptr; }

bool ProgressData::IsFinished(const std::string& key) {
    const ProgressWork* work = GetProgressWork(key);
    return work && Utility::GetUnixTime() >= work->finishTime;
}

std::int32_t ProgressData::GetAddNum(const std::string& key) {
    const ProgressWork* work = GetProgressWork(key);
    if (!work || work->type == ProgressType::Once) return 0;
    // Time past the end does not count: with start 100, finish 130 and interval 10, a call at 175
    // gives 3.
    return ProgressStore::IntervalsUntil(*work, ProgressStore::CountedUntil(*work, Utility::GetUnixTime()));
}

void ProgressData::ClearKey(const std::string& key) {
    if (!_progressDict.contains(key)) return;
    PlayerPrefsEx::SavePoint savePoint;
    PlayerPrefsEx::SetString(ProgressStore::Key(SaveKey::ProgressType, key), "");
    PlayerPrefsEx::SetInt(ProgressStore::Key(SaveKey::ProgressFinishTime, key), 0);
    PlayerPrefsEx::SetInt(ProgressStore::Key(SaveKey::ProgressStartTime, key), 0);
    PlayerPrefsEx::SetFloat(ProgressStore::Key(SaveKey::ProgressInterval, key), 0.0f);
    _progressDict.erase(key);
}

} // namespace Client::Framework::Dao
