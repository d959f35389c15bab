// The two loaders of the master tables.
#include "framework/data/DaoLoader.h"

#include "config/Settings.h"
#include "engine/core/Application.h"
#include "engine/core/JsonReader.h"
#include "engine/core/TextFile.h"
#include "engine/resource/Resources.h"
#include "framework/data/Masters.h"
#include "framework/data/Rest.h"
#include "log/Debug.h"
#include "save/PlayerPrefsEx.h"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <fstream>

namespace Client::Framework::Dao {

namespace {

// A name as a log may show it, whatever it holds.
std::string Quoted(std::string_view name) {
    // Invalid UTF-8 would make the default error handler throw, so bad bytes are replaced instead;
    // quotes and control characters come out escaped, which keeps the name on one log line.
    return nlohmann::json(std::string(name)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// A reason as a log or a terminal may show it: it can quote the server's text, so control
// characters are escaped and a long one is cut (at a character's start).
std::string Shown(const std::string& text) {
    constexpr std::size_t kLongest = 240;
    std::string shown;
    // The unsigned byte matters: where char is signed, UTF-8 bytes from 0x80 up would be negative,
    // pass the test below 0x20 and be escaped. A line feed becomes the four characters \x0a, and
    // the length limit applies to this escaped text.
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) shown += fmt::format("\\x{:02x}", byte);
        else shown += c;
    }
    if (shown.size() <= kLongest) return shown;
    // Steps back over UTF-8 continuation bytes (10xxxxxx). With a three-byte character at 239 to
    // 241, shown[240] is a continuation byte, so the cut moves to 239 and the whole character is
    // dropped.
    std::size_t cut = kLongest;
    while (cut > 0 && (static_cast<unsigned char>(shown[cut]) & 0xC0) == 0x80) --cut;
    return shown.substr(0, cut) + "...";
}

// The largest table file read back: no larger than a download may be.
const std::uintmax_t kFileLimit = Engine::WebRequestLimits{}.maxBodyBytes;

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    // The size test comes first because this form of std::equal reads as many elements of b as a
    // has. The unsigned parameters keep std::tolower within the range it is defined for.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

// The records of a local copy, 0 when there is none or it can't be read.
std::size_t LocalRecords(const std::filesystem::path& file) {
    // The error_code overload reports a missing path or a failed lookup as false instead of
    // throwing.
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) return 0;
    const auto read = Engine::TextFile::Read(file, kFileLimit);
    if (!read.ok()) return 0;
    const auto parsed = Engine::JsonReader::Parse(read.text);
    return parsed.ok() && parsed.value.is_array() ? parsed.value.size() : 0;
}

// Why a text can't become the table of class `fullName`, whose local copy has
// `localRecords` records, or "" when it can.
std::string Refusal(const std::string& text, const std::string& fullName, std::size_t localRecords) {
    if (text.empty()) return "an empty answer";
    const auto parsed = Engine::JsonReader::Parse(text);
    if (!parsed.ok()) return parsed.error;
    const nlohmann::json& records = parsed.value;
    if (!records.is_array()) return "not a JSON array";
    for (std::size_t i = 0; i < records.size(); ++i)
        if (!records[i].is_object()) return "record " + std::to_string(i) + " is not an object";
    // An empty array is accepted where there is nothing to lose: with 12 local records "[]" is
    // refused, with 0 it goes on to the factory.
    if (records.empty() && localRecords > 0)
        return fmt::format("an empty table, which would replace {} records", localRecords);
    const MasterRegistry::Factory* factory = MasterRegistry::Find(fullName);
    if (factory == nullptr || !*factory) return "";  // a table of a later game: kept as it came
    std::shared_ptr<MasterTable> table;
    try {
        // A trial build: the table serves to show that the records convert without an exception
        // and to list its member names, and is dropped on return.
        table = (*factory)(records);
    } catch (const std::exception& e) {
        return e.what();
    }
    // A server that ignores the name answers every table with the same file: its records
    // carry none of this table's own members (every record has an id).
    std::vector<std::string> members = table->MemberNames();
    std::erase(members, "id");
    // One known member in one record is enough to pass. For members name and price,
    // [{"id":1,"kind":2}] is foreign, while [{"id":1},{"id":2,"name":"x"}] is not. A table with no
    // member besides id skips the test.
    const bool foreign = !records.empty() && !members.empty() &&
                         std::none_of(records.begin(), records.end(), [&](const nlohmann::json& record) {
                             return std::any_of(members.begin(), members.end(),
                                                [&](const std::string& name) { return record.contains(name); });
                         });
    if (foreign)
        return fmt::format("its records carry none of the members of {} ({})", fullName.substr(fullName.rfind('.') + 1),
                           fmt::join(members, ", "));
    return "";
}

// Writes a sibling ".tmp" file and renames it over the target, so a failed write leaves the
// previous copy as it was. Being in the same folder keeps the rename within one file system.
bool WriteAtomically(const std::filesystem::path& file, const std::string& text) {
    std::error_code error;
    // The error isn't examined here: without the folder the stream fails to open, and the check
    // after the flush catches that.
    std::filesystem::create_directories(file.parent_path(), error);
    std::filesystem::path temporary = file;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        // Pushes the buffered bytes out before the state is tested, so that a full disk shows up
        // here and not in the destructor, which reports nothing.
        out.flush();
        if (!out) {
            // Closed before removal because Windows does not delete a file that is still open this
            // way. On success the end of the block closes it ahead of the rename.
            out.close();
            std::filesystem::remove(temporary, error);
            return false;
        }
    }
    std::filesystem::rename(temporary, file, error);
    if (error) {
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

} // namespace

bool IsMasterFileName(std::string_view name) {
    // Names become part of file paths, addresses and store keys, so separators, dots and spaces
    // are kept out. The explicit ranges, unlike isalnum, do not depend on the locale.
    return !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

// The root master's name is excluded in any letter case, since on a case-insensitive file system a
// differently cased name would overwrite the root file.
bool IsMasterName(std::string_view name) { return IsMasterFileName(name) && !EqualsIgnoringCase(name, kRootMasterName); }

ServerDaoLoader::ServerDaoLoader() {
    const std::string& server = Settings::Current().masterServer;
    if (!server.empty()) {
        RootMasterURL = server + "/dao/get_rootmaster.php";
        MasterURL = server + "/dao/get_master.php";
    }
}

// Sets the folder that GetFilePath builds on, so it has to run before tables are saved or loaded.
void ServerDaoLoader::Initialize() { path = Engine::Application::temporaryCachePath() / "Master"; }

std::string ServerDaoLoader::GetFilePath(const std::string& fileName) { return (path / (fileName + ".json")).string(); }

bool ServerDaoLoader::ExistFile(const std::string& fileName) {
    std::error_code error;
    return IsMasterFileName(fileName) && std::filesystem::is_regular_file(GetFilePath(fileName), error);
}

void ServerDaoLoader::SaveRootMaster(Completed onCompleted) {
    // Goes to Download directly, because SaveMaster refuses the root name.
    const std::string root(kRootMasterName);
    Download(root, RootMasterURL, "Client.Framework.Dao.Master." + root, std::move(onCompleted));
}

void ServerDaoLoader::SaveMaster(const std::string& file, Completed onCompleted) {
    if (!IsMasterName(file)) {
        Debug::LogError("Master name refused: " + Quoted(file));
        (*outcomes_)[file] = {Outcome::Kind::Refused, "the name is refused"};
        // The callback runs before SaveMaster returns here, whereas an accepted name is answered
        // through the request's callback.
        if (onCompleted) onCompleted(false);
        return;
    }
    Download(file, MasterURL, tableNamespace + "." + file, std::move(onCompleted));
}

std::optional<ServerDaoLoader::Outcome> ServerDaoLoader::LastOutcome(const std::string& file) const {
    // While a request is under way this still gives the previous outcome, or nothing if there was
    // none.
    auto found = outcomes_->find(file);
    return found == outcomes_->end() ? std::nullopt : std::optional<Outcome>(found->second);
}

void ServerDaoLoader::Download(const std::string& file, const std::string& url, const std::string& fullName,
                               Completed onCompleted) {
    // The request's callback captures this copy and other values but not the loader itself, so it
    // uses none of the loader's members when the answer comes.
    auto outcomes = outcomes_;
    if (url.empty()) {
        Debug::LogError("No master-data server: the setting masterServer is empty");
        (*outcomes)[file] = {Outcome::Kind::Refused, "no master-data server"};
        if (onCompleted) onCompleted(false);
        return;
    }
    const std::string address = url + "?master=" + Engine::WebRequest::FormEscape(file);
    Debug::Log("Load Master url => " + address);
    const std::filesystem::path target = GetFilePath(file);
    // The ETag counts only with the copy it came with.
    const std::string etagKey = file + "ETag";
    Engine::WebRequest::Headers headers;
    if (revalidate && ExistFile(file))
        if (std::string etag = PlayerPrefsEx::GetString(etagKey); !etag.empty()) headers.emplace_back("If-None-Match", etag);
    // Kept for the callback: a 304 counts as success only if an ETag was sent, which in turn
    // required a local copy to fall back on.
    const bool conditional = !headers.empty();
    Rest::Instance().GET(address, headers, [outcomes, file, fullName, target, etagKey, conditional,
                                            onCompleted](const WebRequestPtr& request) {
        Debug::Log("Load Master Loaded => " + request->text());
        Outcome outcome;
        // The order matters: status and body are looked at only once the request has finished
        // without a transport error, and only a 200 body is checked and written. Branches that set
        // just a reason leave the outcome's kind at its default.
        if (!request->isDone()) {
            outcome.reason = "no answer in time";
        } else if (request->error()) {
            outcome.reason = *request->error();
        } else if (request->responseCode() == 304) {
            if (conditional) outcome.kind = Outcome::Kind::Unchanged;
            else outcome.reason = "HTTP 304 to a request without an ETag";
        } else if (request->responseCode() != 200) {
            outcome.reason = "HTTP " + std::to_string(request->responseCode());
        } else if (std::string reason = Refusal(request->text(), fullName, LocalRecords(target)); !reason.empty()) {
            outcome.reason = std::move(reason);
        } else {
            Debug::Log("Save Local Master file => " + target.string());
            if (WriteAtomically(target, request->text())) {
                outcome.kind = Outcome::Kind::Written;
                // The ETag is stored after the file is in place; paired with an old copy, it would
                // make later 304 answers keep outdated data. An answer without one deletes the
                // stored tag, which described the replaced file.
                if (auto etag = request->header("ETag"); etag && !etag->empty()) PlayerPrefsEx::SetString(etagKey, *etag);
                else PlayerPrefsEx::DeleteKey(etagKey);
            } else {
                outcome.reason = "can't be written to " + target.string();
            }
        }
        outcome.reason = Shown(outcome.reason);
        if (outcome.kind == Outcome::Kind::Refused) Debug::LogWarning("Master[" + file + "] not saved: " + outcome.reason);
        if (outcome.kind == Outcome::Kind::Unchanged) Debug::Log("Master[" + file + "] is unchanged on the server");
        (*outcomes)[file] = outcome;
        // Unchanged counts as success too. The outcome is recorded first, so the callback can
        // already read it through LastOutcome.
        if (onCompleted) onCompleted(outcome.kind != Outcome::Kind::Refused);
    });
}

// Hands over the raw text without parsing it, before returning; a missing or unreadable file gives
// "". Unlike the save callbacks, onLoaded is called untested, so it must not be empty.
void ServerDaoLoader::LoadJson(const std::string& masterName, Loaded onLoaded) {
    if (!ExistFile(masterName)) {
        Debug::LogWarning("Master[" + GetFilePath(masterName) + "]がありません");
        onLoaded("");
        return;
    }
    auto read = Engine::TextFile::Read(GetFilePath(masterName), kFileLimit);
    if (!read.ok()) {
        Debug::LogWarning("Master[" + masterName + "] can't be read: " + read.error);
        onLoaded("");
        return;
    }
    onLoaded(read.text);
}

// The path carries no extension; ExistFile passes ".json" to the lookup separately.
std::string ResoucesDaoLoader::GetFilePath(const std::string& fileName) { return path + "/" + fileName; }

bool ResoucesDaoLoader::ExistFile(const std::string& fileName) {
    return IsMasterFileName(fileName) && Engine::Resources::Find(GetFilePath(fileName), {".json"}).has_value();
}

void ResoucesDaoLoader::SaveRootMaster(Completed onCompleted) {
    // Nothing is downloaded for bundled tables, so success just means that the asset exists.
    if (onCompleted) onCompleted(ExistFile(std::string(kRootMasterName)));
}

void ResoucesDaoLoader::SaveMaster(const std::string& file, Completed onCompleted) {
    if (onCompleted) onCompleted(ExistFile(file));
}

void ResoucesDaoLoader::LoadJson(const std::string& masterName, Loaded onLoaded) {
    const std::string file = GetFilePath(masterName);
    // A refused name yields a null asset and so takes the same path as a missing one: a warning
    // and an empty text.
    auto asset = IsMasterFileName(masterName) ? Engine::Resources::Load<Engine::TextAsset>(file) : nullptr;
    Debug::Log("resouces Loaded:" + file);
    if (!asset) {
        Debug::LogWarning("Master[" + masterName + ".json]がありません");
        onLoaded("");
        return;
    }
    Debug::Log("Asset json:" + asset->text());
    onLoaded(asset->text());
}

} // namespace Client::Framework::Dao
