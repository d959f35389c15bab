// mimbleton-prefs: the whole command line is parsed and checked before the store is opened,
// so a bad command never creates or touches a player's save; reads never change it at all.
#include "prefs/PrefsTool.h"

#include "launch/ToolStore.h"

#include "engine/core/Application.h"
#include "engine/storage/KeyValueStore.h"
#include "launch/LaunchOptions.h"
#include "save/EncryptedPlayerPrefs.h"
#include "save/PlayerPrefsEx.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string_view>
#include <system_error>

namespace App {
namespace {

constexpr std::string_view kProgram = "mimbleton-prefs";

enum class Verb { Dump, Get, Set, RawSet, Delete, Clear, Verify };
enum class ValueType { Int, Float, String, Long, List };

struct VerbSpec {
    std::string_view name;
    Verb verb;
    int operands;  // KEY, VALUE
    bool typed;
    // Reads only look: they run beside a running game, and never create, move or change a file.
    bool reads;
};

constexpr VerbSpec kVerbs[] = {
    {"dump", Verb::Dump, 0, false, true},         {"get", Verb::Get, 1, true, true},
    {"set", Verb::Set, 2, true, false},           {"raw-set", Verb::RawSet, 2, true, false},
    {"delete", Verb::Delete, 1, false, false},    {"clear", Verb::Clear, 0, false, false},
    {"verify", Verb::Verify, 0, false, true},
};

struct TypeSpec {
    std::string_view name;
    ValueType type;
};

constexpr TypeSpec kTypes[] = {
    {"int", ValueType::Int},   {"float", ValueType::Float}, {"string", ValueType::String},
    {"long", ValueType::Long}, {"list", ValueType::List},
};

// A command ready to run: every value already in its stored form.
struct Command {
    const VerbSpec* spec = nullptr;
    ValueType type = ValueType::String;
    std::string key;
    std::string text;  // VALUE as given
    std::int32_t intValue = 0;
    float floatValue = 0.0f;
    std::int64_t longValue = 0;
    nlohmann::json listValue;
};

struct UsageError {
    std::string message;
};

std::string Usage() {
    return "Usage: mimbleton-prefs [OPTIONS] COMMAND [ARGS]\n"
           "Reads, writes and checks the save store of Mimbleton (<data dir>/prefs.db).\n"
           "\n"
           "Commands:\n"
           "  dump                        print every entry, check entries included, as JSON\n"
           "  get KEY --type TYPE         print the checked value of KEY (its default when\n"
           "                              missing or failing its check)\n"
           "  set KEY VALUE --type TYPE   write KEY with its check entries and save\n"
           "  raw-set KEY VALUE --type T  write KEY alone, without check entries (int, float,\n"
           "                              string), as an outside writer would\n"
           "  delete KEY                  remove KEY and its check entries\n"
           "  clear                       remove every entry\n"
           "  verify                      list the keys whose check fails (exit 1 if any)\n"
           "\n"
           "TYPE is int (32-bit), float, string, long (64-bit) or list (a JSON array).\n"
           "Use -- before a VALUE that starts with --.\n"
           "dump, get and verify only read: they work while the game runs and change nothing;\n"
           "the other commands refuse to run while the game (or another write) uses the folder.\n"
           "\n"
           "Options:\n"
           "  --type TYPE            the type of the value of get, set and raw-set\n" +
           LaunchOptionsHelp() +
           "\n"
           "Exit status: 0 fine, 1 a store fault (missing, corrupt, not writable, in use), a bad\n"
           "settings file or a failed check, 2 a bad command line.\n";
}

template <class T>
std::optional<T> ParseWhole(std::string_view text) {
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Shortest text that reads back as the same float.
std::string FloatString(float value) {
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

// The JSON number a reader expects for a float: 0.1f shows as 0.1, not 0.10000000149.
nlohmann::json FloatJson(float value) {
    if (!std::isfinite(value)) return nullptr;
    const std::string text = FloatString(value);
    return ParseWhole<double>(text).value_or(static_cast<double>(value));
}

std::string JsonText(const nlohmann::json& json, int indent) {
    // A string written by another program may not be UTF-8; show it rather than fail.
    return json.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<UsageError> ParseValue(Command& command) {
    const std::string& text = command.text;
    switch (command.type) {
    case ValueType::Int:
        if (auto value = ParseWhole<std::int32_t>(text)) command.intValue = *value;
        else return UsageError{"'" + text + "' is not a whole number from -2147483648 to 2147483647"};
        break;
    case ValueType::Float: {
        const auto value = ParseWhole<float>(text);
        if (!value || !std::isfinite(*value)) return UsageError{"'" + text + "' is not a finite number"};
        command.floatValue = *value;
        break;
    }
    case ValueType::Long:
        if (auto value = ParseWhole<std::int64_t>(text)) command.longValue = *value;
        else return UsageError{"'" + text + "' is not a whole 64-bit number"};
        break;
    case ValueType::List:
        command.listValue = nlohmann::json::parse(text, nullptr, false);
        if (!command.listValue.is_array()) return UsageError{"'" + text + "' is not a JSON array"};
        break;
    case ValueType::String: break;
    }
    return std::nullopt;
}

// Parses what the launch options left: COMMAND, its operands and --type.
std::optional<UsageError> ParseCommand(const std::vector<std::string>& rest, Command& command) {
    std::vector<std::string> operands;
    std::optional<std::string> typeName;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        const std::string& arg = rest[i];
        if (optionsEnded || !arg.starts_with("--")) {
            operands.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--type") {
            if (i + 1 == rest.size()) return UsageError{"--type needs a value"};
            typeName = rest[++i];
        } else if (arg.starts_with("--type=")) {
            typeName = arg.substr(7);
        } else {
            return UsageError{"unknown option '" + arg + "'"};
        }
    }

    if (operands.empty()) return UsageError{"no command given"};
    for (const auto& spec : kVerbs)
        if (spec.name == operands.front()) command.spec = &spec;
    if (!command.spec) return UsageError{"unknown command '" + operands.front() + "'"};
    const VerbSpec& spec = *command.spec;
    const std::string name(spec.name);

    const auto given = static_cast<int>(operands.size()) - 1;
    if (given < spec.operands)
        return UsageError{name + " needs " + (spec.operands == 2 ? "a KEY and a VALUE" : "a KEY")};
    if (given > spec.operands)
        return UsageError{"unexpected argument '" + operands[static_cast<std::size_t>(spec.operands) + 1] + "'"};
    if (spec.operands >= 1) {
        command.key = operands[1];
        if (command.key.empty()) return UsageError{"KEY must not be empty"};
    }
    if (spec.operands >= 2) command.text = operands[2];

    if (!spec.typed) {
        if (typeName) return UsageError{name + " takes no --type"};
        return std::nullopt;
    }
    if (!typeName) return UsageError{name + " needs --type int|float|string|long|list"};
    const TypeSpec* type = nullptr;
    for (const auto& candidate : kTypes)
        if (candidate.name == *typeName) type = &candidate;
    if (!type) return UsageError{"unknown type '" + *typeName + "' (int, float, string, long or list)"};
    command.type = type->type;
    if (spec.verb == Verb::RawSet && (command.type == ValueType::Long || command.type == ValueType::List))
        return UsageError{"raw-set writes only the store's own types: int, float or string"};

    if (spec.operands >= 2) return ParseValue(command);
    return std::nullopt;
}

int Fail(std::ostream& err, const std::string& message) {
    err << kProgram << ": " << message << '\n';
    return kExitFailure;
}

// A write that ended with save=true flushed; anything still pending is a failed flush.
int AfterWrite(std::ostream& err) {
    if (Engine::PlayerPrefs::Store().pendingChanges() == 0) return kExitOk;
    return Fail(err, "could not save to " + Engine::PlayerPrefs::Store().file().string());
}

int Dump(std::ostream& out) {
    nlohmann::json root = nlohmann::json::object();
    for (const auto& [key, value] : Engine::PlayerPrefs::Store().entries()) {
        nlohmann::json entry;
        if (const auto* i = std::get_if<std::int32_t>(&value)) entry = {{"type", "int"}, {"value", *i}};
        else if (const auto* f = std::get_if<float>(&value)) entry = {{"type", "float"}, {"value", FloatJson(*f)}};
        else entry = {{"type", "string"}, {"value", std::get<std::string>(value)}};
        root[key] = std::move(entry);
    }
    out << JsonText(root, 2) << '\n';
    return kExitOk;
}

int Get(const Command& command, std::ostream& out) {
    const std::string& key = command.key;
    switch (command.type) {
    case ValueType::Int: out << PlayerPrefsEx::GetInt(key, 0); break;
    case ValueType::Float: out << FloatString(PlayerPrefsEx::GetFloat(key)); break;
    case ValueType::String: out << PlayerPrefsEx::GetString(key); break;
    case ValueType::Long: out << PlayerPrefsEx::GetLong(key); break;
    case ValueType::List: out << JsonText(nlohmann::json(PlayerPrefsEx::GetList<nlohmann::json>(key)), -1); break;
    }
    out << '\n';
    return kExitOk;
}

int Set(const Command& command, std::ostream& err) {
    const std::string& key = command.key;
    switch (command.type) {
    case ValueType::Int: PlayerPrefsEx::SetInt(key, command.intValue, true); break;
    case ValueType::Float: PlayerPrefsEx::SetFloat(key, command.floatValue, true); break;
    case ValueType::String: PlayerPrefsEx::SetString(key, command.text, true); break;
    case ValueType::Long: PlayerPrefsEx::SetLong(key, command.longValue, true); break;
    case ValueType::List: {
        const std::vector<nlohmann::json> items(command.listValue.begin(), command.listValue.end());
        PlayerPrefsEx::SetList<nlohmann::json>(key, items, true);
        break;
    }
    }
    return AfterWrite(err);
}

int RawSet(const Command& command, std::ostream& err) {
    const std::string& key = command.key;
    switch (command.type) {
    case ValueType::Int: Engine::PlayerPrefs::SetInt(key, command.intValue); break;
    case ValueType::Float: Engine::PlayerPrefs::SetFloat(key, command.floatValue); break;
    default: Engine::PlayerPrefs::SetString(key, command.text); break;
    }
    Engine::PlayerPrefs::Save();
    return AfterWrite(err);
}

bool IsCheckEntry(std::string_view key) {
    return key.ends_with(EncryptedPlayerPrefs::kCheckSuffix) || key.ends_with(EncryptedPlayerPrefs::kSaltSuffix);
}

int Verify(std::ostream& out, std::ostream& err) {
    // The check needs the salts, which the guarded store loads on first use.
    PlayerPrefsEx::Initialize();
    int values = 0;
    int failed = 0;
    for (const auto& [key, value] : Engine::PlayerPrefs::Store().entries()) {
        if (IsCheckEntry(key)) continue;
        ++values;
        bool passes;
        if (const auto* i = std::get_if<std::int32_t>(&value))
            passes = EncryptedPlayerPrefs::CheckEncryption(key, "int", EncryptedPlayerPrefs::IntText(*i));
        else if (const auto* f = std::get_if<float>(&value))
            passes = EncryptedPlayerPrefs::CheckEncryption(key, "float", EncryptedPlayerPrefs::FloatText(*f));
        else
            passes = EncryptedPlayerPrefs::CheckEncryption(key, "string", std::get<std::string>(value));
        if (passes) continue;
        ++failed;
        out << key << '\n';
    }
    if (failed > 0) {
        err << kProgram << ": " << failed << " of " << values << " values fail their check\n";
        return kExitFailure;
    }
    err << kProgram << ": all " << values << " values pass\n";
    return kExitOk;
}

int Run(const Command& command, std::ostream& out, std::ostream& err) {
    switch (command.spec->verb) {
    case Verb::Dump: return Dump(out);
    case Verb::Get: return Get(command, out);
    case Verb::Set: return Set(command, err);
    case Verb::RawSet: return RawSet(command, err);
    case Verb::Delete:
        PlayerPrefsEx::DeleteKey(command.key);
        PlayerPrefsEx::Save();
        return AfterWrite(err);
    case Verb::Clear:
        // DeleteAll writes at once; what is still pending did not reach the disk.
        PlayerPrefsEx::DeleteAll();
        return AfterWrite(err);
    case Verb::Verify: return Verify(out, err);
    }
    return kExitFailure;
}

int UsageFailure(std::ostream& err, const std::string& message) {
    err << kProgram << ": " << message << '\n' << "Try '" << kProgram << " --help' for more information.\n";
    return kExitUsage;
}

} // namespace

int RunPrefsTool(std::vector<std::string> args, std::ostream& out, std::ostream& err) {
    const auto parsed = ParseLaunchOptions(args);
    if (!parsed.ok()) return UsageFailure(err, parsed.error);
    const LaunchOptions& options = parsed.options;
    if (auto answered = AnswerHelpOrVersion(options, kProgram, Usage(), out)) return *answered;

    Command command;
    if (auto problem = ParseCommand(options.rest, command)) return UsageFailure(err, problem->message);

    ToolStore store;
    try {
        const StoreAccess access = command.spec->reads ? StoreAccess::ReadOnly : StoreAccess::Exclusive;
        if (auto failed = store.Open(options, access, kProgram, err)) return *failed;
        return Run(command, out, err);
    } catch (const std::exception& e) {
        return Fail(err, e.what());
    }
}

} // namespace App
