// Our stand-in for the analytics SDK's event logging: each event is one JSON line appended
// to the event log in the state folder. Called on the main thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Engine::Analytics {

// One named, typed value sent with an event.
class Parameter {
public:
    using Value = std::variant<std::string, std::int64_t, double>;

    Parameter(std::string name, std::string value) : name_(std::move(name)), value_(std::move(value)) {}
    Parameter(std::string name, const char* value) : name_(std::move(name)), value_(std::string(value)) {}
    Parameter(std::string name, std::int64_t value) : name_(std::move(name)), value_(value) {}
    Parameter(std::string name, std::int32_t value) : name_(std::move(name)), value_(std::int64_t{value}) {}
    Parameter(std::string name, double value) : name_(std::move(name)), value_(value) {}

    const std::string& name() const { return name_; }
    const Value& value() const { return value_; }
    // "name=value", for logs.
    std::string ToString() const;

private:
    std::string name_;
    Value value_;
};

class FirebaseAnalytics {
public:
    // The SDK's predefined names that the game uses.
    static constexpr const char* EventAppOpen = "app_open";
    static constexpr const char* EventSpendVirtualCurrency = "spend_virtual_currency";
    static constexpr const char* ParameterItemName = "item_name";
    static constexpr const char* ParameterVirtualCurrencyName = "virtual_currency_name";
    static constexpr const char* ParameterValue = "value";

    static constexpr const char* kEventFileName = "analytics-events.jsonl";
    // A full log is renamed to this name, replacing the older one, and a new log begins.
    static constexpr const char* kRotatedEventFileName = "analytics-events.jsonl.1";
    static constexpr std::uintmax_t kDefaultEventFileLimit = 1024 * 1024;

    static void LogEvent(std::string_view name);
    static void LogEvent(std::string_view name, std::string_view parameterName, std::string_view value);
    static void LogEvent(std::string_view name, std::string_view parameterName, std::int32_t value);
    static void LogEvent(std::string_view name, std::string_view parameterName, std::int64_t value);
    static void LogEvent(std::string_view name, std::string_view parameterName, double value);
    static void LogEvent(std::string_view name, const std::vector<Parameter>& parameters);

    // Where the events go: kEventFileName in the application's state folder.
    static std::filesystem::path EventFile();
    static std::filesystem::path RotatedEventFile();
    // The log's size cap in bytes; an event that would pass it starts a new log.
    static void SetEventFileLimit(std::uintmax_t bytes);
    // A new process reports an unwritable event log again.
    static void ForgetReports();

    // A name the SDK takes: 1 to 40 letters, digits and underscores, starting with a letter.
    static bool ValidName(std::string_view name);
};

} // namespace Engine::Analytics
