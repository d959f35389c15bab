// The platform's persistent key-value store: entries live in memory, Flush() writes the
// changed ones to an SQLite file in one WAL transaction, and faults never lose memory state.
#include "engine/storage/KeyValueStore.h"

#include "engine/core/Console.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <system_error>
#include <type_traits>
#include <utility>
#include <vector>

namespace Engine {
namespace {

constexpr std::string_view kSubsystem = "store";
constexpr int kSchemaVersion = 1;
// Short: a locked file must fail a flush quickly (the next flush retries), not stall a frame.
constexpr int kBusyTimeoutMs = 100;

// On-disk type tags; fixed numbers so that reordering the enum never changes the file.
constexpr int kTagInt = 1;
constexpr int kTagFloat = 2;
constexpr int kTagString = 3;

void Report(LogLevel level, const std::string& message) { Console::Report(level, kSubsystem, message); }

std::string Quoted(const std::filesystem::path& path) {
    // Appended piece by piece: `"'" + string` trips a false -Wrestrict in g++ 12 at -O2.
    std::string text(1, '\'');
    text += path.native();
    text += '\'';
    return text;
}

std::filesystem::path WithSuffix(const std::filesystem::path& path, std::string_view suffix) {
    std::filesystem::path result = path;
    result += std::string(suffix);
    return result;
}

bool Exists(const std::filesystem::path& path) {
    std::error_code ignored;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
}

struct Failure {
    int code = SQLITE_OK;
    std::string message;
};

// Faults that say nothing about the file itself: the file must not be moved aside for them.
bool IsTransient(int code) {
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_INTERRUPT: return true;
    default: return false;
    }
}

bool SameValue(const KeyValueStore::Value& a, const KeyValueStore::Value& b) {
    if (a.index() != b.index()) return false;
    // Bitwise, so that 0.0 -> -0.0 still counts as a change.
    if (const float* fa = std::get_if<float>(&a))
        return std::bit_cast<std::uint32_t>(*fa) == std::bit_cast<std::uint32_t>(std::get<float>(b));
    return a == b;
}

struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
};

std::optional<FileIdentity> IdentityOf(const std::filesystem::path& path, int* error = nullptr) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        if (error) *error = errno;
        return std::nullopt;
    }
    return FileIdentity{info.st_dev, info.st_ino};
}

// Moves the database file and its -wal/-shm companions to "<file>.corrupt-<n>" (first free
// n), so that SQLite can still open the moved copy. Returns the new path of the main file.
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file, std::string& error) {
    static constexpr std::string_view kCompanions[] = {"", "-wal", "-shm"};
    for (int n = 1; n < 10000; ++n) {
        const auto target = WithSuffix(file, ".corrupt-" + std::to_string(n));
        bool taken = false;
        for (auto companion : kCompanions) taken = taken || Exists(WithSuffix(target, companion));
        if (taken) continue;
        for (auto companion : kCompanions) {
            const auto from = WithSuffix(file, companion);
            if (!Exists(from)) continue;
            std::error_code failed;
            std::filesystem::rename(from, WithSuffix(target, companion), failed);
            if (failed) {
                error = "could not rename " + Quoted(from) + ": " + failed.message();
                return std::nullopt;
            }
        }
        return target;
    }
    error = "no free name to move it to";
    return std::nullopt;
}

class Statement {
public:
    Statement() = default;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { sqlite3_finalize(stmt_); }

    bool Prepare(sqlite3* db, const char* sql) {
        return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr) == SQLITE_OK;
    }
    sqlite3_stmt* get() const { return stmt_; }

    void BindText(int index, std::string_view text) {
        // The bound text outlives the step (it belongs to the store's maps), so no copy.
        sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
    }

    // Runs to completion and leaves the statement reset with its bindings cleared. The
    // fault, if any, is read before the reset so its message is the step's own.
    bool Run(Failure& failure) {
        int rc;
        while ((rc = sqlite3_step(stmt_)) == SQLITE_ROW) {}
        if (rc != SQLITE_DONE) failure = {rc, sqlite3_errmsg(sqlite3_db_handle(stmt_))};
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
        return rc == SQLITE_DONE;
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

} // namespace

