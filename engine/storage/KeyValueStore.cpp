// The platform's persistent key-value store: entries live in memory (an owner reads each from
// its file when first asked for), Flush() writes the changed ones to an SQLite file in one WAL
// transaction, and faults never lose memory state.
// Only a corrupt file, or a journal written on another copy of it, is ever moved aside; a
// file that can't be written is read and retried.
#include "engine/storage/KeyValueStore.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "engine/core/Console.h"
#include "engine/storage/KeyValueDatabase.h"

#include <fcntl.h>
#include <sqlite3.h>

#include <bit>
#include <cerrno>
#include <cstdio>
#include <span>
#include <system_error>
#include <utility>
#include <vector>

namespace Engine {
namespace {

using StoreFiles::Failure;
using StoreFiles::OpenElsewhere;
using StoreFiles::WithSuffix;

constexpr std::string_view kSubsystem = "store";

void Report(LogLevel level, const std::string& message) { Console::Report(level, kSubsystem, message); }

std::string Quoted(const std::filesystem::path& path) { return Console::Quoted(path); }

bool Exists(const std::filesystem::path& path) {
    std::error_code ignored;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
}


// A read of the open file, tried again while another connection holds it up (each try waits
// the busy timeout): letting the file go over a passing lock would stop every save.
template <class Read>
bool ReadPatiently(Read&& read, Failure& failure) {
    for (int attempt = 0;; ++attempt) {
        failure = {};
        if (read(failure)) return true;
        const int code = failure.code & 0xff;
        if ((code != SQLITE_BUSY && code != SQLITE_LOCKED) || attempt == 9) return false;
    }
}

// The faults that say the file itself is bad; every other one (read-only, full, I/O,
// busy, out of memory) leaves the file where it is.
bool IsCorrupt(int code) { return (code & 0xff) == SQLITE_CORRUPT || (code & 0xff) == SQLITE_NOTADB; }

bool SameValue(const KeyValueStore::Value& a, const KeyValueStore::Value& b) {
    if (a.index() != b.index()) return false;
    // Bitwise, so that 0.0 -> -0.0 still counts as a change.
    if (const float* fa = std::get_if<float>(&a))
        return std::bit_cast<std::uint32_t>(*fa) == std::bit_cast<std::uint32_t>(std::get<float>(b));
    return a == b;
}

using Moves = std::vector<std::pair<std::filesystem::path, std::filesystem::path>>;

std::string Describe(const Moves& moves) {
    std::string text;
    for (const auto& [from, to] : moves) text += (text.empty() ? "" : ", ") + Quoted(from) + " to " + Quoted(to);
    return text;
}

// Renames without ever replacing a file that is already there (the name may have been taken
// since it was looked at); EEXIST says so.
bool RenameNew(const std::filesystem::path& from, const std::filesystem::path& to, std::error_code& failed) {
#ifndef __EMSCRIPTEN__  // the page's file system has no renameat2
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) {
        failed = std::error_code(errno, std::generic_category());
        return false;
    }
#endif
    // A file system without it: look, then rename (a folder can't be hard-linked).
    if (Exists(to)) {
        failed = std::make_error_code(std::errc::file_exists);
        return false;
    }
    if (::rename(from.c_str(), to.c_str()) != 0) {
        failed = std::error_code(errno, std::generic_category());
        return false;
    }
    return true;
}

// Moves those of `companions` of the database file that exist to "<file>.<label>-<n>" with
// the same endings (first n free for all of them), so that SQLite can still open the moved
// copy. All or nothing: a move that fails halfway puts back what it moved, so a store and its
// journals never end up under different numbers. `moved` names every file moved.
bool MoveFilesAside(const std::filesystem::path& file, std::string_view label,
                    std::span<const std::string_view> companions, Moves& moved, std::string& error) {
    static constexpr std::string_view kEvery[] = {"", "-wal", "-shm", "-journal"};
    for (int n = 1; n < 10000; ++n) {
        const auto target = WithSuffix(file, "." + std::string(label) + "-" + std::to_string(n));
        bool taken = false;
        for (auto companion : kEvery) taken = taken || Exists(WithSuffix(target, companion));
        if (taken) continue;
        Moves done;
        std::error_code failed;
        for (auto companion : companions) {
            const auto from = WithSuffix(file, companion);
            if (!Exists(from)) continue;
            const auto to = WithSuffix(target, companion);
            if (!RenameNew(from, to, failed)) {
                error = "could not rename " + Quoted(from) + ": " + failed.message();
                break;
            }
            done.emplace_back(from, to);
        }
        if (!failed) {
            moved = std::move(done);
            return true;
        }
        for (auto back = done.rbegin(); back != done.rend(); ++back) {
            std::error_code ignored;
            if (!RenameNew(back->second, back->first, ignored)) moved.push_back(*back);  // stuck where it went
        }
        if (failed.value() == EEXIST) continue;  // someone took the number meanwhile
        return false;
    }
    error = "no free name to move it to";
    return false;
}

// A corrupt store goes aside whole: the file with every journal of it.
bool MoveAside(const std::filesystem::path& file, Moves& moved, std::string& error) {
    static constexpr std::string_view kAll[] = {"", "-wal", "-shm", "-journal"};
    return MoveFilesAside(file, "corrupt", kAll, moved, error);
}

} // namespace


