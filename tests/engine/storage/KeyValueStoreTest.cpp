// Tests of the key-value store: typed entries, what a flush writes, and how the store
// survives unusable files and failed writes.
#include "engine/storage/KeyValueStore.h"

#include "SqliteProbe.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <random>
#include <vector>

namespace {

using Engine::KeyValueStore;
using Engine::LogLevel;
using Value = KeyValueStore::Value;
namespace fs = std::filesystem;

// Floats compare by bits so that -0.0 and NaN payloads count.
bool SameBits(const Value& a, const Value& b) {
    // Values of different types never match, even with equal numbers: int 2 is not float 2.0f.
    // This also lets the next step call std::get<float>(b) without it throwing.
    if (a.index() != b.index()) return false;
    if (const float* fa = std::get_if<float>(&a))
        return std::bit_cast<std::uint32_t>(*fa) == std::bit_cast<std::uint32_t>(std::get<float>(b));
    // Just int and string values get this far, and for those plain equality is exact.
    return a == b;
}

std::string Describe(const std::optional<Value>& value) {
    if (!value) return "absent";
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            // The branches must be chosen at compile time: std::to_string has no overload for a
            // string, so a plain if would not build.
            if constexpr (std::is_same_v<T, std::string>) return "string '" + v + "'";
            else if constexpr (std::is_same_v<T, float>) return "float " + std::to_string(v);
            else return "int " + std::to_string(v);
        },
        *value);
}

// A file that can't be opened gives an empty string instead of an error, so a comparison with
// non-empty bytes fails on its own. Binary mode keeps every byte as stored.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
    // The stream is a temporary, closed at the end of this statement, so the bytes are in the file
    // before the caller goes on to open it.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// The standard fixes mt19937's sequence for a seed, so each run gets the same bytes. Different
// seeds give a database and its side files different contents, and a mix-up between them would
// show.
std::string Garbage(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (auto& byte : bytes) byte = static_cast<char>(random());
    return bytes;
}

int CountLines(const Testing::ConsoleCapture& console, const std::string& fragment) {
    int count = 0;
    // Counts lines, not occurrences: each comparison adds 0 or 1, so a line holding the fragment
    // twice still counts once.
    for (const auto& line : console.lines()) count += line.second.find(fragment) != std::string::npos;
    return count;
}

// What every read of key "k" must say, given the entry it should hold.
void ExpectEntry(const KeyValueStore& store, const std::optional<Value>& expected) {
    const auto found = store.Find("k");
    // ASSERT leaves this helper alone, not the calling test. It has to come before the dereference
    // of `found` further down.
    ASSERT_EQ(found.has_value(), expected.has_value()) << Describe(found);
    EXPECT_EQ(store.HasKey("k"), expected.has_value());
    // At most one of these three pointers is set. The getters for the other types must then give
    // their fallback: with "five" stored, GetInt gives 77 and GetFloat gives 7.5.
    const auto* asInt = expected ? std::get_if<std::int32_t>(&*expected) : nullptr;
    const auto* asFloat = expected ? std::get_if<float>(&*expected) : nullptr;
    const auto* asString = expected ? std::get_if<std::string>(&*expected) : nullptr;
    // The fallbacks 77, 7.5 and "fallback" are stored by no case in the table, so a fallback can't
    // pass for a stored value.
    EXPECT_EQ(store.GetInt("k", 77), asInt ? *asInt : 77);
    EXPECT_TRUE(SameBits(store.GetFloat("k", 7.5f), asFloat ? *asFloat : 7.5f));
    EXPECT_EQ(store.GetString("k", "fallback"), asString ? *asString : "fallback");
    if (expected) {
        // SameBits instead of EXPECT_EQ, because -0.0f == 0.0f would let a lost sign through.
        EXPECT_TRUE(SameBits(*found, *expected)) << Describe(found) << " vs " << Describe(expected);
        EXPECT_EQ(KeyValueStore::TypeOf(*found), KeyValueStore::TypeOf(*expected));
    }
}

// One row of the table: `act` runs on a store that has no "k" yet, and `expected` is what "k" must
// then hold, with nullopt for no entry.
struct TypedCase {
    const char* name;
    std::function<void(KeyValueStore&)> act;
    std::optional<Value> expected;
};