class KeyValueStore::Database {
public:
    using Entries = std::map<std::string, Value, std::less<>>;

    Database() = default;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    ~Database() {
        // Statements go before the connection they belong to.
        begin_.reset();
        commit_.reset();
        rollback_.reset();
        upsert_.reset();
        remove_.reset();
        clear_.reset();
        sqlite3_close_v2(db_);
    }

    // Opens the file and, when `entries` is given, reads every row into it; rows this build
    // can't read stay on disk and are named in `skipped`. Nothing is written to the file
    // before it has proved usable, so a file that gets moved aside keeps its bytes.
    static std::unique_ptr<Database> Open(const std::filesystem::path& file, Entries* entries,
                                          std::vector<std::string>& skipped, Failure& failure) {
        auto database = std::make_unique<Database>();
        if (database->OpenFile(file, entries, skipped, failure)) return database;
        // No checkpoint of a -wal into a file that is about to be moved aside.
        if (database->db_) sqlite3_db_config(database->db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        return nullptr;
    }

    // Writes the given keys (a key missing from `entries` is deleted) in one transaction,
    // after wiping the table when `clearFirst`. Rolls back on any fault.
    bool Write(bool clearFirst, const std::set<std::string, std::less<>>& keys, const Entries& entries,
               Failure& failure) {
        if (!begin_->Run(failure)) return false;
        bool ok = !clearFirst || clear_->Run(failure);
        for (auto key = keys.begin(); ok && key != keys.end(); ++key) {
            const auto entry = entries.find(*key);
            if (entry == entries.end()) {
                remove_->BindText(1, *key);
                ok = remove_->Run(failure);
                continue;
            }
            upsert_->BindText(1, *key);
            sqlite3_stmt* upsert = upsert_->get();
            std::visit(
                [&](const auto& value) {
                    using T = std::decay_t<decltype(value)>;
                    if constexpr (std::is_same_v<T, std::int32_t>) {
                        sqlite3_bind_int(upsert, 2, kTagInt);
                        sqlite3_bind_int(upsert, 3, value);
                    } else if constexpr (std::is_same_v<T, float>) {
                        sqlite3_bind_int(upsert, 2, kTagFloat);
                        sqlite3_bind_double(upsert, 3, static_cast<double>(value));
                    } else {
                        sqlite3_bind_int(upsert, 2, kTagString);
                        upsert_->BindText(3, value);
                    }
                },
                entry->second);
            ok = upsert_->Run(failure);
        }
        ok = ok && commit_->Run(failure);
        if (ok) return true;
        Failure ignored;
        if (!sqlite3_get_autocommit(db_)) rollback_->Run(ignored);
        return false;
    }

    // False once the path no longer names the file we opened (deleted, or replaced): our
    // writes would then go to a file nobody will ever open again.
    bool StillAt(const std::filesystem::path& file) const {
        int error = 0;
        const auto now = IdentityOf(file, &error);
        if (!now) return error != ENOENT && error != ENOTDIR;
        return now->device == identity_.device && now->inode == identity_.inode;
    }

private:
    bool OpenFile(const std::filesystem::path& file, Entries* entries, std::vector<std::string>& skipped,
                  Failure& failure) {
        // Shown a foreign file, SQLite may reset a -wal or -shm beside it: check the header first.
        if (!HasDatabaseHeader(file, failure)) return false;
        if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
            return Fail(failure);
        sqlite3_extended_result_codes(db_, 1);
        sqlite3_busy_timeout(db_, kBusyTimeoutMs);

        std::string check;
        if (!Query("PRAGMA quick_check", check, failure)) return false;
        if (check != "ok") {
            failure = {SQLITE_CORRUPT, "integrity check failed: " + check};
            return false;
        }
        std::string version;
        if (!Query("PRAGMA user_version", version, failure)) return false;
        const bool fresh = version == "0";
        if (fresh) {
            std::string tables;
            if (!Query("SELECT count(*) FROM sqlite_schema", tables, failure)) return false;
            if (tables != "0") {
                failure = {SQLITE_NOTADB, "a database of something else"};
                return false;
            }
        } else if (version != std::to_string(kSchemaVersion)) {
            failure = {SQLITE_NOTADB, "written with unknown schema version " + version};
            return false;
        }
        if (entries && !fresh && !Load(*entries, skipped, failure)) return false;

        // The file is ours: from here on it may be written.
        std::string mode;
        if (!Query("PRAGMA journal_mode=WAL", mode, failure)) return false;
        if (mode != "wal") {
            failure = {SQLITE_CANTOPEN, "could not switch to WAL journal mode (got '" + mode + "')"};
            return false;
        }
        // FULL: a flush that returned true is on disk, even if the power goes next.
        if (!Exec("PRAGMA synchronous=FULL", failure)) return false;
        if (fresh && !Exec("BEGIN IMMEDIATE;"
                           "CREATE TABLE entries("
                           "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID;"
                           "PRAGMA user_version=" + std::to_string(kSchemaVersion) + ";"
                           "COMMIT;",
                           failure))
            return false;

        begin_ = std::make_unique<Statement>();
        commit_ = std::make_unique<Statement>();
        rollback_ = std::make_unique<Statement>();
        upsert_ = std::make_unique<Statement>();
        remove_ = std::make_unique<Statement>();
        clear_ = std::make_unique<Statement>();
        // IMMEDIATE takes the write lock up front, so a locked file fails at BEGIN, not halfway.
        if (!begin_->Prepare(db_, "BEGIN IMMEDIATE") || !commit_->Prepare(db_, "COMMIT") ||
            !rollback_->Prepare(db_, "ROLLBACK") ||
            !upsert_->Prepare(db_, "INSERT OR REPLACE INTO entries(key, type, value) VALUES(?1, ?2, ?3)") ||
            !remove_->Prepare(db_, "DELETE FROM entries WHERE key = ?1") ||
            !clear_->Prepare(db_, "DELETE FROM entries"))
            return Fail(failure);

        int error = 0;
        const auto identity = IdentityOf(file, &error);
        if (!identity) {
            failure = {SQLITE_CANTOPEN, std::string("could not stat the file: ") + std::strerror(error)};
            return false;
        }
        identity_ = *identity;
        return true;
    }

    // A missing or empty file passes: SQLite starts a new database in it.
    static bool HasDatabaseHeader(const std::filesystem::path& file, Failure& failure) {
        static constexpr char kMagic[] = "SQLite format 3"; // 16 bytes with its NUL
        std::error_code failed;
        if (!std::filesystem::is_regular_file(file, failed)) return true;
        const auto size = std::filesystem::file_size(file, failed);
        if (failed || size == 0) return true;
        char header[sizeof kMagic] = {};
        std::FILE* in = std::fopen(file.c_str(), "rb");
        if (!in) return true; // SQLite will tell why it can't open it
        const std::size_t got = std::fread(header, 1, sizeof header, in);
        std::fclose(in);
        if (got == sizeof header && std::memcmp(header, kMagic, sizeof header) == 0) return true;
        failure = {SQLITE_NOTADB, "not a database"};
        return false;
    }

    bool Load(Entries& entries, std::vector<std::string>& skipped, Failure& failure) {
        Statement select;
        if (!select.Prepare(db_, "SELECT key, type, value FROM entries")) return Fail(failure);
        int rc;
        while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
            sqlite3_stmt* row = select.get();
            const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
            std::string key(keyText ? keyText : "", static_cast<std::size_t>(sqlite3_column_bytes(row, 0)));
            const int tag = sqlite3_column_int(row, 1);
            const int storage = sqlite3_column_type(row, 2);
            if (tag == kTagInt && storage == SQLITE_INTEGER) {
                const sqlite3_int64 value = sqlite3_column_int64(row, 2);
                if (value >= std::numeric_limits<std::int32_t>::min() &&
                    value <= std::numeric_limits<std::int32_t>::max()) {
                    entries[std::move(key)] = static_cast<std::int32_t>(value);
                    continue;
                }
            } else if (tag == kTagFloat && (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER)) {
                entries[std::move(key)] = static_cast<float>(sqlite3_column_double(row, 2));
                continue;
            } else if (tag == kTagString && storage == SQLITE_TEXT) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 2));
                entries[std::move(key)] =
                    std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(row, 2)));
                continue;
            }
            skipped.push_back(std::move(key) + " (type " + std::to_string(tag) + ")");
        }
        return rc == SQLITE_DONE || Fail(failure);
    }

    bool Fail(Failure& failure) const {
        const int code = db_ ? sqlite3_extended_errcode(db_) : SQLITE_NOMEM;
        failure = {code == SQLITE_OK ? SQLITE_ERROR : code, db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code)};
        return false;
    }

    bool Exec(const std::string& sql, Failure& failure) {
        return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK || Fail(failure);
    }

    // Runs a statement and keeps the first column of its first row.
    bool Query(const char* sql, std::string& first, Failure& failure) {
        Statement query;
        if (!query.Prepare(db_, sql)) return Fail(failure);
        int rc = sqlite3_step(query.get());
        if (rc == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(query.get(), 0));
            first = text ? text : "";
            while ((rc = sqlite3_step(query.get())) == SQLITE_ROW) {}
        }
        return rc == SQLITE_DONE || Fail(failure);
    }

    sqlite3* db_ = nullptr;
    std::unique_ptr<Statement> begin_, commit_, rollback_, upsert_, remove_, clear_;
    FileIdentity identity_;
};

