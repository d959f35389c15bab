// The analytics facade: brings the SDK up once at start, remembers whether it is usable,
// and logs events. The SDK's check may finish on a worker thread; its completion only sets
// two flags, and the per-frame step does the rest on the main thread.
#pragma once

#include "framework/core/Singletons.h"

#include "engine/analytics/FirebaseAnalytics.h"
#include "log/Debug.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <future>
#include <string>
#include <type_traits>
#include <vector>

namespace Client::Framework::Analytics {

class FirebaseAnaliticsManager : public GameSingleton<FirebaseAnaliticsManager> {
public:
    enum class Step { Idle = 0, Initalizeing = 1, Initialized = 2 };
    using Callback = std::function<void()>;
    using Parameter = Engine::Analytics::Parameter;

    ~FirebaseAnaliticsManager() override;

    using GameSingleton::Initialize;
    void Initialize(Callback onCompleted);
    // Runs the SDK's dependency check and reports whether everything is available; the
    // report may come on another thread. The handle is ready once it has come.
    static std::shared_future<void> InitializeAnalitics(std::function<void(bool)> onCompleted);

    void LogEvent(const std::string& key);
    void LogEvent(const std::string& key, const std::vector<Parameter>& parameters);
    // One parameter named `value` holding `param`; T is a text, a 32- or 64-bit integer or
    // a double. Any other T logs nothing.
    template <class T>
    void LogEvent(const std::string& key, const std::string& value, T param);

    void StageClear(std::int32_t stageId);
    void StageFailed(std::int32_t stageId, std::int32_t rank);
    // "0007_Clear", "12345_Failed".
    static std::string StageItem(std::int32_t stageId, const char* outcome);

    // Set by the check's completion, possibly on another thread: `result` first.
    std::atomic<bool> initialized{false};
    std::atomic<bool> result{false};
    Callback onCompleted = [] {};
    Step step = Step::Idle;

    // Writes the lines the check left for the main thread (the console is not shared with
    // workers). The per-frame step does it first thing.
    static void FlushCheckLog();
    // Forgets those lines unwritten (a new process has none).
    static void DropCheckLog();

protected:
    void Update() override;

private:
    std::vector<std::shared_future<void>> _checks;
};

template <class T>
void FirebaseAnaliticsManager::LogEvent(const std::string& key, const std::string& value, T param) {
    using Plain = std::decay_t<T>;
    constexpr bool text = std::is_same_v<Plain, std::string> || std::is_same_v<Plain, const char*> ||
                          std::is_same_v<Plain, char*>;
    constexpr bool number = std::is_same_v<Plain, std::int32_t> || std::is_same_v<Plain, std::int64_t> ||
                            std::is_same_v<Plain, double>;
    if constexpr (text || number) {
        if (!result) return;
        std::string shown;
        if constexpr (text) shown = std::string(param);
        else shown = Parameter(value, param).ToString().substr(value.size() + 1);
        Debug::Log("[Analitics] LogEvent key:" + key + " / value:" + value + " / param:" + shown);
        if constexpr (text) Engine::Analytics::FirebaseAnalytics::LogEvent(key, value, std::string_view(shown));
        else Engine::Analytics::FirebaseAnalytics::LogEvent(key, value, param);
    }
}

} // namespace Client::Framework::Analytics
