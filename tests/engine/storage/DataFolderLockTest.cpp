// Tests of the data folder's lock: one holder at a time, within a process and across
// processes, released by the system when its holder dies.
#include "engine/storage/DataFolderLock.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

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
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        DataFolderLock lock(folder);
        const char state = lock.locked() ? 'L' : 'X';
        if (::write(ready[1], &state, 1) != 1) ::_exit(2);
        for (;;) ::pause();
    }
    ::close(ready[1]);
    char state = 0;
    ASSERT_EQ(::read(ready[0], &state, 1), 1);
    ::close(ready[0]);
    EXPECT_EQ(state, 'L');

    EXPECT_EQ(DataFolderLock(folder).status(), Status::Refused);
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_EQ(DataFolderLock(folder).status(), Status::Locked);
}

} // namespace
