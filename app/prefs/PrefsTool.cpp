// mimbleton-prefs: the whole command line is parsed and checked before the store is opened,
// so a bad command never creates or touches a player's save; reads never change it at all.
#include "prefs/PrefsTool.h"

#include "launch/ToolCommandLine.h"
#include "launch/ToolStore.h"

#include "engine/core/Application.h"
#include "engine/core/JsonReader.h"
#include "engine/core/TextFile.h"
#include "engine/storage/DataFolderLock.h"
#include "engine/storage/KeyValueStore.h"
#include "launch/LaunchOptions.h"
#include "save/EncryptedPlayerPrefs.h"
#include "save/PlayerPrefsEx.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <string_view>
#include <system_error>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace App {
namespace {

// Turns one command line into one operation on the save store. RunPrefsTool takes out the launch
// options, ParseCommand turns what is left into a Command with its values converted, and Run hands
// that to the function for the verb. Those functions share the store behind
// Engine::PlayerPrefs::Store(), so they may run only after ToolStore::Open has succeeded. Problems
// found while parsing travel back as an optional error, later ones as an exit code. Results go to
// `out` and messages to `err`, so piped output holds only data.
constexpr std::string_view kProgram = "mimbleton-prefs";

enum class Verb { Dump, Get, Set, RawSet, Delete, Clear, Verify, Export, Import };
enum class ValueType { Int, Float, String, Long, List };

// The operands are KEY and VALUE, or FILE.
struct VerbSpec : ToolVerb {
    Verb verb;
    // True makes --type required and false makes it refused; there is no verb for which it is
    // optional.
    bool typed;
    // Reads only look: they run beside a running game, and never create, move or change a file.
    bool reads;
};

constexpr VerbSpec kVerbs[] = {
    {{"dump", 0, ""}, Verb::Dump, false, true},
    {{"get", 1, "a KEY"}, Verb::Get, true, true},
    {{"set", 2, "a KEY and a VALUE"}, Verb::Set, true, false},
    {{"raw-set", 2, "a KEY and a VALUE"}, Verb::RawSet, true, false},
    {{"delete", 1, "a KEY"}, Verb::Delete, false, false},
    {{"clear", 0, ""}, Verb::Clear, false, false},
    {{"verify", 0, ""}, Verb::Verify, false, true},
    {{"export", 1, "a FILE"}, Verb::Export, false, true},
    {{"import", 1, "a FILE"}, Verb::Import, false, false},
};

constexpr ToolOption kOptions[] = {{"--type", "a value"}};

// Only the wording of usage errors depends on this; a FILE is held in the same field as a KEY.
bool TakesFile(Verb verb) { return verb == Verb::Export || verb == Verb::Import; }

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
    // Points into the static kVerbs table, so it stays valid when the command is copied. Run uses
    // it without a null test, which holds because ParseCommand succeeds only after setting it.
    const VerbSpec* spec = nullptr;
    // Says which of the value fields below counts. Verbs without --type keep the default and don't
    // look at it.
    ValueType type = ValueType::String;
    std::string key;   // KEY; the FILE of export and import
    std::string text;  // VALUE as given
    // ParseValue fills at most one of the converted values; the others keep these defaults. A
    // string has no converted form and is taken from `text`.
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
           "  export FILE                 write every entry, check entries included, to FILE\n"
           "                              as JSON (the form dump prints); FILE must be new or\n"
           "                              a regular file, and none of the store's own files\n"
           "  import FILE                 check FILE whole, keep the store aside as\n"
           "                              prefs.db.before-import-N, then replace the store\n"
           "                              with FILE's entries in one transaction\n"
           "\n"
           "TYPE is int (32-bit), float, string, long (64-bit) or list (a JSON array).\n"
           "Use -- before a VALUE that starts with --.\n"
           "dump, get, verify and export only read: they work while the game runs and change\n"
           "nothing in the data folder;\n"
           "the other commands refuse to run while the game (or another write) uses the folder.\n"
           "\n"
           "Options:\n"
           "  --type TYPE            the type of the value of get, set and raw-set\n" +
           LaunchOptionsHelp() +
           "\n"
           "Exit status: 0 fine, 1 a store fault (missing, corrupt, not writable, in use), a bad\n"
           "settings file, a failed check or a file to import that is not a whole store, 2 a bad\n"
           "command line.\n";
}