KeyValueStore::KeyValueStore() = default;

KeyValueStore::KeyValueStore(std::filesystem::path file, Access access) : file_(std::move(file)), access_(access) {
    if (access_ == Access::Reader) OpenForReading();
    else OpenForWriting(true);
}

KeyValueStore::~KeyValueStore() {
    try {
        Flush();
    } catch (...) {
        // A destructor has nowhere to send it; Flush already reported what it could.
    }
}

namespace {

std::string OpenKind(int code) { return "open " + std::to_string(code); }

void ReportSkipped(const std::filesystem::path& file, const std::vector<std::string>& skipped) {
    if (skipped.empty()) return;
    std::string names;
    for (std::size_t i = 0; i < skipped.size() && i < 10; ++i) names += (i ? ", " : "") + skipped[i];
    if (skipped.size() > 10) names += ", ...";
    Report(LogLevel::Warning,
           "skipped " + std::to_string(skipped.size()) + " unreadable entries in " + Quoted(file) + ": " + names);
}

} // namespace

void KeyValueStore::OpenForReading() {
    if (!Exists(file_)) {
        status_ = Status::Missing;
        fault_ = "there is no such file";
        return;
    }
    Failure failure;
    Database::Entries loaded;
    std::vector<std::string> skipped;
    FileIdentity identity;
    if (!Database::Read(file_, loaded, skipped, identity, foreignJournal_, failure)) {
        status_ = IsCorrupt(failure.code) ? Status::Corrupt : Status::Unavailable;
        fault_ = failure.message;
        return;
    }
    entries_ = std::move(loaded);
    identity_ = identity;
    status_ = Status::ReadOnly;
    fault_ = "opened for reading only";
}

bool KeyValueStore::SetForeignJournalAside() {
    const auto journal = WithSuffix(file_, "-wal");
    // Only with the file at rest: a connection open elsewhere (someone's SQLite tool writing
    // it) may be halfway through a checkpoint, and its journal is its own to replay.
    if (!Exists(file_) || !Exists(journal) || OpenElsewhere(file_)) return true;
    Failure failure;
    if (Database::JudgeJournal(file_, failure) != Database::Verdict::Foreign) return true;
    static constexpr std::string_view kJournals[] = {"-wal", "-shm"};
    Moves moved;
    std::string error;
    const std::string where = Quoted(file_);
    if (MoveFilesAside(file_, "stray", kJournals, moved, error)) {
        Report(LogLevel::Warning, Quoted(journal) + " does not belong to " + where +
                                      " (it was written on another copy of the store); moved it aside: " +
                                      Describe(moved) + "; the store is read as the file holds it");
        return true;
    }
    foreignJournal_ = true;
    fault_ = Quoted(journal) + " does not belong to " + where + " and could not be moved aside (" + error + ")";
    return false;
}

