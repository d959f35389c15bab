// Each event is written with one append of one whole line, so that a crash leaves the log
// with whole lines only and readers never see half an event.
#include "engine/analytics/FirebaseAnalytics.h"

#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Console.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace Engine::Analytics {
namespace {

// Set by the first failed append and cleared only by ForgetReports, so a log that stays unwritable
// gives one warning, not one per event. A later successful write does not clear it.
bool g_writeFailureReported = false;
std::uintmax_t g_eventFileLimit = FirebaseAnalytics::kDefaultEventFileLimit;

// A log that the line would take past its cap becomes the one older log, so that the two
// files never hold much more than twice the cap.
void RotateIfFull(const std::filesystem::path& file, std::size_t adding) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    // A file that can't be measured, such as one not yet made, has nothing to set aside. An empty
    // file stays too, so a line longer than the cap is still written, alone in its log. With the
    // default cap of 1048576 and a log of 1048500 bytes, a line of 76 bytes still fits and one of
    // 77 starts a new log.
    if (error || size == 0 || size + adding <= g_eventFileLimit) return;
    // Rename replaces the older log in one step. If it fails, Append goes on with the full log, so
    // the event is kept and the cap is passed.
    std::filesystem::rename(file, FirebaseAnalytics::RotatedEventFile(), error);
    if (error) Console::Report(LogLevel::Warning, "analytics", "the full event log could not be set aside: " + error.message());
}

void Append(const std::string& line) {
    const std::filesystem::path file = FirebaseAnalytics::EventFile();
    RotateIfFull(file, line.size());
    // Opened anew for each event, so that after a rotation O_CREAT makes the new log and no
    // descriptor still points at the renamed one.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    ssize_t written = -1;
    int error = 0;
    if (fd >= 0) {
        // EINTR means that nothing was written yet, so the retry can't repeat a part of the line.
        do written = ::write(fd, line.data(), line.size());
        while (written < 0 && errno == EINTR);
        // Saved before close, which may set errno itself.
        error = errno;
        ::close(fd);
    } else {
        error = errno;
    }
    if (written == static_cast<ssize_t>(line.size())) return;
    if (g_writeFailureReported) return;
    g_writeFailureReported = true;
    // A short write sets no errno, so the saved error has a meaning only when write returned -1.
    const std::string reason = written >= 0 ? "short write" : std::strerror(error);
    Console::Report(LogLevel::Warning, "analytics", "events can't be written to " + file.string() + ": " + reason);
}

// Every LogEvent overload ends here. All names are checked before Append is called, so one bad
// parameter name drops the whole event and leaves the log untouched.
void Log(std::string_view name, const std::vector<Parameter>& parameters) {
    if (!FirebaseAnalytics::ValidName(name)) {
        Console::Report(LogLevel::Warning, "analytics", "event dropped: not a valid event name: " + std::string(name));
        return;
    }
    // The ordered type keeps the keys as inserted: time, event, then params, which is left out
    // when there are no parameters.
    nlohmann::ordered_json event;
    event["time"] = Clock::Main().UnixSeconds();
    event["event"] = std::string(name);
    if (!parameters.empty()) {
        nlohmann::ordered_json values = nlohmann::ordered_json::object();
        for (const Parameter& parameter : parameters) {
            if (!FirebaseAnalytics::ValidName(parameter.name())) {
                Console::Report(LogLevel::Warning, "analytics",
                                "event " + std::string(name) + " dropped: not a valid parameter name: " +
                                    parameter.name());
                return;
            }
            // The held type decides the JSON type, so numbers stay unquoted. A repeated name keeps
            // its first place and takes the last value; a double that is not finite is dumped as
            // null.
            std::visit([&](const auto& value) { values[parameter.name()] = value; }, parameter.value());
        }
        event["params"] = std::move(values);
    }
    // Text that is not UTF-8 is written with replacement characters, never refused.
    Append(event.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n");
}

} // namespace

std::string Parameter::ToString() const {
    return name_ + "=" + std::visit([](const auto& value) {
        // Strings come out bare, without quotes or escapes. Numbers go through JSON, which keeps
        // the types apart: the integer 5 gives "5", the double 5.0 gives "5.0".
        if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::string>) return value;
        else return nlohmann::json(value).dump();
    }, value_);
}

bool FirebaseAnalytics::ValidName(std::string_view name) {
    if (name.empty() || name.size() > 40) return false;
    // Compared by ASCII range, so neither the locale nor the bytes of UTF-8 text can pass as
    // letters: "item_2" is valid, "2nd_item" and "_item" are not.
    const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (!letter(name.front())) return false;
    for (const char c : name)
        if (!letter(c) && !(c >= '0' && c <= '9') && c != '_') return false;
    return true;
}

std::filesystem::path FirebaseAnalytics::EventFile() { return Application::stateDataPath() / kEventFileName; }
std::filesystem::path FirebaseAnalytics::RotatedEventFile() { return Application::stateDataPath() / kRotatedEventFileName; }
void FirebaseAnalytics::SetEventFileLimit(std::uintmax_t bytes) { g_eventFileLimit = bytes; }

void FirebaseAnalytics::ForgetReports() { g_writeFailureReported = false; }

void FirebaseAnalytics::LogEvent(std::string_view name) { Log(name, {}); }

void FirebaseAnalytics::LogEvent(std::string_view name, std::string_view parameterName, std::string_view value) {
    Log(name, {Parameter(std::string(parameterName), std::string(value))});
}

void FirebaseAnalytics::LogEvent(std::string_view name, std::string_view parameterName, std::int32_t value) {
    Log(name, {Parameter(std::string(parameterName), value)});
}

void FirebaseAnalytics::LogEvent(std::string_view name, std::string_view parameterName, std::int64_t value) {
    Log(name, {Parameter(std::string(parameterName), value)});
}

void FirebaseAnalytics::LogEvent(std::string_view name, std::string_view parameterName, double value) {
    Log(name, {Parameter(std::string(parameterName), value)});
}

void FirebaseAnalytics::LogEvent(std::string_view name, const std::vector<Parameter>& parameters) {
    Log(name, parameters);
}

} // namespace Engine::Analytics