// Accepts the text only if all of it is one number of type T. There is no skipping of leading
// spaces, no plus sign and no dependence on the locale.
template <class T>
std::optional<T> ParseWhole(std::string_view text) {
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // For std::int32_t, "12abc" stops at the "a" and fails the end test, while "2147483648" is
    // reported as out of range. Both give nullopt rather than a cut or clamped number.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Shortest text that reads back as the same float.
std::string FloatString(float value) {
    // The shortest form of a float is far below 64 characters, so the conversion can't run out of
    // room and its error code isn't looked at.
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

// The JSON number a reader expects for a float: 0.1f shows as 0.1, not 0.10000000149.
nlohmann::json FloatJson(float value) {
    // A null stands in for NaN and infinities here; StoredFloatJson deals with those before
    // calling, so its floats are finite.
    if (!std::isfinite(value)) return nullptr;
    const std::string text = FloatString(value);
    // JSON numbers are held as doubles. Reading the short text "0.1" as a double gives the double
    // nearest 0.1, which prints as 0.1 again; widening the float directly would carry its rounding
    // error into the output.
    return ParseWhole<double>(text).value_or(static_cast<double>(value));
}

// An indent of -1 puts everything on one line, as messages and `get` need; dump uses 2. Since bad
// bytes are replaced, the result may differ from the stored text, so Export doesn't write its file
// through this function.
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
    case ValueType::List: {
        auto read = Engine::JsonReader::Parse(text);
        if (!read.ok()) return UsageError{"'" + text + "' is not a JSON array: " + read.error};
        command.listValue = std::move(read.value);
        if (!command.listValue.is_array()) return UsageError{"'" + text + "' is not a JSON array"};
        break;
    }
    case ValueType::String: break;
    }
    return std::nullopt;
}

