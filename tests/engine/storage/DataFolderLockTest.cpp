// Tests of the data folder's lock: one holder at a time, within a process and across
// processes, released by the system when its holder dies.
#include "engine/storage/DataFolderLock.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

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

TEST(StorageFolderLock, AFolderThatCannotBeMadeFailsWithoutRefusing) {
    Testing::TempDir dir;
    std::ofstream(dir / "plain-file") << "not a folder";
    Testing::ConsoleCapture console;
    DataFolderLock lock(dir / "plain-file");
    EXPECT_EQ(lock.status(), Status::Failed);
    EXPECT_TRUE(console.Contains("plain-file"));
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
