// The analytics facade: the start-up's check, the app-open event and the logging calls.
#include "framework/analytics/FirebaseAnaliticsManager.h"

#include "engine/analytics/FirebaseApp.h"
#include "engine/core/Application.h"

#include <fmt/format.h>

#include <deque>
#include <mutex>
#include <utility>

namespace Client::Framework::Analytics {
namespace {

using Engine::Analytics::DependencyStatus;
using Engine::Analytics::FirebaseAnalytics;

// Lines written by the check's worker, waiting for the main thread.
std::mutex g_linesMutex;
// Kept outside the manager because the check is started by a static method and its worker has no
// object to write to. The queue preserves the order of the lines.
std::deque<std::pair<Engine::LogLevel, std::string>> g_lines;

void PostLine(Engine::LogLevel level, std::string line) {
    std::lock_guard lock(g_linesMutex);
    g_lines.emplace_back(level, std::move(line));
}

} // namespace

FirebaseAnaliticsManager::~FirebaseAnaliticsManager() {
    // A check still running writes into this object: it must finish first.
    for (const auto& check : _checks) check.wait();
}

void FirebaseAnaliticsManager::DropCheckLog() {
    std::lock_guard lock(g_linesMutex);
    g_lines.clear();
}

void FirebaseAnaliticsManager::FlushCheckLog() {
    std::deque<std::pair<Engine::LogLevel, std::string>> lines;
    {
        std::lock_guard lock(g_linesMutex);
        // Takes the whole queue under the lock and logs after releasing it, so a worker posting a
        // line never waits for the console.
        lines.swap(g_lines);
    }
    for (const auto& [level, line] : lines) {
        if (level == Engine::LogLevel::Error) Debug::LogError(line);
        else Debug::Log(line);
    }
}

void FirebaseAnaliticsManager::Initialize(Callback completed) {
    if (initialized) return;
    Debug::Log("[Analitics] Initalize");
    // An empty callback is replaced by one that does nothing, so Update can call it without a
    // test.
    onCompleted = completed ? std::move(completed) : Callback([] {});
    step = Step::Initalizeing;
    // The handle is kept because the completion writes through `this`, and the destructor waits on
    // each stored handle.
    _checks.push_back(InitializeAnalitics([this](bool available) {
        // Stored before `initialized`: once Update sees that flag, the result is final. In the
        // other order the app-open event could find `result` still false and be dropped.
        result = available;
        initialized = true;
    }));
}

std::shared_future<void> FirebaseAnaliticsManager::InitializeAnalitics(std::function<void(bool)> onCompleted) {
    return Engine::Analytics::FirebaseApp::CheckAndFixDependenciesAsync(
        [onCompleted = std::move(onCompleted)](DependencyStatus status) {
            const std::string name(Engine::Analytics::ToString(status));
            const bool available = status == DependencyStatus::Available;
            // Only queued, since this may run on a worker thread; FlushCheckLog does the writing.
            // A failed check also reaches the callback, with false, so the start-up still
            // completes.
            if (available) PostLine(Engine::LogLevel::Log, "[Analitics] Result:" + name);
            else PostLine(Engine::LogLevel::Error, "Could not resolve all Firebase dependencies: " + name);
            if (onCompleted) onCompleted(available);
        });
}

void FirebaseAnaliticsManager::Update() {
    FlushCheckLog();
    if (step != Step::Initalizeing || !initialized) return;
    // Moving the step on first makes the rest run once for a check. The app-open event goes out
    // before the callback, and the callback runs even when analytics turned out to be unavailable.
    step = Step::Initialized;
    LogEvent(FirebaseAnalytics::EventAppOpen);
    onCompleted();
}

void FirebaseAnaliticsManager::LogEvent(const std::string& key) {
    // Until the check has succeeded events are dropped, not stored for later.
    if (!result) return;
    Debug::Log("[Analitics] LogEvent key:" + key);
    FirebaseAnalytics::LogEvent(key);
}

void FirebaseAnaliticsManager::LogEvent(const std::string& key, const std::vector<Parameter>& parameters) {
    if (!result) {
        Debug::Log("[Analitics] result failed");
        return;
    }
    // The parameter lines are built only in development builds; the event itself is sent in both
    // cases.
    if (Engine::Application::isDevelopmentBuild())
        for (const Parameter& parameter : parameters)
            Debug::Log("[Analitics] LogEvent key:" + key + " / type:" + parameter.ToString());
    FirebaseAnalytics::LogEvent(key, parameters);
}

std::string FirebaseAnaliticsManager::StageItem(std::int32_t stageId, const char* outcome) {
    // Pads with zeros to at least four characters, so the names sort in stage order up to 9999:
    // "0012" comes before "0100".
    return fmt::format("{:04}_{}", stageId, outcome);
}

void FirebaseAnaliticsManager::StageClear(std::int32_t stageId) {
    const std::string item = StageItem(stageId, "Clear");
    // The stage and its outcome travel as one text, used as both item name and currency name:
    // stage 7 sends "0007_Clear" twice, with the value 1.
    LogEvent(FirebaseAnalytics::EventSpendVirtualCurrency,
             {Parameter(FirebaseAnalytics::ParameterItemName, item),
              Parameter(FirebaseAnalytics::ParameterVirtualCurrencyName, item),
              Parameter(FirebaseAnalytics::ParameterValue, std::int64_t{1})});
}

// The rank is not sent: the event has no place for it.
void FirebaseAnaliticsManager::StageFailed(std::int32_t stageId, std::int32_t /*rank*/) {
    // Uses the same event as a clear, so only the ending of the text tells them apart: stage 12
    // gives "0012_Failed".
    const std::string item = StageItem(stageId, "Failed");
    LogEvent(FirebaseAnalytics::EventSpendVirtualCurrency,
             {Parameter(FirebaseAnalytics::ParameterItemName, item),
              Parameter(FirebaseAnalytics::ParameterVirtualCurrencyName, item),
              Parameter(FirebaseAnalytics::ParameterValue, std::int64_t{1})});
}

} // namespace Client::Framework::Analytics
