// The platform's persistent key-value store: entries live in memory, Flush() writes the
// changed ones to an SQLite file in one WAL transaction, and faults never lose memory state.
// Only a corrupt file is ever moved aside; one that can't be written is read and retried.
#include "engine/storage/KeyValueStore.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "engine/core/Console.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <array>
#include <bit>
#include <cctype>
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

std::string Quoted(const std::filesystem::path& path) { return Console::Quoted(path); }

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

// Moves the database file and those of its -wal/-shm companions that exist to
// "<file>.corrupt-<n>" (first free n), so that SQLite can still open the moved copy.
// `moved` names every file moved, also when a later one could not be.
bool MoveAside(const std::filesystem::path& file, Moves& moved, std::string& error) {
    static constexpr std::string_view kCompanions[] = {"", "-wal", "-shm"};
    for (int n = 1; n < 10000; ++n) {
        const auto target = WithSuffix(file, ".corrupt-" + std::to_string(n));
        bool taken = false;
        for (auto companion : kCompanions) taken = taken || Exists(WithSuffix(target, companion));
        if (taken) continue;
        for (auto companion : kCompanions) {
            const auto from = WithSuffix(file, companion);
            if (!Exists(from)) continue;
            const auto to = WithSuffix(target, companion);
            std::error_code failed;
            std::filesystem::rename(from, to, failed);
            if (failed) {
                error = "could not rename " + Quoted(from) + ": " + failed.message();
                return false;
            }
            moved.emplace_back(from, to);
        }
        return true;
    }
    error = "no free name to move it to";
    return false;
}

// A "file:" URI for SQLite: everything but plain characters percent-encoded, so that a
// path with '?', '#' or '%' in it still names the file.
std::string FileUri(const std::filesystem::path& file, std::string_view query) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (const unsigned char c : file.native()) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        }
    }
    uri += '?';
    uri += query;
    return uri;
}