const std::vector<TypedCase>& TypedCases() {
    // Built on the first call and shared by the memory and disk tests. The actions keep no state
    // of their own, so they can be run again on another store.
    static const std::vector<TypedCase> cases = {
        {"absent", [](KeyValueStore&) {}, std::nullopt},
        {"int", [](KeyValueStore& s) { s.SetInt("k", -42); }, Value{std::int32_t{-42}}},
        {"int min", [](KeyValueStore& s) { s.SetInt("k", INT32_MIN); }, Value{std::int32_t{INT32_MIN}}},
        {"int max", [](KeyValueStore& s) { s.SetInt("k", INT32_MAX); }, Value{std::int32_t{INT32_MAX}}},
        {"float", [](KeyValueStore& s) { s.SetFloat("k", 3.1415927f); }, Value{3.1415927f}},
        {"negative zero", [](KeyValueStore& s) { s.SetFloat("k", -0.0f); }, Value{-0.0f}},
        {"infinity", [](KeyValueStore& s) { s.SetFloat("k", -INFINITY); }, Value{-INFINITY}},
        {"smallest float", [](KeyValueStore& s) { s.SetFloat("k", std::numeric_limits<float>::denorm_min()); },
         Value{std::numeric_limits<float>::denorm_min()}},
        {"string", [](KeyValueStore& s) { s.SetString("k", "h\xc3\xa9llo <a href=\"x\">&'"); },
         Value{std::string("h\xc3\xa9llo <a href=\"x\">&'")}},
        {"empty string", [](KeyValueStore& s) { s.SetString("k", ""); }, Value{std::string()}},
        {"string with NUL", [](KeyValueStore& s) { s.SetString("k", std::string_view("a\0b", 3)); },
         Value{std::string("a\0b", 3)}},
        {"int replaced by string", [](KeyValueStore& s) { s.SetInt("k", 5); s.SetString("k", "five"); },
         Value{std::string("five")}},
        {"string replaced by float", [](KeyValueStore& s) { s.SetString("k", "x"); s.SetFloat("k", 1.5f); },
         Value{1.5f}},
        {"float replaced by int", [](KeyValueStore& s) { s.SetFloat("k", 2.0f); s.SetInt("k", 2); },
         Value{std::int32_t{2}}},
        {"deleted", [](KeyValueStore& s) { s.SetInt("k", 1); s.DeleteKey("k"); }, std::nullopt},
        {"deleted then set", [](KeyValueStore& s) { s.SetInt("k", 1); s.DeleteKey("k"); s.SetString("k", "back"); },
         Value{std::string("back")}},
        {"deleting another key", [](KeyValueStore& s) { s.SetInt("k", 9); s.DeleteKey("other"); s.DeleteKey("k2"); },
         Value{std::int32_t{9}}},
    };
    return cases;
}

class StorageOnDisk : public ::testing::Test {
protected:
    Testing::TempDir dir;
    // Must stay declared after `dir`: members are initialised in order of declaration, and this
    // path is built from it.
    fs::path file = dir / "prefs.db";
};

TEST(StorageInMemory, TypedEntries) {
    for (const auto& c : TypedCases()) {
        SCOPED_TRACE(c.name);
        KeyValueStore store;
        c.act(store);
        ExpectEntry(store, c.expected);
        // A store without a file has nowhere to write, yet its flush succeeds and clears the
        // pending count. A store whose file could not be opened behaves differently, see
        // UnopenableLocationRunsInMemory.
        EXPECT_TRUE(store.Flush());
        EXPECT_EQ(store.pendingChanges(), 0u);
    }
}

// The same table through the disk: written by the destructor's flush, read by a new store.
TEST_F(StorageOnDisk, TypedEntriesSurviveReopen) {
    int index = 0;
    for (const auto& c : TypedCases()) {
        SCOPED_TRACE(c.name);
        // Each case gets its own file, so a "k" left by an earlier case can't make a later one
        // pass.
        const fs::path path = dir / ("case" + std::to_string(index++) + ".db");
        {
            KeyValueStore store(path);
            // A neighbour row, so that the file isn't empty even when the case leaves no "k". The
            // "deleting another key" case also removes it, and "k" must stay.
            store.SetInt("k2", 1);
            c.act(store);
        }
        // Opened after the block above has ended, since the entries reach the disk when that store
        // is destroyed.
        KeyValueStore reopened(path);
        ExpectEntry(reopened, c.expected);
        // Loading and reading entries must not count as changing them.
        EXPECT_EQ(reopened.pendingChanges(), 0u);
    }
}

