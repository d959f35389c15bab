// The polled progress timers and the key list that names them in the store.
#include "framework/data/ProgressTimer.h"

#include "framework/core/Utility.h"
#include "save/PlayerPrefsEx.h"

#include <algorithm>

namespace Client::Framework::Dao {

namespace {

// Runs named timers from a map in memory and mirrors them in the save store, where a comma-joined
// list of names tells Initialize which ones to load. SetOnce and SetRepeat put a new timer in the
// map, the store and the list; ClearKey takes it out of all three. ForceUpdate asks _AnyDue first
// and then calls GetProgress for each name, which both counts and changes the timer: it restarts
// the interval and clears a timer that has ended. onFinished is raised after that, so handlers see
// the updated state and may set or clear timers themselves.
std::vector<std::string> SplitNames(const std::string& text) {
    std::vector<std::string> names;
    std::size_t at = 0;
    // With <= the text after the last comma counts even when empty: "a," gives "a" and an empty
    // name. When no comma is left, min turns npos into the text's size, so at moves past the end
    // and the loop stops.
    while (at <= text.size()) {
        const std::size_t comma = std::min(text.find(',', at), text.size());
        names.push_back(text.substr(at, comma - at));
        at = comma + 1;
    }
    return names;
}

std::string JoinNames(const std::vector<std::string>& names) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) text += ',';
        text += names[i];
    }
    return text;
}

} // namespace

// The do-nothing handler takes handle 0, so the first Subscribe returns 1.
ProgressEvent::ProgressEvent() { handlers_.emplace_back(nextHandle_++, [](const std::string&, std::int32_t) {}); }

int ProgressEvent::Subscribe(Handler handler) {
    handlers_.emplace_back(nextHandle_, std::move(handler));
    return nextHandle_++;
}

void ProgressEvent::Unsubscribe(int handle) {
    std::erase_if(handlers_, [handle](const auto& entry) { return entry.first == handle; });
}

void ProgressEvent::Invoke(const std::string& name, std::int32_t count) const {
    // Looping over handlers_ itself would break when a handler changes it. One subscribed during
    // the call waits for the next event.
    const auto handlers = handlers_;  // a handler may subscribe or unsubscribe
    for (const auto& [handle, handler] : handlers)
        if (handler) handler(name, count);
}

void ProgressTimer::Initialize() {
    GameSingleton::Initialize();
    const std::string keyList = PlayerPrefsEx::GetString(SaveKey::KeyList);
    if (keyList.empty()) return;
    for (const auto& name : SplitNames(keyList)) {
        if (name.empty()) continue;
        // A listed name without a readable record is passed over but stays in the list.
        if (auto work = ProgressStore::Read(name)) _progressDict[name] = *work;
    }
}

void ProgressTimer::_AddKeyList(const std::string& name) {
    const std::string keyList = PlayerPrefsEx::GetString(SaveKey::KeyList);
    if (keyList.empty()) {
        PlayerPrefsEx::SetString(SaveKey::KeyList, name);
        return;
    }
    const auto names = SplitNames(keyList);
    // Whole names are compared, as a search in the raw text would find "gem" inside "gem2".
    if (std::find(names.begin(), names.end(), name) != names.end()) return;
    // A name has to be free of commas, or SplitNames would read it back as two.
    PlayerPrefsEx::SetString(SaveKey::KeyList, keyList + "," + name);
}

void ProgressTimer::_RemoveKeyList(const std::string& name) {
    auto names = SplitNames(PlayerPrefsEx::GetString(SaveKey::KeyList));
    if (std::find(names.begin(), names.end(), name) == names.end()) return;
    std::erase(names, name);
    PlayerPrefsEx::SetString(SaveKey::KeyList, JoinNames(names));
}

void ProgressTimer::SetOnce(const std::string& keyType, std::int64_t interval) {
    const std::int64_t start = Utility::GetUnixTime();
    const std::int64_t finish = start + interval;
    PlayerPrefsEx::SavePoint savePoint;
    if (auto found = _progressDict.find(keyType); found != _progressDict.end()) {
        found->second.finishTime = finish;
    } else {
        _progressDict[keyType] = ProgressWork{ProgressType::Once, finish, start, 0.0f};
        _AddKeyList(keyType);
    }
    ProgressStore::Write(keyType, ProgressWork{ProgressType::Once, finish, start, 0.0f});
}