// Parses what the launch options left: COMMAND, its operands and --type.
std::optional<UsageError> ParseCommand(const std::vector<std::string>& rest, Command& command) {
    ToolArguments parsed;
    std::string error;
    command.spec = ParseToolArguments<VerbSpec>(rest, kVerbs, kOptions, parsed, error);
    if (!command.spec) return UsageError{error};
    const VerbSpec& spec = *command.spec;
    const std::string name(spec.name);
    const std::optional<std::string> typeName = parsed.Value("--type");

    const bool file = TakesFile(spec.verb);
    if (spec.operands >= 1) {
        command.key = parsed.operands[0];
        if (command.key.empty()) return UsageError{file ? "FILE must not be empty" : "KEY must not be empty"};
    }
    if (spec.operands >= 2) command.text = parsed.operands[1];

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

int Fail(std::ostream& err, const std::string& message) { return Failure(err, kProgram, message); }

// A write that ended with save=true flushed; anything still pending is a failed flush.
int AfterWrite(std::ostream& err) {
    if (Engine::PlayerPrefs::Store().pendingChanges() == 0) return kExitOk;
    return Fail(err, "could not save to " + Engine::PlayerPrefs::Store().file().string());
}

// JSON has no NaN or infinities: a float that holds one is written as its name.
constexpr std::pair<std::string_view, float> kFloatNames[] = {
    {"NaN", std::numeric_limits<float>::quiet_NaN()},
    {"Infinity", std::numeric_limits<float>::infinity()},
    {"-Infinity", -std::numeric_limits<float>::infinity()},
};

// The indexes depend on the order of kFloatNames. The names come out as JSON strings, and
// ReadImportEntry turns them back into floats through the same table.
nlohmann::json StoredFloatJson(float value) {
    if (std::isnan(value)) return kFloatNames[0].first;
    if (std::isinf(value)) return value > 0 ? kFloatNames[1].first : kFloatNames[2].first;
    return FloatJson(value);
}

// Every entry of the store as key -> {"type", "value"}: what dump prints and export writes.
nlohmann::json StoreJson() {
    // Starting from an explicit object makes an empty store print as {}. A default JSON value
    // would print as null, which ReadImport refuses.
    nlohmann::json root = nlohmann::json::object();
    for (const auto& [key, value] : Engine::PlayerPrefs::Store().entries()) {
        nlohmann::json entry;
        if (const auto* i = std::get_if<std::int32_t>(&value)) entry = {{"type", "int"}, {"value", *i}};
        else if (const auto* f = std::get_if<float>(&value)) entry = {{"type", "float"}, {"value", StoredFloatJson(*f)}};
        else entry = {{"type", "string"}, {"value", std::get<std::string>(value)}};
        root[key] = std::move(entry);
    }
    return root;
}

int Dump(std::ostream& out) {
    out << JsonText(StoreJson(), 2) << '\n';
    return kExitOk;
}

// Whether `name` is one of the files the store lives in or keeps beside it: the database, its
// journals, its lock and the copies it moved aside. Export never writes over any of them.
bool IsStoreFileName(const std::string& name) {
    return name.starts_with(StoreFile({}).filename().string()) ||
           name == Engine::DataFolderLock::FileIn({}).filename().string();
}

// Where an export may write: the place FILE names (a symbolic link is followed to its end),
// which must be missing or a regular file, and no file of the store. The reason when not.
std::optional<std::string> ExportTarget(const std::filesystem::path& given, std::filesystem::path& target) {
    std::error_code error;
    target = std::filesystem::weakly_canonical(std::filesystem::absolute(given, error), error);
    if (error) return "could not resolve " + Quoted(given) + " (" + error.message() + ")";
    const auto status = std::filesystem::status(target, error);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
        return Quoted(given) + " is not a regular file";
    const auto store = StoreFile(Engine::PlayerPrefs::Store().file().parent_path());
    const auto folder = std::filesystem::weakly_canonical(store.parent_path(), error);
    if (!error && target.parent_path() == folder && IsStoreFileName(target.filename().string()))
        return Quoted(given) + " is a file of the save store";
    // Another name for one of them (a hard link) is the same file.
    for (const auto& item : std::filesystem::directory_iterator(folder, error)) {
        std::error_code ignored;
        if (IsStoreFileName(item.path().filename().string()) &&
            std::filesystem::equivalent(item.path(), target, ignored))
            return Quoted(given) + " is a file of the save store";
    }
    return std::nullopt;
}

// The JSON goes into a new file beside the target and is renamed over it once it is whole on
// disk, so a failed export leaves whatever was at FILE before, and nothing else.
int Export(const Command& command, std::ostream& err) {
    const std::filesystem::path file = command.key;
    std::string text;
    try {
        // A copy must be exact: text that is not UTF-8 can't go into JSON unchanged.
        text = StoreJson().dump(2) + '\n';
    } catch (const nlohmann::json::type_error&) {
        for (const auto& [key, value] : Engine::PlayerPrefs::Store().entries()) {
            try {
                (void)nlohmann::json(key).dump();
                if (const auto* string = std::get_if<std::string>(&value)) (void)nlohmann::json(*string).dump();
            } catch (const nlohmann::json::type_error&) {
                return Fail(err, "the entry '" + JsonText(key, -1) +
                                     "' holds text that is not UTF-8 and can't be exported as JSON; nothing written");
            }
        }
        return Fail(err, "the store can't be exported as JSON; nothing written");
    }
    std::filesystem::path target;
    if (auto refused = ExportTarget(file, target)) return Fail(err, "not exporting: " + *refused + "; nothing written");

    std::string part = target.string() + ".export-XXXXXX";
    const int fd = ::mkstemp(part.data());
    if (fd < 0)
        return Fail(err, "could not write " + Quoted(file) + " (" + std::strerror(errno) + "); nothing written");
    // A file written over keeps who may read it; a new one gets the usual mode.
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0) ::fchmod(fd, old.st_mode & 07777);
    else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        // The owner can always read back what it exported, whatever the mask (in the web
        // build an export read back empty without this).
        ::fchmod(fd, (0666 & ~mask) | 0600);
    }
    const auto fail = [&](const std::string& why) {
        ::unlink(part.c_str());
        return Fail(err, "could not write " + Quoted(file) + " (" + why + "); nothing written");
    };
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) {
            const std::string why = std::strerror(errno);
            ::close(fd);
            return fail(why);
        }
        done += static_cast<std::size_t>(wrote);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) return fail(std::strerror(errno));
    if (::rename(part.c_str(), target.c_str()) != 0) return fail(std::strerror(errno));
    if (const int dir = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    err << kProgram << ": " << Engine::PlayerPrefs::Store().entries().size() << " entries written to " << Quoted(file)
        << '\n';
    return kExitOk;
}

struct ImportEntry {
    std::string key;
    Engine::KeyValueStore::Value value;
};