// Changes to a store holding i = 1, s = "x" and f = 0, and how many of them are pending after.
struct PendingCase {
    const char* name;
    std::function<void(KeyValueStore&)> act;
    std::size_t pending;
};
// `own` is the one case that differs between the callers. In the shared ones, a write counts if
// the type or the bits differ, so 1 to 1.0f is a change, and a key set and then deleted still
// leaves its deletion pending.
std::vector<PendingCase> PendingCases(PendingCase own) {
    return {
        {"same int", [](KeyValueStore& s) { s.SetInt("i", 1); }, 0},
        {"same string", [](KeyValueStore& s) { s.SetString("s", "x"); }, 0},
        {"zero becomes negative zero", [](KeyValueStore& s) { s.SetFloat("f", -0.0f); }, 1},
        {"same number, other type", [](KeyValueStore& s) { s.SetFloat("i", 1.0f); }, 1},
        {"absent key deleted", [](KeyValueStore& s) { s.DeleteKey("none"); }, 0},
        {"set and deleted", [](KeyValueStore& s) { s.SetInt("new", 2); s.DeleteKey("new"); }, 1},
        std::move(own),
    };
}

TEST(StorageInMemory, OnlyRealChangesArePending) {
    // The count is of keys, not of calls: writing "i" as 2 and then as 3 leaves one pending
    // change.
    const auto cases =
        PendingCases({"one key written twice", [](KeyValueStore& s) { s.SetInt("i", 2); s.SetInt("i", 3); }, 1});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KeyValueStore store;
        store.SetInt("i", 1);
        store.SetString("s", "x");
        store.SetFloat("f", 0.0f);
        // Brings the count to 0, so that what is counted below comes from the case alone.
        ASSERT_TRUE(store.Flush());
        c.act(store);
        EXPECT_EQ(store.pendingChanges(), c.pending);
    }
}

// A reopened store reads its rows as they are asked for: what it gives, what it counts as a
// change and what it writes are those of a store that had read them all.
TEST_F(StorageOnDisk, RowsReadWhenAskedForActAsIfAllWereRead) {
    {
        KeyValueStore store(file);
        // 300 numbered keys and the three below make 303 rows, the number the later checks start
        // from.
        for (int i = 0; i < 300; ++i) store.SetInt("key" + std::to_string(i), i);
        store.SetInt("i", 1);
        store.SetString("s", "x");
        store.SetFloat("f", 0.0f);
    }
    const auto cases =
        PendingCases({"stored key deleted", [](KeyValueStore& s) { s.DeleteKey("key3"); s.DeleteKey("key3"); }, 1});
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path copy = dir / ("case" + std::to_string(index++) + ".db");
        // Just the main file is copied. It holds all the rows because the store that wrote them
        // has been closed by now.
        fs::copy_file(file, copy);
        KeyValueStore store(copy);
        c.act(store);
        // Checked without calling entries() first, so the store has to find out by itself whether
        // the stored row differs from the new value.
        EXPECT_EQ(store.pendingChanges(), c.pending);
    }

    {
        const fs::path copy = dir / "mixed.db";
        fs::copy_file(file, copy);
        {
            KeyValueStore store(copy);
            // One key of each kind is touched before entries() is called: read, found missing and
            // then added, deleted, and overwritten. The full read that follows must respect all of
            // these.
            EXPECT_EQ(store.GetInt("key5"), 5);
            EXPECT_FALSE(store.HasKey("none"));
            store.SetInt("none", 1);
            EXPECT_TRUE(store.HasKey("none"));
            store.DeleteKey("key6");
            EXPECT_FALSE(store.HasKey("key6"));
            store.SetInt("key7", 70);
            const auto& all = store.entries();
            // 303 rows, plus "none", minus "key6", is 303 again, so the two lines below are needed
            // to tell the keys apart.
            EXPECT_EQ(all.size(), 303u);
            EXPECT_EQ(all.count("key6"), 0u);
            EXPECT_EQ(all.at("key7"), Value{std::int32_t{70}}) << "memory stands over the file";
            // Not touched before, so this value can only have come from the file.
            EXPECT_EQ(all.at("key8"), Value{std::int32_t{8}});
        }
        KeyValueStore reopened(copy);
        EXPECT_EQ(reopened.entries().size(), 303u);
        EXPECT_FALSE(reopened.HasKey("key6"));
        EXPECT_EQ(reopened.GetInt("key7"), 70);
    }

    // Its file deleted under it, the store writes the new one whole, with the rows it never read.
    {
        KeyValueStore store(file);
        // Reads a single row, which leaves the others to be fetched from the file after its name
        // is gone. On POSIX systems a deleted file stays readable through a handle that is still
        // open.
        EXPECT_EQ(store.GetInt("key1"), 1);
        // fs::remove returns false for a file that doesn't exist, so missing side files do no harm
        // here.
        for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(fs::path(file) += suffix);
        store.SetInt("new", 2);
        Testing::ConsoleCapture console;
        EXPECT_TRUE(store.Flush());
    }
    KeyValueStore reopened(file);
    // The 303 old rows and "new". A flush that wrote just the pending change would leave one.
    EXPECT_EQ(reopened.entries().size(), 304u);
    EXPECT_EQ(reopened.GetInt("key299"), 299);
    EXPECT_EQ(reopened.GetInt("new"), 2);
}