KeyValueStore::KeyValueStore() = default;

KeyValueStore::KeyValueStore(std::filesystem::path file) : file_(std::move(file)) {
    OpenFile(true, "running in memory only: nothing will be saved");
}

KeyValueStore::~KeyValueStore() {
    try {
        Flush();
    } catch (...) {
        // A destructor has nowhere to send it; Flush already reported what it could.
    }
}

bool KeyValueStore::OpenFile(bool load, std::string_view fallback) {
    const auto folder = file_.parent_path();
    if (!folder.empty()) {
        std::error_code failed;
        std::filesystem::create_directories(folder, failed);
        if (failed) {
            Report(LogLevel::Error, "could not create the folder " + Quoted(folder) + " of " + Quoted(file_) +
                                        " (" + failed.message() + "); " + std::string(fallback));
            return false;
        }
    }

    // A -wal left without its database (the file was deleted) would be replayed into the
    // new file and corrupt it.
    if (!Exists(file_) && (Exists(WithSuffix(file_, "-wal")) || Exists(WithSuffix(file_, "-shm")))) {
        std::string error;
        const auto moved = MoveAside(file_, error);
        if (!moved) {
            Report(LogLevel::Error, Quoted(file_) + " is missing but its journal files remain, and they " +
                                        "could not be moved aside (" + error + "); " + std::string(fallback));
            return false;
        }
        Report(LogLevel::Warning, Quoted(file_) + " was missing; moved its leftover journal files aside to " +
                                      Quoted(*moved) + "-wal/-shm");
    }

    Failure failure;
    Database::Entries loaded;
    std::vector<std::string> skipped;
    auto database = Database::Open(file_, load ? &loaded : nullptr, skipped, failure);
    if (database) {
        db_ = std::move(database);
        if (load) entries_ = std::move(loaded);
        if (!skipped.empty()) {
            std::string names;
            for (std::size_t i = 0; i < skipped.size() && i < 10; ++i) names += (i ? ", " : "") + skipped[i];
            if (skipped.size() > 10) names += ", ...";
            Report(LogLevel::Warning, "skipped " + std::to_string(skipped.size()) +
                                          " unreadable entries in " + Quoted(file_) + ": " + names);
        }
        return true;
    }

    if (IsTransient(failure.code)) {
        Report(LogLevel::Error, "could not open " + Quoted(file_) + " (" + failure.message + "); " +
                                    std::string(fallback));
        return false;
    }

    std::string error;
    const auto moved = MoveAside(file_, error);
    if (!moved) {
        Report(LogLevel::Error, Quoted(file_) + " is unusable (" + failure.message +
                                    ") and could not be moved aside (" + error + "); " + std::string(fallback));
        return false;
    }
    Report(LogLevel::Error, Quoted(file_) + " is unusable (" + failure.message + "); moved it aside to " +
                                Quoted(*moved) + " and starting a new, empty store");

    skipped.clear();
    db_ = Database::Open(file_, nullptr, skipped, failure);
    if (!db_) {
        Report(LogLevel::Error, "could not create a new " + Quoted(file_) + " (" + failure.message + "); " +
                                    std::string(fallback));
        return false;
    }
    return true;
}