// Why a file opened read-only: SQLite only says that it did.
std::string WhyReadOnly(const std::filesystem::path& file) {
    struct statvfs volume {};
    if (::statvfs(file.c_str(), &volume) == 0 && (volume.f_flag & ST_RDONLY)) return "its file system is read-only";
    if (::access(file.c_str(), W_OK) != 0) return std::string("it can't be written: ") + std::strerror(errno);
    return "it can only be read";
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

    // Opens the file for writing and, when `entries` is given, reads every row into it; rows
    // this build can't read stay on disk and are named in `skipped`. Nothing is written to
    // the file before it has proved usable, so a file that gets moved aside keeps its bytes.
    // A file that can only be read fails with SQLITE_READONLY, before anything is read.
    static std::unique_ptr<Database> Open(const std::filesystem::path& file, Entries* entries,
                                          std::vector<std::string>& skipped, Failure& failure) {
        auto database = std::make_unique<Database>();
        if (database->OpenFile(file, entries, skipped, failure)) return database;
        // No checkpoint of a -wal into a file that is about to be moved aside.
        if (database->db_) sqlite3_db_config(database->db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        return nullptr;
    }

    // Reads every row of an existing file without writing to it or beside it (no schema, no
    // checkpoint, no journal mode), so that it works on a read-only folder and beside a
    // running owner. A file without a journal holding frames is read as a snapshot of its
    // bytes, checked unchanged afterwards: SQLite would otherwise have to create -wal and -shm
    // files to read it. Otherwise SQLite reads it read-only (mode=ro, never immutable: the
    // owner may be writing), with the journal.
    static bool Read(const std::filesystem::path& file, Entries& entries, std::vector<std::string>& skipped,
                     FileIdentity& identity, Failure& failure) {
        if (!CheckFile(file, failure)) return false;
        for (int attempt = 0; attempt < 3; ++attempt) {
            const auto before = StampOf(file, failure);
            if (!before) return false;
            identity = before->identity;
            if (before->journalFrames || before->rollbackJournal) break;
            std::vector<unsigned char> bytes;
            if (!ReadBytes(file, bytes, failure)) return false;
            const auto after = StampOf(file, failure);
            if (!after) return false;
            // Written meanwhile: read it again (or, once a journal has appeared, through SQLite).
            if (!(*after == *before)) continue;
            if (bytes.empty()) return true;  // an empty file is an empty store
            Database database;
            return database.OpenSnapshot(std::move(bytes), failure) && database.ReadAll(entries, skipped, failure);
        }
        Database database;
        return database.OpenReadOnly(file, failure) && database.ReadAll(entries, skipped, failure);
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
        return *now == identity_;
    }

    const FileIdentity& identity() const { return identity_; }

private:
    // What a reader without locks can tell about a file: a write to it, or a journal with
    // frames appearing beside it, changes the stamp.
    struct Stamp {
        FileIdentity identity;
        off_t size = 0;
        std::int64_t modifiedNs = 0;
        bool journalFrames = false;    // a -wal that holds something
        bool rollbackJournal = false;  // a -journal: a foreign writer may be mid-transaction
        bool operator==(const Stamp&) const = default;
    };

    static FileIdentity IdentityOf(const struct stat& info) {
        return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
    }

    static std::optional<FileIdentity> IdentityOf(const std::filesystem::path& path, int* error = nullptr) {
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0) {
            if (error) *error = errno;
            return std::nullopt;
        }
        return IdentityOf(info);
    }

    static std::optional<Stamp> StampOf(const std::filesystem::path& file, Failure& failure) {
        struct stat info {};
        if (::stat(file.c_str(), &info) != 0) {
            failure = {SQLITE_CANTOPEN, std::string("could not stat the file: ") + std::strerror(errno)};
            return std::nullopt;
        }
        Stamp stamp;
        stamp.identity = IdentityOf(info);
        stamp.size = info.st_size;
        stamp.modifiedNs = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
        struct stat journal {};
        stamp.journalFrames = ::stat(WithSuffix(file, "-wal").c_str(), &journal) == 0 && journal.st_size > 0;
        stamp.rollbackJournal = Exists(WithSuffix(file, "-journal"));
        return stamp;
    }

    static bool ReadBytes(const std::filesystem::path& file, std::vector<unsigned char>& bytes, Failure& failure) {
        std::FILE* in = std::fopen(file.c_str(), "rb");
        if (!in) {
            failure = {SQLITE_CANTOPEN, std::string("could not open the file: ") + std::strerror(errno)};
            return false;
        }
        std::array<unsigned char, 65536> block;
        std::size_t got;
        while ((got = std::fread(block.data(), 1, block.size(), in)) > 0) bytes.insert(bytes.end(), block.data(), block.data() + got);
        const bool failed = std::ferror(in) != 0;
        const int error = errno;
        std::fclose(in);
        if (failed) failure = {SQLITE_IOERR_READ, std::string("could not read the file: ") + std::strerror(error)};
        return !failed;
    }

    // A directory (or anything else that is no file) where the store should be, or a file that
    // isn't SQLite's, is corrupt for our purposes; a missing or empty file passes.
    static bool CheckFile(const std::filesystem::path& file, Failure& failure) {
        std::error_code failed;
        const auto status = std::filesystem::status(file, failed);
        if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
            failure = {SQLITE_NOTADB, "not a file"};
            return false;
        }
        return HasDatabaseHeader(file, failure);
    }

    bool OpenFile(const std::filesystem::path& file, Entries* entries, std::vector<std::string>& skipped,
                  Failure& failure) {
        // Shown a foreign file, SQLite may reset a -wal or -shm beside it: check the header first.
        if (!CheckFile(file, failure)) return false;
        if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
            return Fail(failure);
        Configure();
        // SQLite quietly falls back to reading a file it can't open for writing (a read-only
        // folder or file); such a file is read another way, and writing it is retried later.
        if (sqlite3_db_readonly(db_, "main") == 1) {
            failure = {SQLITE_READONLY, WhyReadOnly(file)};
            return false;
        }

        bool fresh = false;
        if (!CheckContents(fresh, failure)) return false;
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

    // The bytes become a read-only database in memory. Its header is switched from WAL to the
    // rollback journal, which the memory database can read; only the copy changes.
    bool OpenSnapshot(std::vector<unsigned char> bytes, Failure& failure) {
        snapshot_ = std::move(bytes);
        if (snapshot_.size() > 19 && snapshot_[18] == 2 && snapshot_[19] == 2) snapshot_[18] = snapshot_[19] = 1;
        if (sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) return Fail(failure);
        Configure();
        const auto size = static_cast<sqlite3_int64>(snapshot_.size());
        if (sqlite3_deserialize(db_, "main", snapshot_.data(), size, size, SQLITE_DESERIALIZE_READONLY) != SQLITE_OK)
            return Fail(failure);
        return true;
    }

    bool OpenReadOnly(const std::filesystem::path& file, Failure& failure) {
        const std::string uri = FileUri(file, "mode=ro");
        if (sqlite3_open_v2(uri.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK)
            return Fail(failure);
        Configure();
        // A reader must never checkpoint the owner's journal into the file.
        sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        return true;
    }

    void Configure() {
        sqlite3_extended_result_codes(db_, 1);
        sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    }

    bool ReadAll(Entries& entries, std::vector<std::string>& skipped, Failure& failure) {
        bool fresh = false;
        return CheckContents(fresh, failure) && (fresh || Load(entries, skipped, failure));
    }

    // Whether the file is an intact store of ours; `fresh` when it is an empty database.
    bool CheckContents(bool& fresh, Failure& failure) {
        std::string check;
        if (!Query("PRAGMA quick_check", check, failure)) return false;
        if (check != "ok") {
            failure = {SQLITE_CORRUPT, "integrity check failed: " + check};
            return false;
        }
        std::string version;
        if (!Query("PRAGMA user_version", version, failure)) return false;
        fresh = version == "0";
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
        } else {
            // Our version number on a table of another shape is a foreign file too.
            Statement probe;
            if (!probe.Prepare(db_, "SELECT key, type, value FROM entries LIMIT 0")) {
                Fail(failure);
                if ((failure.code & 0xff) == SQLITE_ERROR) failure = {SQLITE_NOTADB, "an unknown schema: " + failure.message};
                return false;
            }
        }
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
    // The bytes a snapshot database reads from; they outlive the connection.
    std::vector<unsigned char> snapshot_;
    std::unique_ptr<Statement> begin_, commit_, rollback_, upsert_, remove_, clear_;
    FileIdentity identity_;
};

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
    if (!Database::Read(file_, loaded, skipped, identity, failure)) {
        status_ = IsCorrupt(failure.code) ? Status::Corrupt : Status::Unavailable;
        fault_ = failure.message;
        return;
    }
    entries_ = std::move(loaded);
    identity_ = identity;
    status_ = Status::ReadOnly;
    fault_ = "opened for reading only";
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
    if (auto database = Database::Open(file_, load ? &loaded : nullptr, skipped, failure)) {
        db_ = std::move(database);
        status_ = Status::Writable;
        fault_.clear();
        retryOpen_ = false;
        if (load) {
            entries_ = std::move(loaded);
            identity_ = db_->identity();
            ReportSkipped(file_, skipped);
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
        if (Database::Read(file_, loaded, skipped, identity, readFailure)) {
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

bool KeyValueStore::FailFlush(const std::string& kind, const std::string& message) {
    flushFailing_ = true;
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
    const std::string where = Quoted(file_);
    if (access_ == Access::Reader)
        return FailFlush("reader", "not saving " + std::to_string(pendingChanges()) + " changes: " + where +
                                       " is open for reading only");

    if (db_ && !db_->StillAt(file_)) {
        Report(LogLevel::Warning, where + " was deleted or replaced while open; writing the whole store anew");
        db_.reset();
        status_ = Status::Unavailable;
        retryOpen_ = true;
        rewriteAll_ = true;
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
        return FailFlush("unsaved " + fault_, "could not save " + std::to_string(changes) + " changes to " + where + " (" +
                                        fault_ + "); keeping them in memory" +
                                        (retryOpen_ ? ", every save tries again" : ", the store runs in memory only"));
    Failure failure;
    if (!db_->Write(clearPending_, dirty_, entries_, failure))
        return FailFlush("write " + std::to_string(failure.code),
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
