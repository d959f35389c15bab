// A store found with a -wal beside it, as a killed game or a restored copy leaves it: the
// journal of this very file is replayed (by readers too, without creating a file), and one
// written on another copy of the store is never replayed but moved aside.
#include "engine/storage/KeyValueStore.h"

#include "SqliteProbe.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>

namespace {

using Engine::KeyValueStore;
using Access = KeyValueStore::Access;
using Status = KeyValueStore::Status;
using Entries = std::map<std::string, KeyValueStore::Value, std::less<>>;
namespace fs = std::filesystem;

fs::path With(const fs::path& file, const char* suffix) { return fs::path(file) += suffix; }

// Every file of a folder with its bytes.
std::map<std::string, std::string> Files(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& item : fs::directory_iterator(folder)) {
        std::ifstream in(item.path(), std::ios::binary);
        files[item.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return files;
}

// The files of `file` as a game killed right now would leave them: the copy has its saves
// only in its journal.
void CopyAsKilled(const fs::path& file, const fs::path& to, bool withShm = true) {
    fs::create_directories(to.parent_path());
    for (const char* suffix : {"", "-wal", "-shm"}) {
        if (!withShm && std::string(suffix) == "-shm") continue;
        if (fs::exists(With(file, suffix)))
            fs::copy_file(With(file, suffix), With(to, suffix), fs::copy_options::overwrite_existing);
    }
}

struct JournalCase {
    const char* name;
    // Leaves `file` with a journal, and gives the herd the game must find in it.
    std::function<Entries(const fs::path& staging, const fs::path& file)> make;
    bool foreign;
};

const std::vector<JournalCase>& JournalCases() {
    static const std::vector<JournalCase> cases = {
        {"killed with its last saves in the journal",
         [](const fs::path& staging, const fs::path& file) {
             KeyValueStore store(staging);
             store.SetInt("acorns", 5);
             store.Flush();
             store.SetInt("acorns", 6);
             store.SetString("name", "くるみ");
             store.Flush();
             CopyAsKilled(staging, file);
             return Entries{{"acorns", std::int32_t{6}}, {"name", std::string("くるみ")}};
         },
         false},
        // The file already holds the journal's last write; the journal waits to be restarted.
        {"killed after a checkpoint",
         [](const fs::path& staging, const fs::path& file) {
             {
                 KeyValueStore first(staging);
                 first.SetInt("acorns", 5);
             }
             KeyValueStore store(staging);
             store.SetInt("acorns", 7);
             store.Flush();
             Testing::SqliteProbe(staging).Exec("PRAGMA wal_checkpoint(PASSIVE)");
             CopyAsKilled(staging, file);
             return Entries{{"acorns", std::int32_t{7}}};
         },
         false},
        // A reader held the first write back, so the checkpoint copied only that one.
        {"killed after a checkpoint that stopped short",
         [](const fs::path& staging, const fs::path& file) {
             {
                 KeyValueStore first(staging);
                 first.SetInt("acorns", 5);
             }
             KeyValueStore store(staging);
             store.SetInt("acorns", 6);
             store.Flush();
             Testing::SqliteProbe reader(staging);
             reader.Exec("BEGIN; SELECT count(*) FROM entries;");
             store.SetInt("acorns", 7);
             store.SetInt("bones", 1);
             store.Flush();
             Testing::SqliteProbe(staging).Exec("PRAGMA wal_checkpoint(PASSIVE)");
             CopyAsKilled(staging, file);
             reader.Exec("COMMIT");
             return Entries{{"acorns", std::int32_t{7}}, {"bones", std::int32_t{1}}};
         },
         false},
        // A store of an older build, with no stamp yet, written by SQLite's own tool.
        {"an unstamped store",
         [](const fs::path& staging, const fs::path& file) {
             Testing::SqliteProbe probe(staging);
             probe.Exec("PRAGMA journal_mode=WAL; CREATE TABLE entries(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT "
                        "NULL, value) WITHOUT ROWID; PRAGMA user_version=1;");
             probe.Exec("PRAGMA wal_checkpoint(TRUNCATE)");
             probe.Exec("INSERT INTO entries VALUES('acorns', 1, 9)");
             CopyAsKilled(staging, file);
             return Entries{{"acorns", std::int32_t{9}}};
         },
         false},
        // The player put back yesterday's copy of the file; the journal is today's.
        {"restored from an older copy",
         [](const fs::path& staging, const fs::path& file) {
             {
                 KeyValueStore store(staging);
                 store.SetInt("acorns", 5);
                 store.SetString("name", "くるみ");
             }
             const fs::path yesterday = staging.parent_path() / "yesterday.db";
             fs::copy_file(staging, yesterday);
             {
                 KeyValueStore store(staging);
                 store.SetInt("acorns", 6);
             }
             KeyValueStore store(staging);
             store.SetInt("acorns", 7);
             store.DeleteKey("name");
             store.Flush();
             CopyAsKilled(staging, file);
             fs::copy_file(yesterday, file, fs::copy_options::overwrite_existing);
             return Entries{{"acorns", std::int32_t{5}}, {"name", std::string("くるみ")}};
         },
         true},
        {"another store's journal",
         [](const fs::path& staging, const fs::path& file) {
             {
                 KeyValueStore mine(file);
                 mine.SetInt("acorns", 3);
             }
             KeyValueStore other(staging);
             other.SetInt("acorns", 40);
             other.Flush();
             other.SetInt("acorns", 41);
             other.Flush();
             for (const char* suffix : {"-wal", "-shm"})
                 fs::copy_file(With(staging, suffix), With(file, suffix), fs::copy_options::overwrite_existing);
             return Entries{{"acorns", std::int32_t{3}}};
         },
         true},
    };
    return cases;
}

class StorageJournal : public ::testing::Test {
protected:
    // A fresh folder per case, with the store `prefs.db` and a staging store beside it.
    fs::path Folder(int index) {
        const fs::path folder = dir / ("case" + std::to_string(index));
        fs::create_directories(folder / "staging");
        return folder;
    }
    Testing::TempDir dir;
};

// A reader reads what the game will find, and leaves every file as it was: no -shm made,
// no journal replayed into the file, nothing moved.
TEST_F(StorageJournal, AReaderReadsTheHerdAsTheGameWillAndChangesNothing) {
    int index = 0;
    for (const auto& c : JournalCases()) {
        for (const bool withShm : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (withShm ? "" : ", without its -shm"));
            const fs::path folder = Folder(index++);
            const fs::path file = folder / "prefs.db";
            const Entries herd = c.make(folder / "staging" / "prefs.db", file);
            if (!withShm) fs::remove(With(file, "-shm"));
            fs::remove_all(folder / "staging");
            const auto before = Files(folder);
            {
                KeyValueStore reader(file, Access::Reader);
                EXPECT_EQ(reader.status(), Status::ReadOnly) << reader.fault();
                EXPECT_TRUE(reader.entries() == herd);
                EXPECT_EQ(reader.foreignJournal(), c.foreign);
            }
            EXPECT_TRUE(Files(folder) == before) << "a reader changed the folder";
        }
    }
}

// The game replays its own journal, and moves one of another copy aside before SQLite could
// replay it: reported, under the store's next free number, and never the other way round.
TEST_F(StorageJournal, TheGameReplaysItsOwnJournalAndMovesAForeignOneAside) {
    int index = 0;
    for (const auto& c : JournalCases()) {
        SCOPED_TRACE(c.name);
        const fs::path folder = Folder(index++);
        const fs::path file = folder / "prefs.db";
        const Entries herd = c.make(folder / "staging" / "prefs.db", file);
        fs::remove_all(folder / "staging");
        const auto journal = Files(folder)["prefs.db-wal"];
        Testing::ConsoleCapture console;
        {
            KeyValueStore store(file);
            EXPECT_EQ(store.status(), Status::Writable) << store.fault();
            EXPECT_TRUE(store.entries() == herd);
            EXPECT_FALSE(store.foreignJournal());
            EXPECT_EQ(console.Contains("does not belong"), c.foreign);
            EXPECT_EQ(fs::exists(folder / "prefs.db.stray-1-wal"), c.foreign);
            if (c.foreign) {
                EXPECT_TRUE(Files(folder)["prefs.db.stray-1-wal"] == journal) << "the journal lost its bytes";
                EXPECT_TRUE(console.Contains((folder / "prefs.db.stray-1-wal").string()));
            }
            store.SetInt("after", 1);
        }
        Entries expected = herd;
        expected["after"] = std::int32_t{1};
        EXPECT_TRUE(KeyValueStore(file).entries() == expected);
    }
}

} // namespace
