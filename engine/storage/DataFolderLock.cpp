// The data folder's lock: flock() on <folder>/prefs.lock, opened O_CLOEXEC so that programs
// the game starts never inherit it, and released by the kernel when the process dies.
#include "engine/storage/DataFolderLock.h"

#include "engine/core/Console.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

namespace Engine {
namespace {

std::string Quoted(const std::filesystem::path& path) { return Console::Quoted(path); }

int OpenRetrying(const char* path, int flags, mode_t mode = 0) {
    int fd;
    do fd = ::open(path, flags, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// Faults that stop the lock file from being made, but not an existing one from being opened.
bool CannotCreate(int error) {
    return error == EROFS || error == EACCES || error == EPERM || error == ENOSPC || error == EDQUOT;
}

} // namespace

DataFolderLock::DataFolderLock(const std::filesystem::path& folder) : folder_(folder) {
    auto fail = [this](std::string why) {
        status_ = Status::Failed;
        error_ = std::move(why);
        Console::Report(LogLevel::Warning, "store",
                        "could not lock the data folder " + Quoted(folder_) + " (" + error_ +
                            "); going on without the lock, so another copy of the game could use it at the same time");
    };

    std::error_code failed;
    std::filesystem::create_directories(folder_, failed);
    if (failed) {
        fail("could not create it: " + failed.message());
        return;
    }

    const auto file = FileIn(folder_);
    fd_ = OpenRetrying(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // A read-only or full folder still has its lock: the file made on an earlier start, or
    // else the folder itself (flock works on any open file, read-only ones included).
    if (fd_ < 0 && CannotCreate(errno)) fd_ = OpenRetrying(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0 && errno == ENOENT) fd_ = OpenRetrying(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) {
        fail("could not open " + Quoted(file) + ": " + std::strerror(errno));
        return;
    }

    int rc;
    do rc = ::flock(fd_, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc == 0) {
        status_ = Status::Locked;
        return;
    }
    const int error = errno;
    ::close(fd_);
    fd_ = -1;
    if (error == EWOULDBLOCK) {
        status_ = Status::Refused;
        error_ = "another program holds " + Quoted(file);
        return;
    }
    fail("could not lock " + Quoted(file) + ": " + std::strerror(error));
}

DataFolderLock::~DataFolderLock() { Release(); }

DataFolderLock::DataFolderLock(DataFolderLock&& other) noexcept
    : folder_(std::move(other.folder_)), fd_(std::exchange(other.fd_, -1)),
      status_(std::exchange(other.status_, Status::Unlocked)), error_(std::move(other.error_)) {}

DataFolderLock& DataFolderLock::operator=(DataFolderLock&& other) noexcept {
    if (this != &other) {
        Release();
        folder_ = std::move(other.folder_);
        fd_ = std::exchange(other.fd_, -1);
        status_ = std::exchange(other.status_, Status::Unlocked);
        error_ = std::move(other.error_);
    }
    return *this;
}

void DataFolderLock::Release() {
    // Closing the only descriptor of the open file drops the lock; the file stays for the next start.
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (status_ == Status::Locked) status_ = Status::Unlocked;
}

std::filesystem::path DataFolderLock::FileIn(const std::filesystem::path& folder) { return folder / "prefs.lock"; }

} // namespace Engine