bool KeyValueStore::OpenForWriting(bool load) {
    const std::string where = Quoted(file_);
    // Memory is all there is until a file can be made (or, with a file still unread, forever).
    const auto unavailable = [&](const std::string& kind, const std::string& fault, bool retry) {
        return RunInMemory(kind, fault, retry,
                           fault + "; " +
                               (retry ? "running in memory only until the file can be saved"
                                      : "running in memory only: that file is never written over"));
    };

    const auto folder = file_.parent_path();
    if (!folder.empty()) {
        std::error_code failed;
        std::filesystem::create_directories(folder, failed);
        if (failed)
            return unavailable("folder", "could not create the folder " + Quoted(folder) + " of " + where + " (" +
                                             failed.message() + ")",
                               true);
    }

    // A -wal left without its database (the file was deleted) would be replayed into the
    // new file and corrupt it.
    if (!Exists(file_) && (Exists(WithSuffix(file_, "-wal")) || Exists(WithSuffix(file_, "-shm")))) {
        Moves moved;
        std::string error;
        const bool ok = MoveAside(file_, moved, error);
        if (!moved.empty())
            Report(LogLevel::Warning, where + " was missing; moved its leftover journal files aside: " + Describe(moved));
        if (!ok)
            return unavailable("journals", where + " is missing but its journal files remain, and they could not be " +
                                               "moved aside (" + error + ")",
                               true);
    }

    Failure failure;
    Database::Entries loaded;
    std::vector<std::string> skipped;
    // SQLite would replay a journal of another copy of the store into this one.
    const bool journalFine = SetForeignJournalAside();
    if (!journalFine) failure = {SQLITE_READONLY, fault_};
    // The file is checked whole, but its rows are read as they are asked for.
    if (auto database = journalFine ? Database::Open(file_, nullptr, skipped, failure) : nullptr) {
        db_ = std::move(database);
        status_ = Status::Writable;
        fault_.clear();
        retryOpen_ = false;
        if (load) {
            partial_ = true;
            identity_ = db_->identity();
        }
        return true;
    }

    if (!IsCorrupt(failure.code) && Exists(file_)) {
        // On a retry, memory already holds everything: the file only has to become writable.
        if (!load) {
            fault_ = failure.message;  // the flush reports it
            return false;
        }
        // Not writable (a read-only folder, a full disk...), yet intact: read it, so that the
        // game goes on from what was saved, and try writing again at every flush.
        Failure readFailure;
        FileIdentity identity;
        loaded.clear();
        skipped.clear();
        bool foreign = false;
        if (Database::Read(file_, loaded, skipped, identity, foreign, readFailure)) {
            entries_ = std::move(loaded);
            identity_ = identity;
            status_ = Status::ReadOnly;
            retryOpen_ = true;
            fault_ = failure.message;
            ReportSkipped(file_, skipped);
            if (ShouldReport(OpenKind(failure.code)))
                Report(LogLevel::Error, where + " cannot be written (" + failure.message + "); read its " +
                                            std::to_string(entries_.size()) +
                                            " entries as they are, and every save tries writing it again");
            return false;
        }
        if (!IsCorrupt(readFailure.code))
            return unavailable(OpenKind(failure.code), "could not read " + where + " (" + failure.message +
                                                           "; reading it read-only: " + readFailure.message + ")",
                               false);
        failure = readFailure;
    }

    if (IsCorrupt(failure.code)) return ReplaceCorrupt(failure.message, load);
    return unavailable(OpenKind(failure.code), "could not create " + where + " (" + failure.message + ")", true);
}

bool KeyValueStore::ReplaceCorrupt(const std::string& why, bool load) {
    const std::string where = Quoted(file_);
    Moves moved;
    std::string error;
    if (!MoveAside(file_, moved, error)) {
        const std::string fault = where + " is corrupt (" + why + ")";
        return RunInMemory("corrupt", fault, true,
                           fault + " and could not be moved aside (" + error + ")" +
                               (moved.empty() ? "" : "; moved so far: " + Describe(moved)) +
                               "; keeping every change in memory until it can be saved");
    }
    Report(LogLevel::Error, where + " is corrupt (" + why + "); moved it aside: " + Describe(moved) +
                                "; starting a new, empty store");

    Failure failure;
    std::vector<std::string> skipped;
    db_ = Database::Open(file_, nullptr, skipped, failure);
    if (!db_) {
        const std::string fault = "could not create a new " + where + " (" + failure.message + ")";
        return RunInMemory(OpenKind(failure.code), fault, true,
                           fault + "; keeping every change in memory until it can be saved");
    }
    status_ = Status::Writable;
    fault_.clear();
    retryOpen_ = false;
    // At start the new file and the store are both empty; on a retry the flush sees another
    // file and writes everything.
    if (load) identity_ = db_->identity();
    return true;
}

bool KeyValueStore::RunInMemory(const std::string& kind, const std::string& fault, bool retry,
                                const std::string& report) {
    if (status_ != Status::ReadOnly) status_ = Status::Unavailable;
    retryOpen_ = retry;
    fault_ = fault;
    if (ShouldReport(kind)) Report(LogLevel::Error, report);
    return false;
}