// Pages damaged under the running game, after its opening check: the row that can't be read
// lets the file go, and the store never writes over it.
TEST_F(StorageOnDisk, ARowThatCannotBeReadLaterLeavesTheFileAsItIs) {
    {
        KeyValueStore store(file);
        // 12000 values of 300 bytes are 3.6 million bytes, above the 3 << 20 = 3145728 asserted
        // below. The file has to be large so that the damage hits rows not read yet.
        for (int i = 0; i < 12000; ++i) store.SetString("key" + std::to_string(i), std::string(300, 'v'));
    }
    // Must be opened before the damage is done, or the opening check would find it and move the
    // file aside.
    KeyValueStore store(file);
    std::string bytes = ReadBytes(file);
    ASSERT_GT(bytes.size(), 3u << 20);
    // Overwrites 64 * 4096 = 262144 bytes from the middle on. As many bytes go in as come out, so
    // the file keeps its length and its start stays intact.
    bytes.replace(bytes.size() / 2, 64 * 4096, 64 * 4096, 'Z');
    WriteBytes(file, bytes);

    Testing::ConsoleCapture console;
    // Stops at the first row that can't be read. Which key that is depends on where the damage
    // fell, so the test names none; if every read worked, the assertion below fails.
    for (int i = 0; i < 12000 && store.status() == KeyValueStore::Status::Writable; ++i)
        store.GetString("key" + std::to_string(i));
    ASSERT_EQ(store.status(), KeyValueStore::Status::Unavailable);
    EXPECT_TRUE(console.Contains("could not read " + Engine::Console::Quoted(file))) << store.fault();
    store.SetInt("after", 1);
    EXPECT_FALSE(store.Flush());
    EXPECT_TRUE(store.savesFailing());
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print megabytes of file contents on a
    // failure.
    EXPECT_TRUE(ReadBytes(file) == bytes) << "the file was written over";
}

TEST_F(StorageOnDisk, FlushWritesOnlyWhatChanged) {
    KeyValueStore store(file);
    for (int i = 0; i < 1000; ++i) store.SetInt("key" + std::to_string(i), i);
    // The triggers below are attached to the `entries` table, so the store must have created it
    // first. These 1000 inserts also stay out of the log.
    ASSERT_TRUE(store.Flush());

    // Every row the store writes from now on leaves its key in `written`.
    Testing::SqliteProbe probe(file);
    // Triggers are part of the database, not of a connection, so they fire for the store's writes
    // as well. The table has no unique key, so a row written twice would be listed twice.
    probe.Exec("CREATE TABLE written(key TEXT);"
               "CREATE TRIGGER on_insert AFTER INSERT ON entries BEGIN INSERT INTO written VALUES(new.key); END;"
               "CREATE TRIGGER on_update AFTER UPDATE ON entries BEGIN INSERT INTO written VALUES(new.key); END;"
               "CREATE TRIGGER on_delete AFTER DELETE ON entries BEGIN INSERT INTO written VALUES(old.key); END;");

    store.SetInt("key7", -7);
    store.SetInt("key7", 70);
    store.SetString("key8", "eight");
    store.DeleteKey("key9");
    store.SetFloat("fresh", 0.5f);
    store.SetInt("key10", 10); // unchanged
    ASSERT_TRUE(store.Flush());
    // The inner query sorts the keys, which makes the joined text independent of the order in
    // which the store writes. "key7" was set twice but must appear once, and "key10" not at all.
    EXPECT_EQ(probe.Text("SELECT group_concat(key, ',') FROM (SELECT key FROM written ORDER BY key)"),
              "fresh,key7,key8,key9");
    EXPECT_EQ(probe.Number("SELECT value FROM entries WHERE key = 'key7'"), 70);
    // 1000 rows, minus "key9", plus "fresh".
    EXPECT_EQ(probe.Number("SELECT count(*) FROM entries"), 1000);

    ASSERT_TRUE(store.Flush());
    EXPECT_EQ(probe.Number("SELECT count(*) FROM written"), 4) << "an empty flush wrote rows";
}