void ProgressTimer::SetRepeat(const std::string& key, std::int64_t totalTime, float interval) {
    const std::int64_t start = Utility::GetUnixTime();
    // GetProgress and _AnyDue both test finishTime > 0, so a finish time of 0 never ends the
    // timer.
    const std::int64_t finish = totalTime == 0 ? 0 : start + totalTime;
    PlayerPrefsEx::SavePoint savePoint;
    if (auto found = _progressDict.find(key); found != _progressDict.end()) {
        found->second.interval = interval;
        found->second.startTime = start;
        found->second.finishTime = finish;
    } else {
        _progressDict[key] = ProgressWork{ProgressType::Repeat, finish, start, interval};
        _AddKeyList(key);
    }
    ProgressStore::Write(key, ProgressWork{ProgressType::Repeat, finish, start, interval});
}

void ProgressTimer::ClearKey(const std::string& keyType) {
    // keyType is still used after the erase, so it must not refer to the map's own key;
    // ForceUpdate passes copies.
    if (_progressDict.erase(keyType) == 0) return;
    PlayerPrefsEx::SavePoint savePoint;
    for (auto saveKey : {SaveKey::ProgressType, SaveKey::ProgressFinishTime, SaveKey::ProgressStartTime,
                         SaveKey::ProgressInterval})
        PlayerPrefsEx::DeleteKey(ProgressStore::Key(saveKey, keyType));
    _RemoveKeyList(keyType);
    PlayerPrefsEx::Save();
}

std::int32_t ProgressTimer::GetProgress(const std::string& key) {
    auto found = _progressDict.find(key);
    if (found == _progressDict.end()) {
        Debug::Assert(false, "progress timer " + key + " is not loaded");
        return 0;
    }
    ProgressWork& work = found->second;
    const std::int64_t now = Utility::GetUnixTime();
    // With start 100, finish 125, interval 10 and now 140, until is 125 and the count is 2; as
    // until has reached the finish time, the timer is then cleared.
    const std::int64_t until = ProgressStore::CountedUntil(work, now);
    const std::int32_t count = ProgressStore::IntervalsUntil(work, until);  // 0 while the interval is 0 (once)
    PlayerPrefsEx::SavePoint savePoint;
    if (count > 0) {
        // What had passed of the current interval is dropped: the next count starts now.
        work.startTime = now;
        PlayerPrefsEx::SetInt(ProgressStore::Key(SaveKey::ProgressStartTime, key), Utility::ToStoredTime(now));
    }
    // Comes after the count, so the call that clears a timer still returns its last intervals.
    // work refers into the map and is gone once ClearKey has run.
    if (work.finishTime > 0 && until >= work.finishTime) ClearKey(key);
    return count;
}

bool ProgressTimer::_AnyDue() const {
    const std::int64_t now = Utility::GetUnixTime();
    return std::any_of(_progressDict.begin(), _progressDict.end(), [now](const auto& entry) {
        const ProgressWork& work = entry.second;
        // These tests have to match those in GetProgress: a timer that is due there but missed
        // here would not be polled.
        return (work.finishTime > 0 && now >= work.finishTime) ||
               ProgressStore::IntervalsUntil(work, ProgressStore::CountedUntil(work, now)) > 0;
    });
}

void ProgressTimer::ForceUpdate() {
    // On most frames no timer has counted or finished: then nothing changes, and the
    // names are not copied.
    if (!_AnyDue()) return;
    // GetProgress may erase entries and handlers may add or erase them, so the loop runs over
    // copied names. A name not in the copy waits for the next poll.
    std::vector<std::string> names;
    names.reserve(_progressDict.size());
    for (const auto& entry : _progressDict) names.push_back(entry.first);
    for (const auto& name : names) {
        // A handler may have cleared a later timer.
        if (!_progressDict.contains(name)) continue;
        const std::int32_t count = GetProgress(name);
        // A timer cleared with a count of 0, such as a once timer with interval 0, ends without an
        // event.
        if (count > 0) onFinished.Invoke(name, count);
    }
}

std::string ProgressTimer::GetProgressKeyByIndex(std::int32_t index) const {
    // std::next past the end would be undefined. A timer's index shifts when one earlier in name
    // order is added or cleared.
    if (index < 0 || index >= GetProgressCount()) return "";
    return std::next(_progressDict.begin(), index)->first;
}

std::int32_t ProgressTimer::GetDiffCount(const ProgressWork* work, std::int64_t currentTime) {
    // currentTime is used as given, without the stop at the finish time that GetProgress applies.
    return work ? ProgressStore::IntervalsUntil(*work, currentTime) : 0;
}

} // namespace Client::Framework::Dao
