// The SQLite file behind the key-value store: opening, reading without writing, judging a
// journal beside it, and writing changed entries in one transaction. Only the store uses it.
#pragma once

#include "engine/storage/KeyValueStore.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {
namespace StoreFiles {

struct Failure {
    int code = SQLITE_OK;
    std::string message;
};

std::filesystem::path WithSuffix(const std::filesystem::path& path, std::string_view suffix);
// Whether some SQLite connection, in any process, has the database open: each one holds a
// lock on the dead-man byte of the -shm while it uses the journal. Read from /proc/locks, as
// opening the -shm to ask would drop this process's own SQLite locks on it when closed.
bool OpenElsewhere(const std::filesystem::path& file);

struct Journal;
class Statement;

} // namespace StoreFiles

class KeyValueStore::Database {
    using Failure = StoreFiles::Failure;
    using Journal = StoreFiles::Journal;
    using Statement = StoreFiles::Statement;

public:
    using Entries = std::map<std::string, Value, std::less<>>;

    Database() = default;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    ~Database();

    // Opens the file for writing and, when `entries` is given, reads every row into it; rows
    // this build can't read stay on disk and are named in `skipped`. Nothing is written to
    // the file before it has proved usable, so a file that gets moved aside keeps its bytes.
    // A file that can only be read fails with SQLITE_READONLY, before anything is read.
    static std::unique_ptr<Database> Open(const std::filesystem::path& file, Entries* entries,
                                          std::vector<std::string>& skipped, Failure& failure);

    // What a journal beside a database file is to it.
    enum class Verdict {
        Belongs,  // written on this very file since its last checkpoint: SQLite replays it
        Foreign,  // written on another file, or on this one at another time: never replayed
        Unknown,  // nothing to compare (no journal, nothing committed, a store without a stamp)
    };

    // Compares the store's stamp (an id drawn when the store is made and a generation that every
    // write moves on) in the file with the one in the journal's committed images of the stamp's
    // page: a journal belongs when it has this store's id and begins at most one generation after
    // the file and the file's generation is one the journal reached. A store restored from an
    // older copy, or another store's journal, fails that; a checkpoint stopped halfway passes.
    static Verdict Judge(const std::vector<unsigned char>& file, const Journal& journal);

    // The journal beside a file and what it is to the file, both read as they are now.
    static Verdict JudgeJournal(const std::filesystem::path& file, Failure& failure);

    // Reads every row of an existing file without writing to it or beside it (no schema, no
    // checkpoint, no journal mode, no -shm), so that it works on read-only media and beside a
    // running owner. With nobody else having the file open, its bytes and its journal's are
    // read (checked unchanged afterwards) and the journal replayed in memory, as SQLite would:
    // SQLite itself would have to create a -shm to read them. A journal that does not belong to
    // the file is left out (`foreignJournal`). With a connection open elsewhere (the game writing
    // it) SQLite reads it read-only (mode=ro, never immutable) through that connection's -shm.
    static bool Read(const std::filesystem::path& file, Entries& entries, std::vector<std::string>& skipped,
                     FileIdentity& identity, bool& foreignJournal, Failure& failure);

    // Reads every row into `entries` (an entry already there takes the row's value); rows
    // this build can't read are named in `skipped`.
    bool ReadRows(Entries& entries, std::vector<std::string>& skipped, Failure& failure) {
        return Load(entries, skipped, failure);
    }
    // Reads one row: `value` is left empty when there is none, or it can't be read (then
    // named in `skipped`). False on a fault of the file.
    bool Lookup(std::string_view key, std::optional<Value>& value, std::vector<std::string>& skipped,
                Failure& failure);

    // Writes the given keys (a key missing from `entries` is deleted) in one transaction,
    // after wiping the table when `clearFirst`. Rolls back on any fault.
    bool Write(bool clearFirst, const std::set<std::string, std::less<>>& keys, const Entries& entries,
               Failure& failure);

    // False once the path no longer names the file we opened (deleted, or replaced): our
    // writes would then go to a file nobody will ever open again.
    bool StillAt(const std::filesystem::path& file) const;

    const FileIdentity& identity() const { return identity_; }

private:
    // What a reader without locks can tell about a file: a write to it, or a journal with
    // frames appearing beside it, changes the stamp.
    struct Stamp {
        FileIdentity identity;
        off_t size = 0;
        std::int64_t modifiedNs = 0;
        bool journalFrames = false;  // a -wal that holds something
        FileIdentity journal;
        off_t journalSize = 0;
        std::int64_t journalModifiedNs = 0;
        bool operator==(const Stamp&) const = default;
    };

    struct StoreStamp {
        std::string id;
        std::int64_t generation = 0;
    };

    // The stamp a database image holds, and the page it lives on; nothing for an image that
    // can't be read or has no stamp.
    static std::optional<StoreStamp> StampIn(std::vector<unsigned char> image, std::uint32_t* page);

    static FileIdentity IdentityOf(const struct stat& info);

    static std::optional<FileIdentity> IdentityOf(const std::filesystem::path& path, int* error = nullptr);

    static std::optional<Stamp> StampOf(const std::filesystem::path& file, Failure& failure);

    static bool ReadBytes(const std::filesystem::path& file, std::vector<unsigned char>& bytes, Failure& failure);

    // A directory (or anything else that is no file) where the store should be, or a file that
    // isn't SQLite's, is corrupt for our purposes; a missing or empty file passes.
    static bool CheckFile(const std::filesystem::path& file, Failure& failure);

    bool OpenFile(const std::filesystem::path& file, Entries* entries, std::vector<std::string>& skipped,
                  Failure& failure);

    // The bytes become a read-only database in memory. Its header is switched from WAL to the
    // rollback journal, which the memory database can read; only the copy changes.
    bool OpenSnapshot(std::vector<unsigned char> bytes, Failure& failure);

    bool OpenReadOnly(const std::filesystem::path& file, Failure& failure);

    void Configure();

    bool ReadAll(Entries& entries, std::vector<std::string>& skipped, Failure& failure);

    // Whether the file is an intact store of ours; `fresh` when it is an empty database.
    bool CheckContents(bool& fresh, Failure& failure);
    // A missing or empty file passes: SQLite starts a new database in it.
    static bool HasDatabaseHeader(const std::filesystem::path& file, Failure& failure);

    bool Load(Entries& entries, std::vector<std::string>& skipped, Failure& failure);

    bool Fail(Failure& failure) const;

    bool Exec(const std::string& sql, Failure& failure);

    // Runs a statement and keeps the first column of its first row.
    bool Query(const char* sql, std::string& first, Failure& failure);

    sqlite3* db_ = nullptr;
    // The bytes a snapshot database reads from; they outlive the connection.
    std::vector<unsigned char> snapshot_;
    std::unique_ptr<Statement> begin_, commit_, rollback_, upsert_, remove_, clear_, bump_, lookup_;
    // Whether the file has its stamp table (stores made by older builds get it at their first write).
    bool hasStamp_ = false;
    FileIdentity identity_;
};

} // namespace Engine