bool KeyValueStore::ShouldReport(const std::string& kind) {
    // The 1st, 2nd, 4th, 8th... time: a fault that lasts stays in the log without filling it.
    const unsigned count = ++faults_[kind];
    return (count & (count - 1)) == 0;
}

bool KeyValueStore::FailFlush(const std::string& kind, const std::string& reason, const std::string& message) {
    flushFailing_ = true;
    saveFault_ = reason;
    if (ShouldReport(kind)) Report(LogLevel::Error, message);
    return false;
}

bool KeyValueStore::savesFailing() const {
    if (flushFailing_) return true;
#ifdef __EMSCRIPTEN__
    // The browser refused its persistent storage (private mode, no quota): memory only.
    if (!file_.empty() && EM_ASM_INT({ return Module.mimbletonStorageFailed ? 1 : 0; })) return true;
#endif
    return access_ == Access::Owner && !file_.empty() && status_ != Status::Writable;
}

const KeyValueStore::Value* KeyValueStore::Resolve(std::string_view key) const {
    if (const auto entry = entries_.find(key); entry != entries_.end()) return &entry->second;
    if (!partial_ || !db_ || absent_.find(key) != absent_.end()) return nullptr;
    std::optional<Value> value;
    std::vector<std::string> skipped;
    Failure failure;
    if (!ReadPatiently([&](Failure& fault) { return db_->Lookup(key, value, skipped, fault); }, failure)) {
        LoseFile(failure.message);
        return nullptr;
    }
    ReportSkipped(file_, skipped);
    if (!value) {
        absent_.emplace(key);
        return nullptr;
    }
    return &entries_.emplace(std::string(key), std::move(*value)).first->second;
}

void KeyValueStore::ReadRest() const {
    if (!partial_) return;
    Database::Entries rows;
    std::vector<std::string> skipped;
    Failure failure;
    if (!db_ || !ReadPatiently(
                    [&](Failure& fault) {
                        rows.clear();
                        skipped.clear();
                        return db_->ReadRows(rows, skipped, fault);
                    },
                    failure)) {
        LoseFile(failure.message);
        return;
    }
    ReportSkipped(file_, skipped);
    // Memory's own entries, and its deletions, stand over the file's rows.
    for (const auto& key : absent_) rows.erase(key);
    entries_.merge(rows);
    absent_.clear();
    partial_ = false;
}

void KeyValueStore::LoseFile(const std::string& fault) const {
    // The store is never a const object: reading its file only fills what memory knows, and a
    // file that fails that is let go here.
    auto& self = const_cast<KeyValueStore&>(*this);
    partial_ = false;
    absent_.clear();
    self.db_.reset();
    self.status_ = Status::Unavailable;
    self.retryOpen_ = false;
    self.fault_ = "could not read " + Quoted(file_) + " (" + fault + ")";
    Report(LogLevel::Error, fault_ + "; running in memory only: that file is never written over");
}

const std::map<std::string, KeyValueStore::Value, std::less<>>& KeyValueStore::entries() const {
    ReadRest();
    return entries_;
}

std::int32_t KeyValueStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
    const Value* entry = Resolve(key);
    const auto* value = entry ? std::get_if<std::int32_t>(entry) : nullptr;
    return value ? *value : defaultValue;
}

float KeyValueStore::GetFloat(std::string_view key, float defaultValue) const {
    const Value* entry = Resolve(key);
    const auto* value = entry ? std::get_if<float>(entry) : nullptr;
    return value ? *value : defaultValue;
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view defaultValue) const {
    if (const Value* entry = Resolve(key))
        if (const auto* value = std::get_if<std::string>(entry)) return *value;
    return std::string(defaultValue);
}

void KeyValueStore::SetInt(std::string_view key, std::int32_t value) { Put(key, value); }
void KeyValueStore::SetFloat(std::string_view key, float value) { Put(key, value); }
void KeyValueStore::SetString(std::string_view key, std::string_view value) { Put(key, std::string(value)); }

bool KeyValueStore::HasKey(std::string_view key) const { return Resolve(key) != nullptr; }

void KeyValueStore::DeleteKey(std::string_view key) {
    if (!Resolve(key)) return;
    entries_.erase(entries_.find(key));
    if (partial_) absent_.emplace(key);
    MarkDirty(key);
}

void KeyValueStore::DeleteAll() {
    partial_ = false;
    absent_.clear();
    entries_.clear();
    dirty_.clear();
    clearPending_ = true;
    Flush();
}

std::optional<KeyValueStore::Value> KeyValueStore::Find(std::string_view key) const {
    if (const Value* entry = Resolve(key)) return *entry;
    return std::nullopt;
}