// One entry of a file to import, or what is wrong with it.
std::optional<std::string> ReadImportEntry(const nlohmann::json& entry, Engine::KeyValueStore::Value& value) {
    // Two members with both names present means nothing else is there, so an entry with an extra
    // member such as "note" is refused rather than having it dropped.
    if (!entry.is_object() || entry.size() != 2 || !entry.contains("type") || !entry.contains("value"))
        return std::string(R"(must be {"type": ..., "value": ...})");
    const nlohmann::json& type = entry["type"];
    const nlohmann::json& given = entry["value"];
    if (type == "int") {
        // The test is on how the number is written: 1.0 is a floating-point number in JSON and is
        // refused for an int.
        if (!given.is_number_integer()) return std::string("an int value must be a whole number");
        // The parser holds numbers without a minus sign as unsigned, and these are compared as
        // unsigned. Read as signed, 18446744073709551615 would turn into -1 and pass the range
        // test.
        if (given.is_number_unsigned() ? given.get<std::uint64_t>() > std::numeric_limits<std::int32_t>::max()
                                       : given.get<std::int64_t>() < std::numeric_limits<std::int32_t>::min() ||
                                             given.get<std::int64_t>() > std::numeric_limits<std::int32_t>::max())
            return std::string("an int value must be from -2147483648 to 2147483647");
        value = static_cast<std::int32_t>(given.get<std::int64_t>());
    } else if (type == "float") {
        if (given.is_string()) {
            // Names must match exactly, so "nan" is refused. The variant itself shows whether a
            // name was found, which requires that `value` does not already hold a float when this
            // function is called.
            for (const auto& [name, special] : kFloatNames)
                if (given.get<std::string>() == name) value = special;
            if (!std::holds_alternative<float>(value)) return std::string("a float value must be a number");
        } else if (!given.is_number()) {
            return std::string("a float value must be a number");
        } else {
            const double number = given.get<double>();
            // Checked before the cast, because converting a double beyond the float range is
            // undefined. 1e39 is refused here; a whole number such as 3 is accepted as a float.
            if (std::fabs(number) > static_cast<double>(std::numeric_limits<float>::max()))
                return std::string("a float value must fit a 32-bit float");
            value = static_cast<float>(number);
        }
    } else if (type == "string") {
        if (!given.is_string()) return std::string("a string value must be a JSON string");
        value = given.get<std::string>();
    } else {
        // "type" can be any JSON value here, even a number or an object, so it is shown as JSON
        // text.
        return "unknown type " + JsonText(type, -1) + " (int, float or string)";
    }
    return std::nullopt;
}

// Reads and checks the whole file before anything is opened: one bad entry refuses it all.
std::optional<std::string> ReadImport(const std::filesystem::path& file, std::vector<ImportEntry>& entries) {
    const Engine::TextFile::Result text = Engine::TextFile::Read(file);
    if (!text.ok()) return text.error;

    // A key given twice, at the top or inside an entry, is refused: it can't be said which
    // value was meant.
    const Engine::JsonReader::Result read = Engine::JsonReader::Parse(text.text);
    if (!read.repeatedKey.empty()) {
        const auto& path = read.repeatedKey;
        if (path.size() == 1) return Quoted(file) + ": the key '" + path[0] + "' is given twice";
        return Quoted(file) + ": the key '" + path[0] + "': '" + path.back() + "' is given twice";
    }
    if (!read.ok()) return Quoted(file) + " is " + read.error;
    const nlohmann::json& root = read.value;
    if (!root.is_object()) return Quoted(file) + R"( must hold one JSON object: key -> {"type", "value"})";
    entries.reserve(root.size());
    for (const auto& [key, entry] : root.items()) {
        Engine::KeyValueStore::Value value;
        if (key.empty()) return Quoted(file) + ": a key must not be empty";
        if (auto problem = ReadImportEntry(entry, value)) return Quoted(file) + ": the key '" + key + "': " + *problem;
        entries.push_back({key, std::move(value)});
    }
    return std::nullopt;
}

constexpr std::string_view kStoreSuffixes[] = {"", "-wal", "-shm", "-journal"};

std::filesystem::path WithSuffix(const std::filesystem::path& file, std::string_view suffix) {
    std::filesystem::path result = file;
    result += std::string(suffix);
    return result;
}

// The first prefs.db.before-import-N beside the store that is free with all its journals.
std::filesystem::path AsideFile(const std::filesystem::path& store) {
    for (int n = 1;; ++n) {
        const auto aside = WithSuffix(store, ".before-import-" + std::to_string(n));
        bool taken = false;
        for (auto suffix : kStoreSuffixes) {
            std::error_code error;
            taken = taken || std::filesystem::exists(std::filesystem::symlink_status(WithSuffix(aside, suffix), error));
        }
        if (!taken) return aside;
    }
}