TEST_F(StorageOnDisk, DeleteAllIsOnDiskAtOnce) {
    {
        KeyValueStore store(file);
        store.SetInt("a", 1);
        store.SetString("b", "2");
        ASSERT_TRUE(store.Flush());
        store.SetFloat("c", 3.0f); // pending, and wiped along
        store.DeleteAll();
        EXPECT_TRUE(store.entries().empty());
        EXPECT_EQ(store.pendingChanges(), 0u);
        // Looks through a second connection while the store is still open, so neither a later
        // flush nor the destructor can be what emptied the table.
        Testing::SqliteProbe probe(file);
        EXPECT_EQ(probe.Number("SELECT count(*) FROM entries"), 0);
        // The store must stay usable after the wipe; this entry is written when the block ends.
        store.SetInt("after", 4);
    }
    KeyValueStore reopened(file);
    ASSERT_EQ(reopened.entries().size(), 1u);
    EXPECT_EQ(reopened.GetInt("after"), 4);
}

// Another connection holds the write lock, so the store's flush fails with "busy".
TEST_F(StorageOnDisk, FailedFlushKeepsEverythingAndRetries) {
    struct Case {
        const char* name;
        std::function<void(KeyValueStore&)> act;
        // The same map type as entries() returns, so the two can be compared directly.
        std::map<std::string, Value, std::less<>> expected;
    };
    const Case cases[] = {
        {"writes",
         [](KeyValueStore& s) { s.SetInt("a", 1); s.SetString("b", "x"); s.SetFloat("keep", 0.25f); },
         {{"a", std::int32_t{1}}, {"b", std::string("x")}, {"keep", 0.25f}, {"other", std::int32_t{6}}}},
        {"delete key", [](KeyValueStore& s) { s.DeleteKey("keep"); }, {{"other", std::int32_t{6}}}},
        {"delete all", [](KeyValueStore& s) { s.DeleteAll(); }, {}},
        {"delete all, then a write", [](KeyValueStore& s) { s.DeleteAll(); s.SetInt("new", 3); },
         {{"new", std::int32_t{3}}}},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = dir / ("case" + std::to_string(index++) + ".db");
        KeyValueStore store(path);
        store.SetInt("keep", 5);
        store.SetInt("other", 6);
        ASSERT_TRUE(store.Flush());

        Testing::SqliteProbe locker(path);
        // The extra row is never committed. After the rollback "intruder" must be gone, and the
        // comparison with the reopened store at the end would show it.
        locker.Exec("BEGIN EXCLUSIVE; INSERT INTO entries VALUES('intruder', 1, 1);");
        Testing::ConsoleCapture console;
        c.act(store);
        const std::size_t pending = store.pendingChanges();
        // Holds for the delete-all cases too: a wipe that could not reach the disk has to stay
        // pending.
        EXPECT_GT(pending, 0u);
        // DeleteAll tries to write at once and may have reported its own failure already. Clearing
        // here leaves just the reports of the explicit flush to be counted.
        console.Clear();
        EXPECT_FALSE(store.Flush());
        EXPECT_EQ(CountLines(console, "could not save"), 1) << "one report per failed flush";
        EXPECT_TRUE(console.Contains(path.string()));
        EXPECT_EQ(store.pendingChanges(), pending);
        // Memory already shows the new state although the disk still has the old one.
        EXPECT_EQ(store.entries(), c.expected);

        locker.Exec("ROLLBACK");
        EXPECT_TRUE(store.Flush());
        EXPECT_EQ(store.pendingChanges(), 0u);
        // A second store reads the file while the first is open, which proves the retry reached
        // the disk and not just memory.
        EXPECT_EQ(KeyValueStore(path).entries(), c.expected);
    }
}

TEST_F(StorageOnDisk, UnopenableLocationRunsInMemory) {
    // A plain file stands where a folder is needed, so the path below it can be neither created
    // nor opened.
    WriteBytes(dir / "plain-file", "not a folder");
    const fs::path path = dir / "plain-file" / "sub" / "prefs.db";
    Testing::ConsoleCapture console;
    KeyValueStore store(path);
    EXPECT_TRUE(console.Contains(path.string()));
    EXPECT_TRUE(console.Contains("memory only"));

    store.SetInt("a", 1);
    console.Clear();
    // This store was given a file, so not being able to save is a failure, reported on each flush,
    // and the change stays pending.
    EXPECT_FALSE(store.Flush());
    EXPECT_EQ(CountLines(console, "could not save"), 1);
    EXPECT_EQ(store.GetInt("a"), 1);
    EXPECT_EQ(store.pendingChanges(), 1u);
}

TEST_F(StorageOnDisk, CreatesMissingFolders) {
    const fs::path path = dir / "a" / "b" / "prefs.db";
    {
        KeyValueStore store(path);
        store.SetString("x", "y");
    }
    EXPECT_EQ(KeyValueStore(path).GetString("x"), "y");
}