KeyValueStore::Type KeyValueStore::TypeOf(const Value& value) {
    switch (value.index()) {
    case 0: return Type::Int;
    case 1: return Type::Float;
    default: return Type::String;
    }
}

void KeyValueStore::Put(std::string_view key, Value value) {
    Resolve(key);
    const auto entry = entries_.find(key);
    if (entry != entries_.end()) {
        // A key that is clean already holds this value on disk: nothing to write.
        if (SameValue(entry->second, value)) return;
        entry->second = std::move(value);
    } else {
        entries_.emplace(std::string(key), std::move(value));
        if (const auto gone = absent_.find(key); gone != absent_.end()) absent_.erase(gone);
    }
    MarkDirty(key);
}

void KeyValueStore::MarkDirty(std::string_view key) {
    if (dirty_.find(key) == dirty_.end()) dirty_.emplace(key);
}

bool KeyValueStore::Flush() {
    if (pendingChanges() == 0) return true;
    if (file_.empty()) {
        dirty_.clear();
        clearPending_ = false;
        return true;
    }
    const std::string where = Quoted(file_);
    if (access_ == Access::Reader)
        return FailFlush("reader", where + " is open for reading only",
                         "not saving " + std::to_string(pendingChanges()) + " changes: " + where +
                             " is open for reading only");

    if (db_ && !db_->StillAt(file_)) {
        // The connection still reads the file it opened: the rows not read yet come from it
        // (a store that could not read them lets the file go, and writes nothing anywhere).
        ReadRest();
        if (db_) {
            Report(LogLevel::Warning, where + " was deleted or replaced while open; writing the whole store anew");
            db_.reset();
            status_ = Status::Unavailable;
            retryOpen_ = true;
            rewriteAll_ = true;
        }
    }
    if (!db_ && retryOpen_ && OpenForWriting(false)) {
        // Memory is the truth: a file other than the one our clean entries are in gets all of
        // it, and nothing else.
        if (rewriteAll_ || identity_ != db_->identity()) {
            clearPending_ = true;
            for (const auto& entry : entries_) dirty_.emplace_hint(dirty_.end(), entry.first);
        }
        rewriteAll_ = false;
    }

    const std::size_t changes = pendingChanges();
    if (!db_)
        return FailFlush("unsaved " + fault_, fault_,
                         "could not save " + std::to_string(changes) + " changes to " + where + " (" + fault_ +
                             "); keeping them in memory" +
                             (retryOpen_ ? ", every save tries again" : ", the store runs in memory only"));
    Failure failure;
    if (!db_->Write(clearPending_, dirty_, entries_, failure))
        return FailFlush("write " + std::to_string(failure.code), failure.message,
                         "could not save " + std::to_string(changes) + " changes to " + where + " (" +
                             failure.message + "); keeping them in memory, the next save retries");
    dirty_.clear();
    clearPending_ = false;
    identity_ = db_->identity();
#ifdef __EMSCRIPTEN__
    // In a browser the file lives in memory until the page copies it to its persistent storage.
    EM_ASM({
        if (Module.mimbletonPersist) Module.mimbletonPersist();
    });
#endif
    if (flushFailing_ || !faults_.empty()) Report(LogLevel::Log, "saved to " + where + " again");
    flushFailing_ = false;
    saveFault_.clear();
    faults_.clear();
    return true;
}

namespace {

// The process's store and the data folder lock it was opened under; the lock is declared
// first so that it goes last, after the store's final flush.
struct ProcessPrefs {
    DataFolderLock lock;
    std::unique_ptr<KeyValueStore> store;
};

ProcessPrefs& Process() {
    static ProcessPrefs prefs;
    return prefs;
}

} // namespace

void PlayerPrefs::Open(const std::filesystem::path& file, KeyValueStore::Access access, DataFolderLock lock) {
    auto& process = Process();
    // The old store goes first: its pending writes must land before the file is read again.
    process.store.reset();
    process.lock = std::move(lock);
    process.store = std::make_unique<KeyValueStore>(file, access);
}

void PlayerPrefs::UseMemory() {
    auto& process = Process();
    process.store.reset();
    process.lock.Release();
    process.store = std::make_unique<KeyValueStore>();
}

KeyValueStore& PlayerPrefs::Store() {
    auto& process = Process();
    if (!process.store) process.store = std::make_unique<KeyValueStore>();
    return *process.store;
}

} // namespace Engine