std::int32_t KeyValueStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
    const auto entry = entries_.find(key);
    if (entry == entries_.end()) return defaultValue;
    const auto* value = std::get_if<std::int32_t>(&entry->second);
    return value ? *value : defaultValue;
}

float KeyValueStore::GetFloat(std::string_view key, float defaultValue) const {
    const auto entry = entries_.find(key);
    if (entry == entries_.end()) return defaultValue;
    const auto* value = std::get_if<float>(&entry->second);
    return value ? *value : defaultValue;
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const auto entry = entries_.find(key);
    if (entry != entries_.end())
        if (const auto* value = std::get_if<std::string>(&entry->second)) return *value;
    return std::string(defaultValue);
}

void KeyValueStore::SetInt(std::string_view key, std::int32_t value) { Put(key, value); }
void KeyValueStore::SetFloat(std::string_view key, float value) { Put(key, value); }
void KeyValueStore::SetString(std::string_view key, std::string_view value) { Put(key, std::string(value)); }

bool KeyValueStore::HasKey(std::string_view key) const { return entries_.find(key) != entries_.end(); }

void KeyValueStore::DeleteKey(std::string_view key) {
    const auto entry = entries_.find(key);
    if (entry == entries_.end()) return;
    entries_.erase(entry);
    MarkDirty(key);
}