// An unusable file is moved aside untouched, and the store starts empty on a new file.
TEST_F(StorageOnDisk, UnusableFileIsMovedAside) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* movedSuffix;
    };
    const auto validStore = [](const fs::path& path) {
        KeyValueStore store(path);
        // 2000 rows make the file larger than the five 4096-byte blocks that the damage case
        // needs.
        for (int i = 0; i < 2000; ++i) store.SetInt("key" + std::to_string(i), i);
    };
    const Case cases[] = {
        {"garbage", [](const fs::path& p) { WriteBytes(p, Garbage(5000, 1)); }, ".corrupt-1"},
        {"garbage with journal files",
         [](const fs::path& p) {
             WriteBytes(p, Garbage(4096, 2));
             WriteBytes(fs::path(p) += "-wal", Garbage(900, 3));
             WriteBytes(fs::path(p) += "-shm", Garbage(700, 4));
         },
         ".corrupt-1"},
        {"first free name",
         [](const fs::path& p) {
             WriteBytes(p, Garbage(100, 5));
             // Number 1 is taken by a file and number 2 just by a -wal. A number is free only if
             // none of its names is in use, which leaves 3.
             WriteBytes(fs::path(p) += ".corrupt-1", "older");
             WriteBytes(fs::path(p) += ".corrupt-2-wal", "older");
         },
         ".corrupt-3"},
        {"damaged pages",
         [&](const fs::path& p) {
             validStore(p);
             std::string bytes = ReadBytes(p);
             ASSERT_GT(bytes.size(), 5u * 4096);
             // Bytes 12288 to 20479 are overwritten. The start of the file stays valid, so it
             // still looks like a database and the damage has to be found by checking further in.
             bytes.replace(3 * 4096, 2 * 4096, 2 * 4096, 'Z');
             WriteBytes(p, bytes);
         },
         ".corrupt-1"},
        {"newer schema",
         [&](const fs::path& p) {
             validStore(p);
             // The rows are good; the version number alone makes the store refuse the file.
             Testing::SqliteProbe(p).Exec("PRAGMA user_version = 99");
         },
         ".corrupt-1"},
        {"foreign table",
         [](const fs::path& p) {
             Testing::SqliteProbe(p).Exec("CREATE TABLE entries(x); PRAGMA user_version = 1;");
         },
         ".corrupt-1"},
        {"folder in its place",
         [](const fs::path& p) {
             // A folder has to be moved whole, with the file inside it.
             fs::create_directory(p);
             WriteBytes(p / "inside", "kept");
         },
         ".corrupt-1"},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = dir / ("case" + std::to_string(index++));
        fs::create_directory(folder);
        const fs::path path = folder / "prefs.db";
        c.make(path);
        // Taken before the store is opened: the path and bytes of every file, including the older
        // .corrupt- ones that must not be overwritten.
        std::map<fs::path, std::string> before;
        for (const auto& item : fs::recursive_directory_iterator(folder))
            if (item.is_regular_file()) before[item.path()] = ReadBytes(item.path());

        const fs::path moved = fs::path(path) += c.movedSuffix;
        {
            Testing::ConsoleCapture console;
            KeyValueStore store(path);
            EXPECT_TRUE(store.entries().empty());
            EXPECT_TRUE(console.Contains(path.string()) && console.Contains(moved.string()))
                << (console.lines().empty() ? "nothing reported" : console.lines().front().second);
            ASSERT_FALSE(console.lines().empty());
            EXPECT_EQ(console.lines().front().first, LogLevel::Error);
            store.SetInt("fresh", 1);
            EXPECT_TRUE(store.Flush());
        }
        // Every original byte is still there, under the moved-aside name.
        for (const auto& [original, bytes] : before) {
            std::string name = original.string();
            const std::string prefix = path.string();
            // Works out where each file should be now: "prefs.db-wal" becomes
            // "prefs.db.corrupt-1-wal" and "prefs.db/inside" becomes "prefs.db.corrupt-1/inside".
            // Files that already had a .corrupt- name are looked up where they were.
            if (name.rfind(prefix, 0) == 0 && name.find(".corrupt-") == std::string::npos)
                name = moved.string() + name.substr(prefix.size());
            EXPECT_TRUE(ReadBytes(name) == bytes) << name << " lost its bytes";
        }
        KeyValueStore reopened(path);
        EXPECT_EQ(reopened.entries().size(), 1u);
        EXPECT_EQ(reopened.GetInt("fresh"), 1);
    }
}