void RemoveStoreFiles(const std::filesystem::path& file) {
    std::error_code ignored;
    for (auto suffix : kStoreSuffixes) std::filesystem::remove(WithSuffix(file, suffix), ignored);
}

// Sets the entry with the type its value has.
void Put(Engine::KeyValueStore& store, const std::string& key, const Engine::KeyValueStore::Value& value) {
    if (const auto* i = std::get_if<std::int32_t>(&value)) store.SetInt(key, *i);
    else if (const auto* f = std::get_if<float>(&value)) store.SetFloat(key, *f);
    else store.SetString(key, std::get<std::string>(value));
}

// The copy is made under a name of its own, closed (its journal folded into the file) and
// only then given its name: an import that fails or is killed halfway leaves no file that
// looks like a backup, only a "prefs.db.keeping-N", which the next import clears away.
constexpr std::string_view kKeepingName = ".keeping-";

void RemoveUnfinishedCopies(const std::filesystem::path& store) {
    const std::string prefix = store.filename().string() + std::string(kKeepingName);
    std::error_code error;
    for (const auto& item : std::filesystem::directory_iterator(store.parent_path(), error)) {
        std::error_code ignored;
        if (item.path().filename().string().starts_with(prefix)) std::filesystem::remove(item.path(), ignored);
    }
}

// A copy of every entry of the store as it is, in a store file of its own at `aside`.
bool KeepAside(const std::filesystem::path& aside) {
    const auto store = Engine::PlayerPrefs::Store().file();
    RemoveUnfinishedCopies(store);
    const auto partial = WithSuffix(store, std::string(kKeepingName) + std::to_string(::getpid()));
    bool written = false;
    {
        Engine::KeyValueStore copy(partial);
        if (copy.status() == Engine::KeyValueStore::Status::Writable) {
            for (const auto& [key, value] : Engine::PlayerPrefs::Store().entries()) Put(copy, key, value);
            written = copy.Flush() && copy.pendingChanges() == 0;
        }
    }
    std::error_code error;
    // Closed, the copy is one file: a journal still there means its last write did not land.
    const bool whole = written && !std::filesystem::exists(WithSuffix(partial, "-wal"), error);
    if (whole) {
        if (const int fd = ::open(partial.c_str(), O_RDONLY | O_CLOEXEC); fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
    }
    if (!whole || ::rename(partial.c_str(), aside.c_str()) != 0) {
        RemoveStoreFiles(partial);
        return false;
    }
    return true;
}

int Import(const std::vector<ImportEntry>& entries, std::ostream& err) {
    auto& store = Engine::PlayerPrefs::Store();
    if (!store.entries().empty()) {
        const auto aside = AsideFile(store.file());
        if (!KeepAside(aside)) {
            return Fail(err, "could not keep the store aside as " + Quoted(aside) + "; nothing imported");
        }
        err << kProgram << ": the store before the import is kept as " << Quoted(aside) << '\n';
    }
    // Everything in one flush, and so in one transaction: the old entries the file does not
    // hold go, the file's entries come.
    std::set<std::string, std::less<>> incoming;
    for (const auto& entry : entries) incoming.insert(entry.key);
    std::vector<std::string> leaving;
    for (const auto& [key, value] : store.entries())
        if (!incoming.contains(key)) leaving.push_back(key);
    for (const auto& key : leaving) store.DeleteKey(key);
    for (const auto& [key, value] : entries) Put(store, key, value);
    store.Flush();
    if (store.pendingChanges() != 0) return Fail(err, "could not save to " + store.file().string() + "; the store is as it was");
    err << kProgram << ": " << entries.size() << " entries imported\n";
    return kExitOk;
}

// Reads through PlayerPrefsEx, so the value is the checked one. A string is printed as it is,
// without JSON quotes, and a list as one line of JSON.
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

// The `true` asks each setter to save at once. AfterWrite depends on it, since a change left
// pending is reported as a failed save.
int Set(const Command& command, std::ostream& err) {
    const std::string& key = command.key;
    switch (command.type) {
    case ValueType::Int: PlayerPrefsEx::SetInt(key, command.intValue, true); break;
    case ValueType::Float: PlayerPrefsEx::SetFloat(key, command.floatValue, true); break;
    case ValueType::String: PlayerPrefsEx::SetString(key, command.text, true); break;
    case ValueType::Long: PlayerPrefsEx::SetLong(key, command.longValue, true); break;
    case ValueType::List: {
        // SetList takes a vector, so the array's elements are copied into one; they stay JSON
        // values and may be of mixed kinds.
        const std::vector<nlohmann::json> items(command.listValue.begin(), command.listValue.end());
        PlayerPrefsEx::SetList<nlohmann::json>(key, items, true);
        break;
    }
    }
    return AfterWrite(err);
}

// Goes past PlayerPrefsEx straight to the engine's store, so check entries KEY already has are not
// updated with the new value.
int RawSet(const Command& command, std::ostream& err) {
    const std::string& key = command.key;
    switch (command.type) {
    case ValueType::Int: Engine::PlayerPrefs::SetInt(key, command.intValue); break;
    case ValueType::Float: Engine::PlayerPrefs::SetFloat(key, command.floatValue); break;
    default: Engine::PlayerPrefs::SetString(key, command.text); break;
    }
    // These setters are given no save flag, so without this call the change would still be pending
    // and AfterWrite would report a failure.
    Engine::PlayerPrefs::Save();
    return AfterWrite(err);
}

// Decides by the end of the key alone, so a value stored under a key with one of these endings is
// not counted or checked by Verify.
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
        // The check works on text and a type name, so numbers are first converted with the helpers
        // of EncryptedPlayerPrefs, not with FloatString, which serves display.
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
    // Failing keys have gone to `out` one per line, and the totals go to `err`. A store without
    // values passes with "all 0 values".
    if (failed > 0) {
        err << kProgram << ": " << failed << " of " << values << " values fail their check\n";
        return kExitFailure;
    }
    err << kProgram << ": all " << values << " values pass\n";
    return kExitOk;
}

