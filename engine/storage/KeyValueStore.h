// The platform's persistent key-value store: typed entries (32-bit int, 32-bit float, text)
// held in memory and persisted to an SQLite database file. Reads never touch the disk;
// Flush() writes what changed since the last flush in one transaction.
#pragma once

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

    // A store that lives in memory only (Flush succeeds and writes nothing).
    KeyValueStore();
    // Opens or creates the database file, creating its folder when missing. A file that
    // can't be opened or is corrupt is moved aside under a new name, the fault is
    // reported, and the store starts empty.
    explicit KeyValueStore(std::filesystem::path file);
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
    // the fault is reported, every value stays in memory, and the next flush retries.
    bool Flush();

    std::optional<Value> Find(std::string_view key) const;
    static Type TypeOf(const Value& value);
    // Every entry, ordered by key.
    const std::map<std::string, Value, std::less<>>& entries() const { return entries_; }
    std::size_t pendingChanges() const { return dirty_.size() + (clearPending_ ? 1 : 0); }
    // Empty for a memory-only store.
    const std::filesystem::path& file() const { return file_; }
    // Whether a database file is open: false for a memory-only store, and for a store
    // whose file could be neither opened nor made anew (it then keeps everything in memory).
    bool onDisk() const { return db_ != nullptr; }

private:
    class Database;

    void Put(std::string_view key, Value value);
    void MarkDirty(std::string_view key);
    // Opens file_ (moving an unusable one aside); `fallback` ends the fault reports.
    bool OpenFile(bool load, std::string_view fallback);

    std::filesystem::path file_;
    std::unique_ptr<Database> db_;
    std::map<std::string, Value, std::less<>> entries_;
    std::set<std::string, std::less<>> dirty_;
    bool clearPending_ = false;
    // The open file vanished under us: the next flush recreates it and writes everything.
    bool lost_ = false;
};

// The process's store, as the platform offers it: one store for the whole program.
// Until Open() is called it is a memory-only store.
class PlayerPrefs {
public:
    // Opens (or replaces with) the store of the given database file.
    static void Open(const std::filesystem::path& file);
    // Replaces the store with a fresh memory-only one (tests).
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
};

} // namespace Engine