TEST_F(StorageOnDisk, RowsOfUnknownTypeAreSkippedAndKept) {
    {
        KeyValueStore store(file);
        store.SetInt("good", 1);
    }
    // Four ways for a row not to fit: an unknown type number, text under the int type,
    // 1099511627776 = 2^40, which is too large for 32 bits, and a blob where text belongs.
    Testing::SqliteProbe(file).Exec("INSERT INTO entries VALUES('future', 9, x'0102'), ('text int', 1, 'seven'),"
                                    " ('huge int', 1, 1099511627776), ('blob text', 3, x'41')");
    Testing::ConsoleCapture console;
    KeyValueStore store(file);
    EXPECT_EQ(store.entries().size(), 1u);
    EXPECT_EQ(store.GetInt("good"), 1);
    for (const char* key : {"future", "text int", "huge int", "blob text"}) EXPECT_TRUE(console.Contains(key)) << key;
    // A few odd rows don't make the file unusable, so it must not be moved aside.
    EXPECT_FALSE(fs::exists(fs::path(file) += ".corrupt-1"));

    store.SetInt("good", 2);
    ASSERT_TRUE(store.Flush());
    // "good" and the four skipped rows. The flush has to update its own row and leave the others
    // alone.
    EXPECT_EQ(Testing::SqliteProbe(file).Number("SELECT count(*) FROM entries"), 5) << "unread rows were dropped";
}

// Someone deletes the file under a running game: the next flush writes the whole store anew.
TEST_F(StorageOnDisk, DeletedFileIsRewrittenWhole) {
    // The first case deletes the main file and leaves any -wal and -shm behind; the second removes
    // all three. nullptr fills the unused places.
    const char* const suffixesCases[][3] = {{"", nullptr, nullptr}, {"", "-wal", "-shm"}};
    int index = 0;
    for (const auto& suffixes : suffixesCases) {
        SCOPED_TRACE(index);
        const fs::path path = dir / ("case" + std::to_string(index++) + ".db");
        {
            KeyValueStore store(path);
            store.SetInt("old", 1);
            store.SetString("text", "kept");
            ASSERT_TRUE(store.Flush());
            for (const char* suffix : suffixes)
                if (suffix) fs::remove(fs::path(path) += suffix);
            store.SetInt("new", 2);
            Testing::ConsoleCapture console;
            EXPECT_TRUE(store.Flush());
            EXPECT_TRUE(console.Contains(path.string()));
        }
        KeyValueStore reopened(path);
        // "old" and "text" were saved before and are no longer pending, so they are here only if
        // the flush wrote everything, not just "new".
        EXPECT_EQ(reopened.entries().size(), 3u);
        EXPECT_EQ(reopened.GetInt("old"), 1);
        EXPECT_EQ(reopened.GetString("text"), "kept");
        EXPECT_EQ(reopened.GetInt("new"), 2);
    }
}

class StoragePlayerPrefs : public StorageOnDisk {
protected:
    // PlayerPrefs is shared by the whole process. Switching to memory here lets go of the file
    // before the base fixture's `dir` is destroyed, and leaves no store behind for the next test.
    ~StoragePlayerPrefs() override { Engine::PlayerPrefs::UseMemory(); }
};

TEST_F(StoragePlayerPrefs, OpenReplacesAndFlushesThePreviousStore) {
    using Engine::PlayerPrefs;
    PlayerPrefs::UseMemory();
    EXPECT_TRUE(PlayerPrefs::Store().file().empty());
    PlayerPrefs::SetInt("memory", 1);
    EXPECT_TRUE(PlayerPrefs::Save());

    PlayerPrefs::Open(file);
    EXPECT_EQ(PlayerPrefs::Store().file(), file);
    // Opening a file starts from what that file holds; entries of the memory store are not carried
    // over.
    EXPECT_FALSE(PlayerPrefs::HasKey("memory"));
    PlayerPrefs::SetString("name", "Mimble"); // not saved: reopening must flush it first
    // The same file is opened again, so the old store has to be flushed before the new one reads
    // it, or "name" would be missing.
    PlayerPrefs::Open(file);
    EXPECT_EQ(PlayerPrefs::GetString("name"), "Mimble");
    EXPECT_EQ(PlayerPrefs::Store().pendingChanges(), 0u);

    PlayerPrefs::UseMemory();
    EXPECT_FALSE(PlayerPrefs::HasKey("name"));
    EXPECT_EQ(KeyValueStore(file).GetString("name"), "Mimble");
}

