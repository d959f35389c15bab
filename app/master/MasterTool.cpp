// mimbleton-master: the framework's own master-data flow (MasterManager and its server
// loader) run in the engine's frame loop, headless, with one line of result per table.
#include "master/MasterTool.h"

#include "launch/ToolCommandLine.h"
#include "launch/ToolStore.h"

#include "codec/Base64.h"
#include "config/Settings.h"
#include "engine/core/Application.h"
#include "engine/core/Console.h"
#include "engine/core/JsonReader.h"
#include "engine/runtime/Runtime.h"
#include "engine/storage/KeyValueStore.h"
#include "framework/data/MasterManager.h"
#include "launch/LaunchOptions.h"
#include "save/PlayerPrefsEx.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string_view>
#include <thread>

namespace App {
namespace {

using namespace Client::Framework::Dao;

constexpr std::string_view kProgram = "mimbleton-master";
// Both the time each frame is told has passed and the length of the real pause between frames.
constexpr float kFrameTime = 1.0f / 60.0f;
// A sync that has not finished after this many frames (a minute at the frame rate) is
// given up: the server's requests time out well before.
constexpr int kFrameLimit = 60 * 60;

enum class Verb { Sync, List, Encrypt, Decrypt };

// What one run has to do. ParseCommand refuses force, verbose and server for a command other than
// sync, so they matter to Sync alone.
struct Command {
    Verb verb = Verb::Sync;
    bool force = false;
    bool verbose = false;
    std::optional<std::string> server;
    std::string text;  // the operand of encrypt and decrypt
};

struct UsageError {
    std::string message;
};

std::string Usage() {
    return "Usage: mimbleton-master [OPTIONS] COMMAND [ARGS]\n"
           "Keeps the master tables of Mimbleton (Master/ in the cache folder) up to date\n"
           "from the master-data server, and runs the master cipher.\n"
           "\n"
           "Commands:\n"
           "  sync [--force] [--server URL] [--verbose]\n"
           "                   fetch the root master, download every table that is missing\n"
           "                   or older than the server's (all of them with --force), and\n"
           "                   print one line per table: name, local version, server version,\n"
           "                   and downloaded, current or failed (why, on stderr)\n"
           "  list             print the local tables, their versions and record counts as JSON\n"
           "  encrypt TEXT     print TEXT encrypted with the masterCryptKey and masterCryptIV\n"
           "                   settings (AES-128-CBC, zero padding), in Base64\n"
           "  decrypt BASE64   print the text of a ciphertext, without its zero padding\n"
           "\n"
           "Options:\n"
           "  --server URL           the master-data server (default: the masterServer setting)\n"
           "  --force                download every table, current or not, without ETags\n"
           "  --verbose              show the master data's log while syncing\n" +
           LaunchOptionsHelp() +
           "\n"
           "sync writes the save store and refuses to run while the game uses the data folder;\n"
           "list only reads it.\n"
           "Exit status: 0 fine (after sync: every table current), 1 a table that failed, no\n"
           "root master or a refused one, a store or settings fault or a bad cipher key, 2 a\n"
           "bad command line.\n";
}

// Adds the enum value to the shared table entry, so that the parser can match by name and hand
// back an entry that says which command to run.
struct VerbSpec : ToolVerb {
    Verb verb;
};

// The number is exact, not a minimum: "encrypt" alone is answered with "encrypt needs a TEXT", and
// a second operand is refused as unexpected.
constexpr VerbSpec kVerbs[] = {
    {{"sync", 0, ""}, Verb::Sync},
    {{"list", 0, ""}, Verb::List},
    {{"encrypt", 1, "a TEXT"}, Verb::Encrypt},
    {{"decrypt", 1, "a BASE64 text"}, Verb::Decrypt},
};

// One table serves all the commands, so the parser accepts these options after any of them;
// ParseCommand then sorts out which command may have them.
constexpr ToolOption kOptions[] = {{"--force", ""}, {"--verbose", ""}, {"--server", "a URL"}};

// Turns what the common options left over into `command`. Nothing returned means success; after a
// fault `command` may be partly filled and must not be run.
std::optional<UsageError> ParseCommand(const std::vector<std::string>& rest, Command& command) {
    ToolArguments parsed;
    std::string error;
    const VerbSpec* spec = ParseToolArguments<VerbSpec>(rest, kVerbs, kOptions, parsed, error);
    if (!spec) return UsageError{error};
    const std::string verb(spec->name);
    command.verb = spec->verb;
    command.force = parsed.Given("--force");
    command.verbose = parsed.Given("--verbose");
    command.server = parsed.Value("--server");
    if (!parsed.operands.empty()) command.text = parsed.operands.front();
    if (command.verb != Verb::Sync && (command.force || command.server || command.verbose))
        return UsageError{verb + " takes no --force, --server or --verbose"};
    if (command.server) {
        // The same form the masterServer setting must have.
        std::string& url = *command.server;
        // The address is checked as it was given, and only then loses its trailing slashes, all of
        // them: one that ends in "//" loses both.
        if (!Settings::IsMasterServerAddress(url))
            return UsageError{"--server " + std::string(Settings::kMasterServerForm)};
        while (url.ends_with('/')) url.pop_back();
    }
    return std::nullopt;
}

int Fail(std::ostream& err, const std::string& message) { return Failure(err, kProgram, message); }

// A name from the server as a message may show it, whatever it holds.
std::string Quoted(const std::string& name) {
    // Dumped as a JSON string, the name gets double quotes and its control characters are escaped,
    // so a line break in it can't split the message. Invalid UTF-8 is replaced instead of
    // throwing. For a std::string this overload is chosen over the one in LaunchOptions.h, which
    // takes a path and uses single quotes.
    return nlohmann::json(name).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The server loader, watched: which downloads the sync started, and how each ended.
class WatchedLoader : public IDaoLoader {
public:
    // Takes over the wrapped loader. The calls pass straight through to it, and only SaveMaster
    // keeps a record on the way.
    explicit WatchedLoader(std::unique_ptr<IDaoLoader> inner) : inner_(std::move(inner)) {}

    void Initialize() override { inner_->Initialize(); }
    std::string GetFilePath(const std::string& fileName) override { return inner_->GetFilePath(fileName); }
    bool ExistFile(const std::string& fileName) override { return inner_->ExistFile(fileName); }
    void SaveRootMaster(Completed onCompleted) override { inner_->SaveRootMaster(std::move(onCompleted)); }
    void SaveMaster(const std::string& file, Completed onCompleted) override {
        // Counted before the inner call, which may call back at once, so `finished` never runs
        // ahead of `started`. Sync shows both as its progress.
        ++started;
        // The callback holds `this`, so the watch must outlive every download that may still call
        // back.
        inner_->SaveMaster(file, [this, file, onCompleted](bool saved) {
            // A table listed twice counts as saved only if every download of it was.
            auto [entry, fresh] = saved_.try_emplace(file, saved);
            // try_emplace leaves an existing entry as it is. True followed by false becomes false,
            // and false followed by true stays false.
            if (!fresh) entry->second = entry->second && saved;
            ++finished;
            // Told last, so that a sync which ends inside this call already finds the table's
            // result and the new count.
            if (onCompleted) onCompleted(saved);
        });
    }
    void LoadJson(const std::string& masterName, Loaded onLoaded) override {
        inner_->LoadJson(masterName, std::move(onLoaded));
    }

    // Nothing: not downloaded.
    std::optional<bool> Saved(const std::string& name) const {
        auto found = saved_.find(name);
        return found == saved_.end() ? std::nullopt : std::optional<bool>(found->second);
    }

    int started = 0;
    int finished = 0;

private:
    std::unique_ptr<IDaoLoader> inner_;
    // Filled when a download ends, not when it starts, under the name SaveMaster was given.
    std::map<std::string, bool> saved_;
};

// Runs frames paced to the frame rate until done() or the frame limit; `tick` runs after each.
bool RunUntil(Engine::Runtime& runtime, const std::function<bool()>& done, const std::function<void()>& tick = {}) {
    // The cast cuts 16666.67 down to 16666 microseconds. The pause comes on top of the frame's own
    // work, so the real rate is a little below 60 frames a second.
    const auto frameLength = std::chrono::microseconds(static_cast<long>(kFrameTime * 1e6f));
    // done() is asked before the first frame too, so a callback that has already come costs no
    // frame.
    for (int frame = 0; frame < kFrameLimit && !done(); ++frame) {
        runtime.RunFrames(1, kFrameTime);
        if (tick) tick();
        if (!done()) std::this_thread::sleep_for(frameLength);
    }
    // Asked once more, so that work finished in the very last frame counts as done and not as
    // given up.
    return done();
}

// The game's log is for --verbose; the engine's own faults are always shown.
class QuietConsole {
public:
    // The state found here is put back at the end of the scope. `verbose` does not switch the
    // console on: one that was off before stays off.
    explicit QuietConsole(bool verbose) : was_(Engine::Console::enabled()) {
        if (!verbose) Engine::Console::SetEnabled(false);
    }
    ~QuietConsole() { Engine::Console::SetEnabled(was_); }
    QuietConsole(const QuietConsole&) = delete;
    QuietConsole& operator=(const QuietConsole&) = delete;

private:
    bool was_;
};

struct TableState {
    std::string name;
    std::int32_t localVersion = 0;
    std::int32_t serverVersion = 0;
};

// Needs the settings applied and the store open for writing, as RunMasterTool leaves them. It
// fetches the root master, notes the versions, syncs, loads the tables, saves and then reports.
// The two fetches are waited for by running frames until their callbacks have come.
int Sync(const Command& command, std::ostream& out, std::ostream& err, bool progress) {
    if (command.server) {
        // The current settings are copied, changed in one place and applied again, so --server
        // overrides masterServer and the rest stays as it was loaded.
        Settings settings = Settings::Current();
        settings.masterServer = *command.server;
        Settings::Apply(std::move(settings));
    }
    const std::string server = Settings::Current().masterServer;
    if (server.empty()) return Fail(err, "no master-data server: set masterServer in the settings or give --server URL");

    // Made before the runtime and so undone after it is gone, which keeps the log off through the
    // runtime's start and end as well.
    QuietConsole quiet(command.verbose);
    Engine::RuntimeOptions runtimeOptions;
    runtimeOptions.display = Engine::DisplayKind::Headless;
    runtimeOptions.audio = false;
    runtimeOptions.gui = false;
    Engine::Runtime runtime(runtimeOptions);

    // A new start: tables built by an earlier run in this process would hide the new ones.
    Heap::Instance().AllClear();
    MasterManager& manager = MasterManager::Instance();
    manager.serverMode = true;
    // The manager is shared by the whole process, so the records of an earlier run are cleared
    // before this one fills the list.
    manager.masterList.clear();
    manager.Initialize();
    // The server loader stays reachable behind the watch, for how each download ended.
    auto* serverLoader = dynamic_cast<ServerDaoLoader*>(manager.daoLoader.get());
    if (serverLoader == nullptr) return Fail(err, "the master data has no server loader");
    // --force is also the way to mend a local copy: no answer "unchanged" to it.
    serverLoader->revalidate = !command.force;
    // The cast has to come before this: once the watch sits in daoLoader, it would give null. The
    // watch now owns the server loader and the manager owns the watch, so `serverLoader` and
    // `loader` only borrow them and are valid until daoLoader is reset.
    auto watched = std::make_unique<WatchedLoader>(std::move(manager.daoLoader));
    WatchedLoader& loader = *watched;
    manager.daoLoader = std::move(watched);
    // Takes the loader from the shared manager on every way out, early returns included. Declared
    // after the runtime, it runs first, so the loader goes while the runtime still exists.
    struct DropLoader {
        MasterManager& manager;
        ~DropLoader() { manager.daoLoader.reset(); }
    } dropLoader{manager};

    // Empty until the callback has run, which tells "no answer yet" from an answer of false.
    std::optional<bool> rooted;
    manager.LoadRootMaster([&](bool ok) { rooted = ok; });
    if (!RunUntil(runtime, [&] { return rooted.has_value(); }))
        return Fail(err, "no answer for the root master from " + server);
    const std::string rootName(kRootMasterName);
    const auto root = serverLoader->LastOutcome(rootName);
    // Looked at before *rooted, so a refusal by the server ends the run even when the callback
    // said true.
    if (root && root->kind == ServerDaoLoader::Outcome::Kind::Refused) {
        // Tables checked against a root master the server did not give now would be
        // reported current on no evidence.
        return Fail(err, "no root master from " + server + ": " + root->reason +
                             (loader.ExistFile(rootName) ? " (the local copy is kept; no table was synced)"
                                                         : " (and none kept from an earlier sync)"));
    }
    if (!*rooted) return Fail(err, "no root master from " + server + " (and none kept from an earlier sync)");

    // Taken before SyncServer runs, so each line shows the version the table had before this run,
    // or 0 when none was stored.
    std::vector<TableState> tables;
    for (const auto& m : manager.masterList)
        tables.push_back({m->master_name, PlayerPrefsEx::GetInt(m->master_name + "Version", 0), m->version});

    bool synced = false;
    bool shown = false;
    manager.SyncServer([&] { synced = true; }, command.force);
    // The third argument runs after each frame. It writes nothing without `progress`, or as long
    // as no download has started.
    const bool finished = RunUntil(runtime, [&] { return synced; }, [&] {
        if (!progress || loader.started == 0) return;
        // The \r goes back to the start of the line, so each count is written over the last one.
        err << fmt::format("\rDownloading {} of {} tables...", loader.finished, loader.started) << std::flush;
        shown = true;
    });
    // Clears the progress line, so that the messages below start on an empty one. When none was
    // shown, the control codes are kept out of `err`.
    if (shown) err << "\r\033[K" << std::flush;
    if (!finished) return Fail(err, "the sync did not finish in time");
    bool loaded = false;
    // No frames are run after this call, so a load that has not called back by the final return
    // makes the exit code a failure.
    manager.LoadAll([&] { loaded = true; });
    PlayerPrefsEx::Save();

    bool failed = false;
    for (const auto& table : tables) {
        // A table for which the sync started no download has no entry in the loader and keeps this
        // status.
        const char* status = "current";
        std::string reason;
        // Tested first, so a refused name counts as failed whether or not a download was started
        // for it.
        if (!IsMasterName(table.name)) {
            status = "failed";
            reason = "the name is refused";
        } else if (const std::optional<bool> saved = loader.Saved(table.name)) {
            const auto outcome = serverLoader->LastOutcome(table.name);
            const bool unchanged = outcome && outcome->kind == ServerDaoLoader::Outcome::Kind::Unchanged;
            // An unchanged answer counts as saved although nothing new came, so the table is
            // reported as current. Saved with any other outcome reads "downloaded", and not saved
            // reads "failed" whatever the outcome.
            status = !*saved ? "failed" : unchanged ? "current" : "downloaded";
            if (!*saved) reason = outcome ? outcome->reason : "not downloaded";
        }
        // The exit code and the message on `err` follow from the reason and not from the status,
        // so a failed table needs a reason that is not empty.
        failed = failed || !reason.empty();
        out << fmt::format("{} {} {} {}", table.name, table.localVersion, table.serverVersion, status) << '\n';
        if (!reason.empty()) {
            // Only an accepted name is looked up as a file, as in List.
            const bool kept = IsMasterName(table.name) && loader.ExistFile(table.name);
            err << kProgram << ": " << Quoted(table.name) << " failed: " << reason
                << (kept ? " (the old copy is kept)" : "") << '\n';
        }
    }
    // Changes still pending after the Save above have not reached the disk, so the run fails even
    // if every table came through. The tables' lines are already printed by then.
    if (Engine::PlayerPrefs::Store().pendingChanges() != 0)
        return Fail(err, "could not save the versions to " + Engine::PlayerPrefs::Store().file().string());
    return failed || !loaded ? kExitFailure : kExitOk;
}

// Reads the local files through a loader of its own, without the manager or a runtime, so no frame
// runs and no table is synced.
int List(std::ostream& out, std::ostream& err) {
    QuietConsole quiet(false);
    ServerDaoLoader loader;
    loader.Initialize();
    std::string rootText;
    // The text is used right after the call, so this relies on LoadJson calling back before it
    // returns. An empty text is taken as no root master.
    loader.LoadJson("RootMaster", [&](const std::string& json) { rootText = json; });
    if (rootText.empty()) return Fail(err, "no local root master at " + loader.GetFilePath("RootMaster") + "; run sync first");
    const auto rootJson = Engine::JsonReader::Parse(rootText);
    if (!rootJson.ok() || !rootJson.value.is_array())
        return Fail(err, "the local root master " + loader.GetFilePath("RootMaster") + " is not a JSON array" +
                             (rootJson.ok() ? "" : " (" + rootJson.error + ")"));
    std::vector<std::shared_ptr<Master::RootMasterModel>> records;
    // A valid JSON array can still hold records the model rejects. Caught here, the fault is
    // reported as one of the local root master.
    try {
        records = Master::RootMaster(rootJson.value).GetAllRecord();
    } catch (const MasterDataError& e) {
        return Fail(err, "the local root master can't be read: " + std::string(e.what()));
    }

    nlohmann::json tables = nlohmann::json::array();
    for (const auto& m : records) {
        // `records` stays null when the name is refused or the table's text is empty, unreadable
        // or no array. That differs from 0, which an empty array "[]" gives.
        nlohmann::json table = {{"name", m->master_name},
                                {"version", PlayerPrefsEx::GetInt(m->master_name + "Version", 0)},
                                {"serverVersion", m->version},
                                {"records", nullptr}};
        // Only a name the loader accepts names a file.
        if (IsMasterName(m->master_name)) {
            std::string text;
            loader.LoadJson(m->master_name, [&](const std::string& json) { text = json; });
            const auto parsed = Engine::JsonReader::Parse(text);
            if (!text.empty() && parsed.ok() && parsed.value.is_array()) table["records"] = parsed.value.size();
        }
        tables.push_back(std::move(table));
    }
    // The names come from the master data, so invalid UTF-8 is replaced; the default handling
    // would throw.
    out << tables.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    return kExitOk;
}

int Cipher(const Command& command, const LaunchOptions& options, std::ostream& out, std::ostream& err) {
    // The cipher needs only the settings: no store, no data folder.
    if (options.development) Engine::Application::SetDevelopmentBuild(*options.development);
    // Launch is not called for the cipher, so its settings step is repeated here, with the same
    // rule that a file named by --settings must exist.
    try {
        Settings::Apply(Settings::Load(options.settingsFile, options.settingsGiven));
    } catch (const SettingsError& e) {
        return Fail(err, e.what());
    }
    const Settings& settings = Settings::Current();
    // AES-128 takes a key of 16 bytes and CBC an initial vector of one 16-byte block, which 16
    // ASCII characters fill exactly.
    if (!Settings::IsCipherText(settings.masterCryptKey) || !Settings::IsCipherText(settings.masterCryptIV))
        return Fail(err, "the settings masterCryptKey and masterCryptIV must each be 16 ASCII characters");
    if (command.verb == Verb::Encrypt) {
        out << MasterManager::Crypt::Encrypt(command.text) << '\n';
        return kExitOk;
    }
    // Decoded only for the check below: Decrypt is given the Base64 text itself.
    const auto sealed = Codec::Base64Decode(command.text);
    // A length of 24 bytes leaves 8 over and is refused. A length of 0 leaves nothing over and
    // passes.
    if (!sealed || sealed->size() % 16 != 0)
        return Fail(err, "'" + command.text + "' is not a ciphertext (Base64 of whole 16-byte blocks)");
    // Padding can't be told from zero bytes the text itself ended with, so the loop below removes
    // both.
    std::string text = MasterManager::Crypt::Decrypt(command.text);
    while (!text.empty() && text.back() == '\0') text.pop_back();
    out << text << '\n';
    return kExitOk;
}

} // namespace

// The common options come first, then help and version, then the command, then the cipher. The
// store is opened only for sync and list, once the whole command line has passed.
int RunMasterTool(std::vector<std::string> args, std::ostream& out, std::ostream& err, bool progress) {
    const auto parsed = ParseLaunchOptions(args);
    if (!parsed.ok()) return UsageFailure(err, kProgram, parsed.error);
    const LaunchOptions& options = parsed.options;
    if (auto answered = AnswerHelpOrVersion(options, kProgram, Usage(), out)) return *answered;
    Command command;
    if (auto problem = ParseCommand(options.rest, command)) return UsageFailure(err, kProgram, problem->message);
    if (command.verb == Verb::Encrypt || command.verb == Verb::Decrypt) return Cipher(command, options, out, err);

    // Declared outside the try, the store is still open while the catch reports, and it closes
    // after Sync has ended its runtime.
    ToolStore store;
    try {
        // Only sync needs the folder's lock, so list also works while the game is running.
        const bool writes = command.verb == Verb::Sync;
        if (auto failed = store.Open(options, writes ? StoreAccess::Exclusive : StoreAccess::ReadOnly, kProgram, err))
            return *failed;
        return writes ? Sync(command, out, err, progress) : List(out, err);
    } catch (const std::exception& e) {
        return Fail(err, e.what());
    }
}

} // namespace App
