// The platform's persistent key-value store: typed entries (32-bit int, 32-bit float, text)
// held in memory and persisted to an SQLite database file. An owner's store reads each entry
// from its file when first asked for (a start reads only the keys it needs, however many rows
// the file holds), and all of them when asked for every entry; Flush() writes what changed
// since the last flush in one transaction.
#pragma once

#include "engine/storage/DataFolderLock.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>

namespace Engine {

class KeyValueStore {
public:
    enum class Type { Int, Float, String };
    using Value = std::variant<std::int32_t, float, std::string>;

    // How a store treats its file.
    enum class Access {
        // The data folder's one writer (it holds the folder's lock): creates the folder and
        // the file when missing, moves a corrupt file aside, and writes at every flush. A file
        // it can read but not write (a read-only folder, a full disk) is read, and every
        // flush tries again to open it for writing.
        Owner,
        // A reader beside an owner that may be running: never creates, moves, writes or
        // checkpoints anything; a missing, corrupt or unreadable file leaves the store empty,
        // with status() and fault() saying why, and nothing is reported.
        Reader,
    };
    // What the store's file gave it.
    enum class Status {
        Memory,       // a memory-only store
        Writable,     // the file is open for writing
        ReadOnly,     // the file was read but is not open for writing (see Access)
        Missing,      // a reader found no file
        Corrupt,      // a reader found a corrupt file, and left it as it was
        Unavailable,  // the file could be neither read nor made: the store runs in memory
    };

    // A store that lives in memory only (Flush succeeds and writes nothing).
    KeyValueStore();
    // An owner opens or creates the database file, creating its folder when missing. Only
    // a corrupt file is moved aside (under a new name, reported with every file moved), and
    // the store then starts empty; a file that can't be written is read instead. A -wal
    // written on another copy of the file is moved aside too, never replayed into it.
    explicit KeyValueStore(std::filesystem::path file, Access access = Access::Owner);
    // Flushes what is pending.
    ~KeyValueStore();

    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // Typed reads: the default when the key is absent or holds another type.
    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