// The player is told what was moved: every file that was, and no file that wasn't there.
TEST_F(StorageOnDisk, MovingAsideNamesExactlyTheFilesMoved) {
    struct Case {
        const char* name;
        std::vector<std::string> present;  // of "", "-wal", "-shm", "-journal"
    };
    const Case cases[] = {
        {"the file alone", {""}},
        {"with its -wal", {"", "-wal"}},
        {"with its -shm", {"", "-shm"}},
        {"a leftover -shm without its file", {"-shm"}},
        {"leftover -wal and -shm", {"-wal", "-shm"}},
        {"with a -journal", {"", "-wal", "-journal"}},
    };
    const auto quoted = [](const fs::path& path, const std::string& suffix) {
        // The quotes are part of the match: without the closing one, "case0.db" would also be
        // found inside "case0.db-wal".
        return "'" + (fs::path(path) += suffix).string() + "'";
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = dir / ("case" + std::to_string(index++) + ".db");
        for (const auto& suffix : c.present) WriteBytes(fs::path(path) += suffix, Garbage(3000, 7));
        Testing::ConsoleCapture console;
        KeyValueStore store(path);
        const fs::path moved = fs::path(path) += ".corrupt-1";
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
            const bool present = std::find(c.present.begin(), c.present.end(), suffix) != c.present.end();
            // Compared with `present`, so it checks both ways: a moved file must be named together
            // with its new name, and an absent one must not.
            EXPECT_EQ(console.Contains(quoted(path, suffix) + " to " + quoted(moved, suffix)), present) << suffix;
            EXPECT_EQ(fs::exists(fs::path(moved) += suffix), present) << suffix;
            if (!present) {
                EXPECT_FALSE(console.Contains(quoted(moved, suffix))) << "named a file that was not there";
            }
        }
    }
}

// A reader (the tool beside a running game) never writes, whatever it is asked.
TEST_F(StorageOnDisk, AReaderNeverWrites) {
    {
        KeyValueStore store(file);
        store.SetInt("acorns", 106);
    }
    // Taken after the writing store has closed, so these are the file's final bytes.
    const std::string bytes = ReadBytes(file);
    {
        KeyValueStore reader(file, KeyValueStore::Access::Reader);
        EXPECT_EQ(reader.status(), KeyValueStore::Status::ReadOnly);
        EXPECT_EQ(reader.GetInt("acorns"), 106);
        // Being read-only is not a failure in itself; the flag rises once a flush has been
        // refused.
        EXPECT_FALSE(reader.savesFailing());
        reader.SetInt("acorns", 0);
        Testing::ConsoleCapture console;
        EXPECT_FALSE(reader.Flush());
        EXPECT_TRUE(console.Contains("reading only"));
        EXPECT_TRUE(reader.savesFailing());
        // On a writable store this would reach the disk at once, so it is tried as well, along
        // with the reader's destructor at the end of the block.
        reader.DeleteAll();
    }
    EXPECT_TRUE(ReadBytes(file) == bytes);
    for (const char* suffix : {"-wal", "-shm"}) EXPECT_FALSE(fs::exists(fs::path(file) += suffix)) << suffix;
    // Kept for last, because a store opened for writing may touch the file and create side files,
    // which would spoil the checks above.
    EXPECT_EQ(KeyValueStore(file).GetInt("acorns"), 106);
}

// What the game's "progress can't be saved" message follows.
TEST_F(StoragePlayerPrefs, SavesFailingFollowsTheLastFlush) {
    using Engine::PlayerPrefs;
    PlayerPrefs::UseMemory();
    PlayerPrefs::SetInt("a", 1);
    EXPECT_TRUE(PlayerPrefs::Save());
    // With no file there is nothing that could fail to be saved, so the player gets no warning.
    EXPECT_FALSE(PlayerPrefs::SavesFailing()) << "a memory-only store";

    PlayerPrefs::Open(file);
    EXPECT_FALSE(PlayerPrefs::SavesFailing()) << "a healthy store";
    PlayerPrefs::SetInt("a", 1);
    ASSERT_TRUE(PlayerPrefs::Save());

    Testing::SqliteProbe locker(file);
    locker.Exec("BEGIN EXCLUSIVE; INSERT INTO entries VALUES('intruder', 1, 1);");
    PlayerPrefs::SetInt("a", 2);
    Testing::ConsoleCapture console;
    EXPECT_FALSE(PlayerPrefs::Save());
    EXPECT_TRUE(PlayerPrefs::SavesFailing());
    EXPECT_TRUE(PlayerPrefs::Store().savesFailing());
    // Releases the lock. The value 2 is still pending in the store, so the next Save writes it and
    // brings the flag down again.
    locker.Exec("ROLLBACK");
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_FALSE(PlayerPrefs::SavesFailing());
}

} // namespace
