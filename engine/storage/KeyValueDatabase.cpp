// The store's SQLite file: the database, the statements it keeps prepared, and reading a
// -wal the way SQLite's recovery does.
#include "engine/storage/KeyValueDatabase.h"

#include "engine/core/Console.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <system_error>
#include <type_traits>
#include <utility>
#include <vector>

namespace Engine {
namespace StoreFiles {

std::filesystem::path WithSuffix(const std::filesystem::path& path, std::string_view suffix) {
    std::filesystem::path result = path;
    result += std::string(suffix);
    return result;
}

// Whether some SQLite connection, in any process, has the database open: each one holds a
// lock on the dead-man byte of the -shm while it uses the journal. Read from /proc/locks, as
// opening the -shm to ask would drop this process's own SQLite locks on it when closed.
bool OpenElsewhere(const std::filesystem::path& file) {
    constexpr long long kDeadManByte = 128;
    struct stat shm {};
    if (::stat(WithSuffix(file, "-shm").c_str(), &shm) != 0) return false;
    std::ifstream locks("/proc/locks");
    if (!locks) return true;  // can't tell: someone may be
    char device[64];
    std::snprintf(device, sizeof device, "%02x:%02x:%llu", major(shm.st_dev), minor(shm.st_dev),
                  static_cast<unsigned long long>(shm.st_ino));
    std::string line;
    while (std::getline(locks, line)) {
        std::istringstream fields(line);
        std::string word, where, start, end;
        // "1: POSIX ADVISORY READ 1234 08:01:5678 128 128"; a blocked request starts with "->".
        std::vector<std::string> words;
        while (fields >> word) words.push_back(word);
        if (words.size() < 8 || words[1] == "->") continue;
        where = words[5];
        start = words[6];
        end = words[7];
        if (where != device) continue;
        const long long from = std::atoll(start.c_str());
        const bool toEnd = end == "EOF";
        if (from <= kDeadManByte && (toEnd || std::atoll(end.c_str()) >= kDeadManByte)) return true;
    }
    return false;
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

// A -wal as SQLite's recovery reads it: its frames while their salts match the header's and
// the running checksum holds, and of those only the ones up to the last commit.
struct Journal {
    bool present = false;  // a -wal with a header SQLite accepts
    std::uint32_t pageSize = 0;
    std::uint32_t databasePages = 0;  // the database's size after the last commit; 0: nothing committed
    // Every committed frame in order: its page number and where its page image starts in `bytes`.
    std::vector<std::pair<std::uint32_t, std::size_t>> frames;
    std::vector<unsigned char> bytes;
};

} // namespace StoreFiles

namespace {

using StoreFiles::Failure;
using StoreFiles::Journal;
using StoreFiles::OpenElsewhere;
using StoreFiles::Statement;
using StoreFiles::WithSuffix;

constexpr int kSchemaVersion = 1;
// Short: a locked file must fail a flush quickly (the next flush retries), not stall a frame.
constexpr int kBusyTimeoutMs = 100;

// On-disk type tags; fixed numbers so that reordering the enum never changes the file.
constexpr int kTagInt = 1;
constexpr int kTagFloat = 2;
constexpr int kTagString = 3;

// The page the store's stamp lives on; no row for a store without one.
constexpr const char* kStampRootQuery =
    "SELECT rootpage FROM sqlite_schema WHERE type = 'table' AND name = 'store_stamp'";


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

constexpr std::uint32_t kWalMagic = 0x377f0682;  // the low bit says which byte order the checksums use
constexpr std::uint32_t kWalVersion = 3007000;
constexpr std::size_t kWalHeader = 32;
constexpr std::size_t kFrameHeader = 24;

std::uint32_t BigEndian32(const unsigned char* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// SQLite's WAL checksum over `size` bytes (a multiple of 8), continuing from s0, s1.
void WalChecksum(bool bigEndian, const unsigned char* data, std::size_t size, std::uint32_t& s0, std::uint32_t& s1) {
    for (std::size_t i = 0; i + 8 <= size; i += 8) {
        const auto word = [&](const unsigned char* p) {
            return bigEndian ? BigEndian32(p)
                             : std::uint32_t{p[3]} << 24 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0];
        };
        s0 += word(data + i) + s1;
        s1 += word(data + i + 4) + s0;
    }
}

Journal ParseJournal(std::vector<unsigned char> bytes) {
    Journal journal;
    journal.bytes = std::move(bytes);
    const unsigned char* at = journal.bytes.data();
    const std::size_t size = journal.bytes.size();
    if (size < kWalHeader) return journal;
    const std::uint32_t magic = BigEndian32(at);
    const std::uint32_t pageSize = BigEndian32(at + 8);
    if ((magic & ~1u) != kWalMagic || BigEndian32(at + 4) != kWalVersion || pageSize < 512 || pageSize > 65536 ||
        (pageSize & (pageSize - 1)) != 0)
        return journal;
    const bool bigEndian = (magic & 1) != 0;
    std::uint32_t s0 = 0, s1 = 0;
    WalChecksum(bigEndian, at, 24, s0, s1);
    if (s0 != BigEndian32(at + 24) || s1 != BigEndian32(at + 28)) return journal;
    journal.present = true;
    journal.pageSize = pageSize;
    std::vector<std::pair<std::uint32_t, std::size_t>> pending;
    for (std::size_t frame = kWalHeader; frame + kFrameHeader + pageSize <= size; frame += kFrameHeader + pageSize) {
        const unsigned char* header = at + frame;
        const std::uint32_t page = BigEndian32(header);
        if (page == 0 || std::memcmp(header + 8, at + 16, 8) != 0) break;  // another generation's salts
        WalChecksum(bigEndian, header, 8, s0, s1);
        WalChecksum(bigEndian, header + kFrameHeader, pageSize, s0, s1);
        if (s0 != BigEndian32(header + 16) || s1 != BigEndian32(header + 20)) break;
        pending.emplace_back(page, frame + kFrameHeader);
        if (const std::uint32_t commit = BigEndian32(header + 4); commit != 0) {
            journal.frames.insert(journal.frames.end(), pending.begin(), pending.end());
            pending.clear();
            journal.databasePages = commit;
        }
    }
    return journal;
}

// The page size a database file's header gives; 0 for a file too short to have one.
std::uint32_t DatabasePageSize(const std::vector<unsigned char>& bytes) {
    if (bytes.size() < 100) return 0;
    const std::uint32_t size = std::uint32_t{bytes[16]} << 8 | bytes[17];
    return size == 1 ? 65536 : size;
}

// The database as SQLite would see it with the journal replayed: the file's bytes with the
// latest committed image of every page, cut or grown to the size of the last commit.
std::vector<unsigned char> Replayed(std::vector<unsigned char> image, const Journal& journal) {
    if (!journal.present || journal.databasePages == 0) return image;
    const std::size_t pageSize = journal.pageSize;
    image.resize(std::size_t{journal.databasePages} * pageSize);
    for (const auto& [page, offset] : journal.frames)
        if (page <= journal.databasePages)
            std::memcpy(image.data() + (page - 1) * pageSize, journal.bytes.data() + offset, pageSize);
    return image;
}

} // namespace

KeyValueStore::Database::~Database() {
    // Statements go before the connection they belong to.
    begin_.reset();
    commit_.reset();
    rollback_.reset();
    upsert_.reset();
    remove_.reset();
    clear_.reset();
    bump_.reset();
    sqlite3_close_v2(db_);
}

std::unique_ptr<KeyValueStore::Database> KeyValueStore::Database::Open(const std::filesystem::path& file,
                                                                       Entries* entries,
                                                                       std::vector<std::string>& skipped,
                                                                       Failure& failure) {
    auto database = std::make_unique<Database>();
    if (database->OpenFile(file, entries, skipped, failure)) return database;
    // No checkpoint of a -wal into a file that is about to be moved aside.
    if (database->db_) sqlite3_db_config(database->db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    return nullptr;
}

KeyValueStore::Database::Verdict KeyValueStore::Database::Judge(const std::vector<unsigned char>& file,
                                                                const Journal& journal) {
    if (!journal.present || journal.databasePages == 0 || file.size() < 100) return Verdict::Unknown;
    if (DatabasePageSize(file) != journal.pageSize) return Verdict::Foreign;
    std::uint32_t page = 0;
    const auto own = StampIn(file, &page);
    if (!own || page == 0) return Verdict::Unknown;
    std::optional<std::size_t> first, last;
    for (const auto& [number, offset] : journal.frames) {
        if (number != page) continue;
        if (!first) first = offset;
        last = offset;
    }
    // A journal that never touched the stamp was written by someone else's tool on this
    // file (our writes always move it on): SQLite may replay it.
    if (!first) return Verdict::Unknown;
    const auto stampAt = [&](std::size_t offset) {
        std::vector<unsigned char> image = file;
        const std::size_t at = std::size_t{page - 1} * journal.pageSize;
        if (image.size() < at + journal.pageSize) image.resize(at + journal.pageSize);
        std::memcpy(image.data() + at, journal.bytes.data() + offset, journal.pageSize);
        return StampIn(image, nullptr);
    };
    const auto begins = stampAt(*first);
    const auto ends = stampAt(*last);
    if (!begins || !ends || begins->id != own->id || ends->id != own->id) return Verdict::Foreign;
    if (own->generation < begins->generation - 1 || own->generation > ends->generation) return Verdict::Foreign;
    return Verdict::Belongs;
}

KeyValueStore::Database::Verdict KeyValueStore::Database::JudgeJournal(const std::filesystem::path& file,
                                                                       Failure& failure) {
    std::vector<unsigned char> bytes, journal;
    if (!ReadBytes(file, bytes, failure)) return Verdict::Unknown;
    if (!ReadBytes(WithSuffix(file, "-wal"), journal, failure)) return Verdict::Unknown;
    return Judge(bytes, ParseJournal(std::move(journal)));
}

bool KeyValueStore::Database::Read(const std::filesystem::path& file, Entries& entries,
                                   std::vector<std::string>& skipped, FileIdentity& identity, bool& foreignJournal,
                                   Failure& failure) {
    foreignJournal = false;
    if (!CheckFile(file, failure)) return false;
    for (int attempt = 0; attempt < 3 && !OpenElsewhere(file); ++attempt) {
        const auto before = StampOf(file, failure);
        if (!before) return false;
        identity = before->identity;
        std::vector<unsigned char> bytes, journalBytes;
        if (!ReadBytes(file, bytes, failure)) return false;
        if (before->journalFrames && !ReadBytes(WithSuffix(file, "-wal"), journalBytes, failure)) return false;
        const auto after = StampOf(file, failure);
        if (!after) return false;
        // Written meanwhile: read it again.
        if (!(*after == *before)) continue;
        if (bytes.empty() && journalBytes.empty()) return true;  // an empty file is an empty store
        const Journal journal = ParseJournal(std::move(journalBytes));
        foreignJournal = Judge(bytes, journal) == Verdict::Foreign;
        Database database;
        return database.OpenSnapshot(foreignJournal ? std::move(bytes) : Replayed(std::move(bytes), journal),
                                     failure) &&
               database.ReadAll(entries, skipped, failure);
    }
    Database database;
    return database.OpenReadOnly(file, failure) && database.ReadAll(entries, skipped, failure);
}

bool KeyValueStore::Database::Write(bool clearFirst, const std::set<std::string, std::less<>>& keys,
                                    const Entries& entries, Failure& failure) {
    if (!begin_->Run(failure)) return false;
    // The stamp moves on with every write: what tells this file's journals from others'.
    bool madeStamp = false;
    bool ok = true;
    if (!hasStamp_) {
        ok = Exec("CREATE TABLE IF NOT EXISTS store_stamp(id BLOB NOT NULL, generation INTEGER NOT NULL);"
                  "INSERT INTO store_stamp SELECT randomblob(16), 0 WHERE NOT EXISTS (SELECT 1 FROM store_stamp);",
                  failure);
        madeStamp = ok;
    }
    if (ok && !bump_) {
        bump_ = std::make_unique<Statement>();
        if (!bump_->Prepare(db_, "UPDATE store_stamp SET generation = generation + 1")) ok = Fail(failure);
    }
    ok = ok && bump_->Run(failure);
    ok = ok && (!clearFirst || clear_->Run(failure));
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
    if (ok) {
        hasStamp_ = true;
        return true;
    }
    Failure ignored;
    if (!sqlite3_get_autocommit(db_)) rollback_->Run(ignored);
    // The table made in this transaction went with it.
    if (madeStamp || !hasStamp_) bump_.reset();
    return false;
}

bool KeyValueStore::Database::StillAt(const std::filesystem::path& file) const {
    int error = 0;
    const auto now = IdentityOf(file, &error);
    if (!now) return error != ENOENT && error != ENOTDIR;
    return *now == identity_;
}

std::optional<KeyValueStore::Database::StoreStamp> KeyValueStore::Database::StampIn(std::vector<unsigned char> image,
                                                                                    std::uint32_t* page) {
    Database database;
    Failure ignored;
    if (!database.OpenSnapshot(std::move(image), ignored)) return std::nullopt;
    std::string text;
    if (page) {
        if (!database.Query(kStampRootQuery, text, ignored) || text.empty())
            return std::nullopt;
        *page = static_cast<std::uint32_t>(std::strtoul(text.c_str(), nullptr, 10));
    }
    StoreStamp stamp;
    if (!database.Query("SELECT hex(id) || ' ' || generation FROM store_stamp", text, ignored) || text.empty())
        return std::nullopt;
    const auto space = text.find(' ');
    if (space == std::string::npos) return std::nullopt;
    stamp.id = text.substr(0, space);
    stamp.generation = std::strtoll(text.c_str() + space + 1, nullptr, 10);
    return stamp;
}

KeyValueStore::FileIdentity KeyValueStore::Database::IdentityOf(const struct stat& info) {
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

std::optional<KeyValueStore::FileIdentity> KeyValueStore::Database::IdentityOf(const std::filesystem::path& path,
                                                                               int* error) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        if (error) *error = errno;
        return std::nullopt;
    }
    return IdentityOf(info);
}

std::optional<KeyValueStore::Database::Stamp> KeyValueStore::Database::StampOf(const std::filesystem::path& file,
                                                                               Failure& failure) {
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
    if (::stat(WithSuffix(file, "-wal").c_str(), &journal) == 0) {
        stamp.journalFrames = journal.st_size > 0;
        stamp.journal = IdentityOf(journal);
        stamp.journalSize = journal.st_size;
        stamp.journalModifiedNs =
            static_cast<std::int64_t>(journal.st_mtim.tv_sec) * 1'000'000'000 + journal.st_mtim.tv_nsec;
    }
    return stamp;
}

bool KeyValueStore::Database::ReadBytes(const std::filesystem::path& file, std::vector<unsigned char>& bytes,
                                        Failure& failure) {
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

bool KeyValueStore::Database::CheckFile(const std::filesystem::path& file, Failure& failure) {
    std::error_code failed;
    const auto status = std::filesystem::status(file, failed);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        failure = {SQLITE_NOTADB, "not a file"};
        return false;
    }
    return HasDatabaseHeader(file, failure);
}

bool KeyValueStore::Database::OpenFile(const std::filesystem::path& file, Entries* entries,
                                       std::vector<std::string>& skipped, Failure& failure) {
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
    lookup_ = std::make_unique<Statement>();
    // IMMEDIATE takes the write lock up front, so a locked file fails at BEGIN, not halfway.
    if (!begin_->Prepare(db_, "BEGIN IMMEDIATE") || !commit_->Prepare(db_, "COMMIT") ||
        !rollback_->Prepare(db_, "ROLLBACK") ||
        !upsert_->Prepare(db_, "INSERT OR REPLACE INTO entries(key, type, value) VALUES(?1, ?2, ?3)") ||
        !remove_->Prepare(db_, "DELETE FROM entries WHERE key = ?1") ||
        !clear_->Prepare(db_, "DELETE FROM entries") ||
        !lookup_->Prepare(db_, "SELECT type, value FROM entries WHERE key = ?1"))
        return Fail(failure);
    std::string stamped;
    if (!Query(kStampRootQuery, stamped, failure)) return false;
    hasStamp_ = !stamped.empty();

    int error = 0;
    const auto identity = IdentityOf(file, &error);
    if (!identity) {
        failure = {SQLITE_CANTOPEN, std::string("could not stat the file: ") + std::strerror(error)};
        return false;
    }
    identity_ = *identity;
    return true;
}

bool KeyValueStore::Database::OpenSnapshot(std::vector<unsigned char> bytes, Failure& failure) {
    snapshot_ = std::move(bytes);
    if (snapshot_.size() > 19 && snapshot_[18] == 2 && snapshot_[19] == 2) snapshot_[18] = snapshot_[19] = 1;
    if (sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) return Fail(failure);
    Configure();
    const auto size = static_cast<sqlite3_int64>(snapshot_.size());
    if (sqlite3_deserialize(db_, "main", snapshot_.data(), size, size, SQLITE_DESERIALIZE_READONLY) != SQLITE_OK)
        return Fail(failure);
    return true;
}

bool KeyValueStore::Database::OpenReadOnly(const std::filesystem::path& file, Failure& failure) {
    const std::string uri = FileUri(file, "mode=ro");
    if (sqlite3_open_v2(uri.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK)
        return Fail(failure);
    Configure();
    // A reader must never checkpoint the owner's journal into the file.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    return true;
}

void KeyValueStore::Database::Configure() {
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
}

bool KeyValueStore::Database::ReadAll(Entries& entries, std::vector<std::string>& skipped, Failure& failure) {
    bool fresh = false;
    return CheckContents(fresh, failure) && (fresh || Load(entries, skipped, failure));
}

bool KeyValueStore::Database::CheckContents(bool& fresh, Failure& failure) {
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

bool KeyValueStore::Database::HasDatabaseHeader(const std::filesystem::path& file, Failure& failure) {
    static constexpr char kMagic[] = "SQLite format 3";  // 16 bytes with its NUL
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

namespace {

// A row's value (its type tag and value in columns `tag` and `tag + 1`), or nothing for one
// this build can't read.
std::optional<KeyValueStore::Value> RowValue(sqlite3_stmt* row, int tagColumn) {
    const int tag = sqlite3_column_int(row, tagColumn);
    const int column = tagColumn + 1;
    const int storage = sqlite3_column_type(row, column);
    if (tag == kTagInt && storage == SQLITE_INTEGER) {
        const sqlite3_int64 number = sqlite3_column_int64(row, column);
        if (number >= std::numeric_limits<std::int32_t>::min() && number <= std::numeric_limits<std::int32_t>::max())
            return KeyValueStore::Value(std::in_place_type<std::int32_t>, static_cast<std::int32_t>(number));
    } else if (tag == kTagFloat && (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER)) {
        return KeyValueStore::Value(std::in_place_type<float>, static_cast<float>(sqlite3_column_double(row, column)));
    } else if (tag == kTagString && storage == SQLITE_TEXT) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
        return KeyValueStore::Value(std::in_place_type<std::string>, text ? text : "",
                                    static_cast<std::size_t>(sqlite3_column_bytes(row, column)));
    }
    return std::nullopt;
}

std::string SkippedName(std::string_view key, sqlite3_stmt* row, int tagColumn) {
    return std::string(key) + " (type " + std::to_string(sqlite3_column_int(row, tagColumn)) + ")";
}

} // namespace

bool KeyValueStore::Database::Load(Entries& entries, std::vector<std::string>& skipped, Failure& failure) {
    Statement select;
    // In the table's own key order (no sort: the key is its primary key), which is the map's
    // byte order too: each row goes in at the map's end, with no search among the others.
    if (!select.Prepare(db_, "SELECT key, type, value FROM entries ORDER BY key")) return Fail(failure);
    sqlite3_stmt* row = select.get();
    int rc;
    while ((rc = sqlite3_step(row)) == SQLITE_ROW) {
        const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
        std::string_view key(keyText ? keyText : "", static_cast<std::size_t>(sqlite3_column_bytes(row, 0)));
        if (auto value = RowValue(row, 1)) entries.insert_or_assign(entries.end(), std::string(key), std::move(*value));
        else skipped.push_back(SkippedName(key, row, 1));
    }
    return rc == SQLITE_DONE || Fail(failure);
}

bool KeyValueStore::Database::Lookup(std::string_view key, std::optional<Value>& value,
                                     std::vector<std::string>& skipped, Failure& failure) {
    value.reset();
    sqlite3_stmt* row = lookup_->get();
    lookup_->BindText(1, key);
    int rc = sqlite3_step(row);
    if (rc == SQLITE_ROW) {
        value = RowValue(row, 0);
        if (!value) skipped.push_back(SkippedName(key, row, 0));
        rc = sqlite3_step(row);  // the key is the primary key: no second row
    }
    if (rc != SQLITE_DONE) Fail(failure);
    sqlite3_reset(row);
    sqlite3_clear_bindings(row);
    return rc == SQLITE_DONE;
}

bool KeyValueStore::Database::Fail(Failure& failure) const {
    const int code = db_ ? sqlite3_extended_errcode(db_) : SQLITE_NOMEM;
    failure = {code == SQLITE_OK ? SQLITE_ERROR : code, db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code)};
    return false;
}

bool KeyValueStore::Database::Exec(const std::string& sql, Failure& failure) {
    return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK || Fail(failure);
}

bool KeyValueStore::Database::Query(const char* sql, std::string& first, Failure& failure) {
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

} // namespace Engine