    // Typed writes; a write replaces the entry whatever its former type.
    void SetInt(std::string_view key, std::int32_t value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    // Removes every entry, and writes that to disk at once.
    void DeleteAll();

    // Writes the changes since the last successful flush in one transaction. On failure
    // the fault is reported (one that repeats ever more rarely: its 1st, 2nd, 4th... time),
    // every value stays in memory, and the next flush retries: an owner whose file could not
    // be written first tries to open it for writing again. A reader never writes.
    bool Flush();

    std::optional<Value> Find(std::string_view key) const;
    static Type TypeOf(const Value& value);
    // Every entry, ordered by key (the rows not read yet are read first).
    const std::map<std::string, Value, std::less<>>& entries() const;
    std::size_t pendingChanges() const { return dirty_.size() + (clearPending_ ? 1 : 0); }
    // Empty for a memory-only store.
    const std::filesystem::path& file() const { return file_; }
    // Whether a database file is open for writing: false for a memory-only store, a reader,
    // and an owner that could not open its file for writing (it then keeps everything in memory).
    bool onDisk() const { return db_ != nullptr; }
    Access access() const { return access_; }
    Status status() const { return status_; }
    // Why the file is not open for writing (empty when it is, or for a memory-only store).
    const std::string& fault() const { return fault_; }
    // Whether the player's progress is not reaching the disk: the store's file could not be
    // opened for writing, or the last flush failed. False for a memory-only store, for a
    // healthy one, and for a reader that has nothing to save.
    bool savesFailing() const;
    // Why the last flush failed; empty after a good one.
    const std::string& saveFault() const { return saveFault_; }
    // Whether a -wal beside the file was written on another copy of the store (the file was
    // restored from a copy) and so was left out: a reader reads the file as it is; an owner
    // moves such a journal aside before opening, and this stays true only when it couldn't.
    bool foreignJournal() const { return foreignJournal_; }

private:
    class Database;
    struct FileIdentity {
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        bool operator==(const FileIdentity&) const = default;
    };

    void Put(std::string_view key, Value value);
    // The entry of a key, read from the file the first time it is asked for; nullptr when
    // there is none.
    const Value* Resolve(std::string_view key) const;
    // Reads the rows not read yet, so that memory holds the whole store.
    void ReadRest() const;
    // A row could not be read from the open file: what memory holds is all the store will
    // know, and it never writes over the file it could not read.
    void LoseFile(const std::string& fault) const;
    void MarkDirty(std::string_view key);
    // An owner's open: `load` at start (the file fills the store), not on a retry from Flush
    // (memory is the truth then). True when the file is open for writing.
    bool OpenForWriting(bool load);
    void OpenForReading();
    // Moves a corrupt file aside and starts a new, empty one; the store's entries stay.
    bool ReplaceCorrupt(const std::string& why, bool load);
    // An owner moves a -wal that belongs to another copy of the file aside (with its -shm),
    // before SQLite could replay it; false when one is there and could not be moved.
    bool SetForeignJournalAside();
    // The file is not open for writing: the store keeps to memory with `fault` as the reason,
    // trying the file again at each flush when `retry`; `report` is logged when ShouldReport
    // lets it. Always false.
    bool RunInMemory(const std::string& kind, const std::string& fault, bool retry, const std::string& report);
    // Whether this fault is worth a report: the first time of its kind since the last good
    // flush, and then ever more rarely.
    bool ShouldReport(const std::string& kind);
    bool FailFlush(const std::string& kind, const std::string& reason, const std::string& message);

    std::filesystem::path file_;
    Access access_ = Access::Owner;
    Status status_ = Status::Memory;
    std::string fault_;
    std::unique_ptr<Database> db_;
    // The file the entries on disk belong to: a flush into another one writes everything.
    std::optional<FileIdentity> identity_;
    // What is known of the store: while `partial_`, the open file's rows that are not here
    // (and not in `absent_`) are still to be read.
    mutable std::map<std::string, Value, std::less<>> entries_;
    mutable bool partial_ = false;
    // Keys looked up and not found, or deleted since: not to be read from the file again.
    mutable std::set<std::string, std::less<>> absent_;
    std::set<std::string, std::less<>> dirty_;
    bool clearPending_ = false;
    // An owner without an open file may make or open one at the next flush: nothing on disk
    // would be lost (there was no file, a corrupt one, or one already read). Never after a
    // file that exists could not be read: the store would write over what it never saw.
    bool retryOpen_ = false;
    // The open file vanished under us: the next flush writes everything into the new one.
    bool rewriteAll_ = false;
    bool flushFailing_ = false;
    std::string saveFault_;
    bool foreignJournal_ = false;
    std::map<std::string, unsigned, std::less<>> faults_;
};

// The process's store, as the platform offers it: one store for the whole program.
// Until Open() is called it is a memory-only store.
class PlayerPrefs {
public:
    // Opens (or replaces with) the store of the given database file; `lock`, the data
    // folder's lock taken by the caller, is held as long as this store is. The previous
    // store is flushed and closed, and its lock released, before the new one opens.
    static void Open(const std::filesystem::path& file, KeyValueStore::Access access = KeyValueStore::Access::Owner,
                     DataFolderLock lock = {});
    // Replaces the store with a fresh memory-only one (tests), releasing any lock.
    static void UseMemory();
    static KeyValueStore& Store();

    static std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) { return Store().GetInt(key, defaultValue); }
    static float GetFloat(std::string_view key, float defaultValue = 0.0f) { return Store().GetFloat(key, defaultValue); }
    static std::string GetString(std::string_view key, std::string_view defaultValue = {}) { return Store().GetString(key, defaultValue); }
    static void SetInt(std::string_view key, std::int32_t value) { Store().SetInt(key, value); }
    static void SetFloat(std::string_view key, float value) { Store().SetFloat(key, value); }
    static void SetString(std::string_view key, std::string_view value) { Store().SetString(key, value); }
    static bool HasKey(std::string_view key) { return Store().HasKey(key); }
    static void DeleteKey(std::string_view key) { Store().DeleteKey(key); }
    static void DeleteAll() { Store().DeleteAll(); }
    static bool Save() { return Store().Flush(); }
    // Whether the player's progress is not being saved (KeyValueStore::savesFailing).
    static bool SavesFailing() { return Store().savesFailing(); }
};

} // namespace Engine
