// Tests of the data folder's lock: one holder at a time, within a process and across
// processes, released by the system when its holder dies.
#include "engine/storage/DataFolderLock.h"

#include "ChildProcess.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <fstream>
#include <functional>
#include <optional>

namespace {

using Engine::DataFolderLock;
using Status = DataFolderLock::Status;
namespace fs = std::filesystem;

TEST(StorageFolderLock, OneHolderAtATime) {
    Testing::TempDir dir;
    const fs::path folder = dir / "data" / "deeper";
    DataFolderLock first(folder);
    ASSERT_EQ(first.status(), Status::Locked) << first.error();
    EXPECT_TRUE(fs::is_regular_file(DataFolderLock::FileIn(folder)));  // the folder is made for it

    // flock() locks belong to an open file, so a second open in this process is refused too.
    DataFolderLock second(folder);
    EXPECT_EQ(second.status(), Status::Refused);
    EXPECT_NE(second.error().find("prefs.lock"), std::string::npos) << second.error();
    EXPECT_EQ(DataFolderLock(dir / "elsewhere").status(), Status::Locked);

    // Moving hands the lock on; releasing lets the next one in.
    DataFolderLock moved = std::move(first);
    EXPECT_EQ(first.status(), Status::Unlocked);
    EXPECT_EQ(DataFolderLock(folder).status(), Status::Refused);
    moved.Release();
    EXPECT_EQ(DataFolderLock(folder).status(), Status::Locked);
}

// A file system without locks, as flock() answers on some network and FUSE ones.
int NoLocks(int, int) {
    errno = EOPNOTSUPP;
    return -1;
}

class LockCallSwap {
public:
    explicit LockCallSwap(DataFolderLock::LockCall call) : old_(DataFolderLock::ReplaceLockCall(call)) {}
    ~LockCallSwap() { DataFolderLock::ReplaceLockCall(old_); }
    LockCallSwap(const LockCallSwap&) = delete;
    LockCallSwap& operator=(const LockCallSwap&) = delete;

private:
    DataFolderLock::LockCall old_;
};

// Every way of not getting the lock is told apart from holding it, and says what stopped it.
// Run as a player would (root passes over a mode of 000).
TEST(StorageFolderLock, ALockThatCannotBeHadSaysWhy) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& folder)> make;
        DataFolderLock::LockCall lockCall;
        Status status;
        const char* says;
    };
    const Case cases[] = {
        {"the lock file is a folder", [](const fs::path& folder) { fs::create_directories(DataFolderLock::FileIn(folder)); },
         nullptr, Status::Failed, "Is a directory"},
        {"the lock file is closed to its player", [](const fs::path& folder) {
             fs::create_directories(folder);
             std::ofstream(DataFolderLock::FileIn(folder)) << "";
             fs::permissions(DataFolderLock::FileIn(folder), fs::perms::none);
         }, nullptr, Status::Failed, "Permission denied"},
        {"the lock file is a pipe", [](const fs::path& folder) {
             fs::create_directories(folder);
             ::mkfifo(DataFolderLock::FileIn(folder).c_str(), 0644);
         }, nullptr, Status::Failed, "is not a regular file"},
        {"the folder is a plain file", [](const fs::path& folder) { std::ofstream(folder) << "not a folder"; }, nullptr,
         Status::Failed, "could not create the folder"},
        {"the file system has no locks", [](const fs::path&) {}, &NoLocks, Status::Unsupported, "cannot lock"},
    };
    Testing::TempDir dir;
    const auto skip = Testing::RunAsAPlayer([&](Testing::Findings& findings) {
        int index = 0;
        for (const auto& c : cases) {
            const std::string at = std::string(c.name) + ": ";
            const fs::path folder = dir / ("case" + std::to_string(index++));
            c.make(folder);
            std::optional<LockCallSwap> swap;
            if (c.lockCall) swap.emplace(c.lockCall);
            const DataFolderLock lock(folder);
            findings.Expect(lock.status() == c.status, at + "status " + std::to_string(static_cast<int>(lock.status())));
            findings.Expect(lock.error().find(c.says) != std::string::npos, at + "says " + lock.error());
            const std::string named = fs::is_directory(folder) ? DataFolderLock::FileIn(folder).string() : folder.string();
            findings.Expect(lock.error().find(named) != std::string::npos, at + "does not name " + named + ": " + lock.error());
        }
    });
    if (skip) GTEST_SKIP() << *skip;
}

// The holder is another process: refused while it lives, free once it is killed (it never
// gets to release anything itself).
TEST(StorageFolderLock, HeldAcrossProcessesUntilTheHolderDies) {
    Testing::TempDir dir;
    const fs::path folder = dir / "data";
    Testing::HoldingChild holder([&folder] {
        // Held by the child until it is killed: the lock object never goes out of scope.
        static DataFolderLock lock(folder);
        return lock.locked() ? 'L' : 'X';
    });
    EXPECT_EQ(holder.state(), 'L');

    EXPECT_EQ(DataFolderLock(folder).status(), Status::Refused);
    ASSERT_TRUE(holder.Kill());
    EXPECT_EQ(DataFolderLock(folder).status(), Status::Locked);
}

} // namespace