void KeyValueStore::DeleteAll() {
    entries_.clear();
    dirty_.clear();
    clearPending_ = true;
    Flush();
}

std::optional<KeyValueStore::Value> KeyValueStore::Find(std::string_view key) const {
    const auto entry = entries_.find(key);
    if (entry == entries_.end()) return std::nullopt;
    return entry->second;
}

KeyValueStore::Type KeyValueStore::TypeOf(const Value& value) {
    switch (value.index()) {
    case 0: return Type::Int;
    case 1: return Type::Float;
    default: return Type::String;
    }
}

void KeyValueStore::Put(std::string_view key, Value value) {
    const auto entry = entries_.find(key);
    if (entry != entries_.end()) {
        // A key that is clean already holds this value on disk: nothing to write.
        if (SameValue(entry->second, value)) return;
        entry->second = std::move(value);
    } else {
        entries_.emplace(std::string(key), std::move(value));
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

    if (db_ && !db_->StillAt(file_)) {
        Report(LogLevel::Warning, Quoted(file_) + " was deleted or replaced while open; writing the whole store anew");
        db_.reset();
        lost_ = true;
    }
    if (lost_) {
        if (!OpenFile(false, "keeping every change in memory; the next save retries")) return false;
        lost_ = false;
        // Memory is the truth: the new file gets all of it, and nothing else.
        clearPending_ = true;
        for (const auto& entry : entries_) dirty_.emplace_hint(dirty_.end(), entry.first);
    }

    const std::size_t changes = pendingChanges();
    if (!db_) {
        Report(LogLevel::Error, "could not save " + std::to_string(changes) + " changes: " + Quoted(file_) +
                                    " could not be opened, the store runs in memory only");
        return false;
    }
    Failure failure;
    if (!db_->Write(clearPending_, dirty_, entries_, failure)) {
        Report(LogLevel::Error, "could not save " + std::to_string(changes) + " changes to " + Quoted(file_) + " (" +
                                    failure.message + "); keeping them in memory, the next save retries");
        return false;
    }
    dirty_.clear();
    clearPending_ = false;
    return true;
}

namespace {

std::unique_ptr<KeyValueStore>& ProcessStore() {
    static std::unique_ptr<KeyValueStore> store;
    return store;
}

} // namespace

void PlayerPrefs::Open(const std::filesystem::path& file) {
    auto& store = ProcessStore();
    // The old store goes first: its pending writes must land before the file is read again.
    store.reset();
    store = std::make_unique<KeyValueStore>(file);
}

void PlayerPrefs::UseMemory() {
    auto& store = ProcessStore();
    store.reset();
    store = std::make_unique<KeyValueStore>();
}

KeyValueStore& PlayerPrefs::Store() {
    auto& store = ProcessStore();
    if (!store) store = std::make_unique<KeyValueStore>();
    return *store;
}

} // namespace Engine