int Run(const Command& command, const std::vector<ImportEntry>& imported, std::ostream& out, std::ostream& err) {
    switch (command.spec->verb) {
    case Verb::Dump: return Dump(out);
    case Verb::Export: return Export(command, err);
    case Verb::Import: return Import(imported, err);
    case Verb::Get: return Get(command, out);
    case Verb::Set: return Set(command, err);
    case Verb::RawSet: return RawSet(command, err);
    case Verb::Delete:
        // DeleteKey gets no save flag, so Save must follow before AfterWrite looks for pending
        // changes.
        PlayerPrefsEx::DeleteKey(command.key);
        PlayerPrefsEx::Save();
        return AfterWrite(err);
    case Verb::Clear:
        // DeleteAll writes at once; what is still pending did not reach the disk.
        PlayerPrefsEx::DeleteAll();
        return AfterWrite(err);
    case Verb::Verify: return Verify(out, err);
    }
    // Each verb returns from its case; this line only gives the function a result for a value
    // outside the enum.
    return kExitFailure;
}

} // namespace

std::string ExportText() {
    try {
        return StoreJson().dump(2) + '\n';
    } catch (const nlohmann::json::type_error&) {
        return {};
    }
}

int RunPrefsTool(std::vector<std::string> args, std::ostream& out, std::ostream& err) {
    const auto parsed = ParseLaunchOptions(args);
    if (!parsed.ok()) return UsageFailure(err, kProgram, parsed.error);
    const LaunchOptions& options = parsed.options;
    if (auto answered = AnswerHelpOrVersion(options, kProgram, Usage(), out)) return *answered;

    Command command;
    if (auto problem = ParseCommand(options.rest, command)) return UsageFailure(err, kProgram, problem->message);

    // A file to import is checked whole before the store is even opened: a bad one creates,
    // locks and changes nothing.
    std::vector<ImportEntry> imported;
    if (command.spec->verb == Verb::Import)
        if (auto problem = ReadImport(command.key, imported)) return Fail(err, *problem + "; nothing imported");

    ToolStore store;
    try {
        const StoreAccess access = command.spec->reads ? StoreAccess::ReadOnly : StoreAccess::Exclusive;
        if (auto failed = store.Open(options, access, kProgram, err)) return *failed;
        const auto& opened = Engine::PlayerPrefs::Store();
        if (opened.foreignJournal())
            err << kProgram << ": " << Quoted(opened.file().string() + "-wal") << " was written on another copy of "
                << Quoted(opened.file()) << "; read the file without it, as the game will (it moves it aside)\n";
        return Run(command, imported, out, err);
    } catch (const std::exception& e) {
        return Fail(err, e.what());
    }
}

} // namespace App
