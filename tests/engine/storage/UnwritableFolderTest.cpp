// Stores on folders that can't be written, made real in a child process's own mount
// namespace: a read-only bind mount (which stops root too) and a small, full tmpfs. The
// store must read what was saved, say that saving fails, and save everything once it can.
#include "engine/storage/DataFolderLock.h"
#include "engine/storage/KeyValueStore.h"

#include "ChildProcess.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <vector>

namespace {

using Engine::KeyValueStore;
using Access = KeyValueStore::Access;
using Status = KeyValueStore::Status;
using Entries = std::map<std::string, KeyValueStore::Value, std::less<>>;
namespace fs = std::filesystem;

// Adds 0 or 1 per captured line, so a line that holds the fragment twice still counts once. The
// read-only test needs the number to see that eight failures give fewer than eight reports.
int CountLines(const Testing::ConsoleCapture& console, const std::string& fragment) {
    int count = 0;
    for (const auto& line : console.lines()) count += line.second.find(fragment) != std::string::npos;
    return count;
}

// Looks only at names directly in the folder, without going into subfolders; ".corrupt-" may stand
// anywhere in a name. Both store tests call it on an intact file, so a single match fails them.
bool AnyMovedAside(const fs::path& folder) {
    for (const auto& item : fs::directory_iterator(folder))
        if (item.path().filename().string().find(".corrupt-") != std::string::npos) return true;
    return false;
}

// One entry for each setter WriteHerd can call. The string isn't ASCII, and 10.5 has an exact
// binary form, so whole maps can be compared with == after a round trip.
const Entries kHerd = {
    {"acorns", std::int32_t{106}}, {"name", std::string("ミンブル")}, {"height", 10.5f}};

// Picks the setter by the type each value holds. A fourth type would reach std::get<std::string>
// and throw, so it would need a branch here. Nothing is flushed: the caller calls Flush or lets
// the store go out of scope.
void WriteHerd(KeyValueStore& store) {
    for (const auto& [key, value] : kHerd) {
        if (const auto* i = std::get_if<std::int32_t>(&value)) store.SetInt(key, *i);
        else if (const auto* f = std::get_if<float>(&value)) store.SetFloat(key, *f);
        else store.SetString(key, std::get<std::string>(value));
    }
}

// Fills the file system of `folder` to the last byte; the file is removed to make room again.
fs::path FillUp(const fs::path& folder) {
    const fs::path filler = folder / "filler";
    const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return filler;
    const std::string block(4096, 'x');
    // Each size is written until a write fails or comes up short, then half of it is tried: 4096,
    // 2048 and so on down to 1, where halving gives 0 and ends the loop. Stopping at 4096 could
    // leave a remainder smaller than a block.
    for (std::size_t size = block.size(); size > 0; size /= 2)
        while (::write(fd, block.data(), size) == static_cast<ssize_t>(size)) {}
    ::close(fd);
    return filler;
}

// make runs while the folder is still writable and must close any store it opens before it
// returns, since the test then deletes the staging folder and mounts the rest read-only.
struct ReadOnlyCase {
    const char* name;
    // Leaves the folder as the game would find it.
    std::function<void(const fs::path& folder)> make;
    Entries saved;
};

TEST(StorageUnwritableFolder, ReadOnlyFolderIsReadAndSavedOnceWritable) {
    const ReadOnlyCase cases[] = {
        {"closed cleanly", [](const fs::path& folder) {
             // Destroyed when the lambda returns, without a Flush, so this case also depends on
             // closing to write the herd out.
             KeyValueStore store(folder / "prefs.db");
             WriteHerd(store);
         }, kHerd},
        // A killed game leaves its last saves in the -wal: reading the file alone would miss them.
        {"left with its journal", [](const fs::path& folder) {
             // The store is still open when its files are copied, before closing can fold the -wal
             // into the main file. += glues the suffix to the name, giving prefs.db-wal, where /
             // would make a path below it.
             const fs::path staging = folder / "staging" / "prefs.db";
             KeyValueStore store(staging);
             WriteHerd(store);
             store.Flush();
             for (const char* suffix : {"", "-wal", "-shm"})
                 fs::copy_file(fs::path(staging) += suffix, fs::path(folder / "prefs.db") += suffix);
         }, kHerd},
        // Without its -shm SQLite could only read it by making one, which the media refuses.
        {"left with its journal and no -shm", [](const fs::path& folder) {
             const fs::path staging = folder / "staging" / "prefs.db";
             KeyValueStore store(staging);
             WriteHerd(store);
             store.Flush();
             for (const char* suffix : {"", "-wal"})
                 fs::copy_file(fs::path(staging) += suffix, fs::path(folder / "prefs.db") += suffix);
         }, kHerd},
        {"no store yet", [](const fs::path&) {}, {}},
    };
    Testing::TempDir dir;
    // The checks go through findings because the body runs in a child process, where a failed
    // EXPECT wouldn't reach this test. A reason to skip comes back as the return value.
    const auto skip = Testing::RunWithPrivateMounts([&](Testing::Findings& findings) {
        int index = 0;
        for (const auto& c : cases) {
            const std::string at = std::string(c.name) + ": ";
            const fs::path folder = dir / ("case" + std::to_string(index++));
            const fs::path file = folder / "prefs.db";
            fs::create_directories(folder);
            c.make(folder);
            // Has to come after make, whose store is closed by now, and before the mount, after
            // which nothing could be deleted. Where there is no staging folder this does nothing.
            fs::remove_all(folder / "staging");
            // Only the last case has no file. There the reader must say Missing and the owner
            // Unavailable, where the other three give ReadOnly to both.
            const bool existed = fs::exists(file);
            std::string why;
            if (!Testing::MountReadOnly(folder, why)) return findings.Skip(why);

            Testing::ConsoleCapture console;
            {
                KeyValueStore reader(file, Access::Reader);
                findings.Expect(reader.status() == (existed ? Status::ReadOnly : Status::Missing), at + "reader status");
                findings.Expect(reader.entries() == c.saved, at + "the reader read something else");
            }
            KeyValueStore store(file);
            findings.Expect(store.entries() == c.saved, at + "the owner read something else");
            findings.Expect(store.status() == (existed ? Status::ReadOnly : Status::Unavailable), at + "owner status");
            findings.Expect(store.savesFailing(), at + "savesFailing() is false on a read-only folder");
            findings.Expect(console.Contains(file.string()), at + "nothing reported");
            findings.Expect(!AnyMovedAside(folder), at + "an intact file was moved aside");

            store.SetInt("acorns", 107);
            // Drops what opening reported, so the count below is of flushes alone.
            console.Clear();
            bool anySaved = false;
            // Flush stands on the left of ||, so it runs all eight times; the other way round, one
            // success would stop the later calls.
            for (int i = 0; i < 8; ++i) anySaved = store.Flush() || anySaved;
            findings.Expect(!anySaved, at + "a flush succeeded on a read-only folder");
            const int reports = CountLines(console, "could not save");
            findings.Expect(reports >= 1 && reports < 8, at + std::to_string(reports) + " reports for 8 failed flushes");
            findings.Expect(store.GetInt("acorns") == 107, at + "the change was lost from memory");

            // The store stays open across the remount: the same object has to recover and save the
            // 107 it kept in memory.
            if (!Testing::MountWritable(folder)) return findings.Skip(Testing::Errno("could not remount read-write"));
            findings.Expect(store.Flush(), at + "the flush after the folder became writable failed");
            findings.Expect(!store.savesFailing(), at + "savesFailing() stayed true after a good flush");
            findings.Expect(store.status() == Status::Writable, at + "not writable after a good flush");

            // The assignment turns 106 into 107 in the herd cases, which keep three entries; with
            // no store yet it adds the key, the only entry expected.
            Entries expected = c.saved;
            expected["acorns"] = std::int32_t{107};
            findings.Expect(KeyValueStore(file).entries() == expected, at + "the reopened store differs");
        }
    });
    if (skip) GTEST_SKIP() << *skip;
}

TEST(StorageUnwritableFolder, FullDiskKeepsTheHerdAndSavesOnceThereIsRoom) {
    struct Case {
        const char* name;
        bool fullAtStart;
    };
    const Case cases[] = {{"full at start", true}, {"fills up while open", false}};
    Testing::TempDir dir;
    const auto skip = Testing::RunWithPrivateMounts([&](Testing::Findings& findings) {
        int index = 0;
        for (const auto& c : cases) {
            const std::string at = std::string(c.name) + ": ";
            const fs::path disk = dir / ("disk" + std::to_string(index++));
            fs::create_directories(disk);
            // 512 KiB is quick to fill, yet eight times the 64 KiB text, which leaves room for the
            // file and its journal once the filler is gone.
            if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=512k") != 0)
                return findings.Skip(Testing::Errno("could not mount a tmpfs"));
            const fs::path file = disk / "prefs.db";
            {
                KeyValueStore store(file);
                WriteHerd(store);
            }

            Testing::ConsoleCapture console;
            fs::path filler;
            // An optional, so that the store can be opened before or after FillUp and closed by
            // hand ahead of the last reading.
            std::optional<KeyValueStore> store;
            if (c.fullAtStart) filler = FillUp(disk);
            store.emplace(file);
            if (!c.fullAtStart) filler = FillUp(disk);
            findings.Expect(store->entries() == kHerd, at + "the herd was not read");
            findings.Expect(!AnyMovedAside(disk), at + "an intact file was moved aside");

            // Enough to need new pages in the journal.
            store->SetString("diary", std::string(64 * 1024, 'd'));
            findings.Expect(!store->Flush(), at + "a flush succeeded on a full disk");
            findings.Expect(store->savesFailing(), at + "savesFailing() is false on a full disk");
            findings.Expect(store->Find("diary").has_value(), at + "the change was lost from memory");

            // FillUp closed its descriptor, so removing the name frees the space at once.
            fs::remove(filler);
            findings.Expect(store->Flush(), at + "the flush after making room failed");
            findings.Expect(!store->savesFailing(), at + "savesFailing() stayed true after a good flush");
            store.reset();
            Entries expected = kHerd;
            expected["diary"] = std::string(64 * 1024, 'd');
            findings.Expect(KeyValueStore(file).entries() == expected, at + "the reopened store differs");
        }
    });
    if (skip) GTEST_SKIP() << *skip;
}

// A folder that turned read-only still has its lock: its lock file, or without one the folder;
// and it keeps it once the folder is writable again, when a lock file can be made beside it.
TEST(StorageUnwritableFolder, ReadOnlyFolderCanStillBeLocked) {
    Testing::TempDir dir;
    const auto skip = Testing::RunWithPrivateMounts([&](Testing::Findings& findings) {
        for (const bool withLockFile : {true, false}) {
            const std::string at = withLockFile ? "with its lock file: " : "without a lock file: ";
            const fs::path folder = dir / (withLockFile ? "with" : "without");
            fs::create_directories(folder);
            if (withLockFile) Engine::DataFolderLock made(folder);  // released at once, the file stays
            std::string why;
            if (!Testing::MountReadOnly(folder, why)) return findings.Skip(why);
            Testing::ConsoleCapture console;
            // Held across the remount until Release, so the two attempts in between meet the same
            // lock, first read-only and then writable. Both come from this process, so a lock that
            // only kept other processes out would fail here.
            Engine::DataFolderLock first(folder);
            findings.Expect(first.locked(), at + "not locked: " + first.error());
            findings.Expect(Engine::DataFolderLock(folder).status() == Engine::DataFolderLock::Status::Refused,
                            at + "a second lock was not refused");
            if (!Testing::MountWritable(folder)) return findings.Skip(Testing::Errno("could not remount read-write"));
            const Engine::DataFolderLock later(folder);
            findings.Expect(later.status() == Engine::DataFolderLock::Status::Refused,
                            at + "a lock taken once the folder is writable was not refused: " + later.error());
            // The refused lock above is still in scope but holds nothing, so after this the folder
            // must be free.
            first.Release();
            findings.Expect(Engine::DataFolderLock(folder).locked(), at + "not free once released");
        }
    });
    if (skip) GTEST_SKIP() << *skip;
}

} // namespace
