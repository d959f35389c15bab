// The data folder's lock: flock() on <folder>/prefs.lock and on the folder, opened O_CLOEXEC
// so that programs the game starts never inherit them, and released by the kernel when the
// process dies.
#include "engine/storage/DataFolderLock.h"

#include "engine/core/Console.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

namespace Engine {
namespace {

DataFolderLock::LockCall lockCall = &::flock;

std::string Quoted(const std::filesystem::path& path) { return Console::Quoted(path); }

int OpenRetrying(const char* path, int flags, mode_t mode = 0) {
    int fd;
    do fd = ::open(path, flags, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

int LockRetrying(int fd) {
    int rc;
    do rc = lockCall(fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    return rc;
}

// Faults that stop the lock file from being made, but not an existing one from being opened.
bool CannotCreate(int error) {
    return error == EROFS || error == EACCES || error == EPERM || error == ENOSPC || error == EDQUOT;
}

// What flock() answers on file systems that have no locks (some network and FUSE ones).
bool NoLocksHere(int error) {
    return error == EOPNOTSUPP || error == ENOTSUP || error == ENOSYS || error == ENOLCK || error == EINVAL;
}

void Close(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

} // namespace

DataFolderLock::DataFolderLock(const std::filesystem::path& folder) : folder_(folder) {
    if (LockFile() && LockFolder()) status_ = Status::Locked;
}

bool DataFolderLock::Stop(Status status, std::string why) {
    Close(fd_);
    Close(folderFd_);
    status_ = status;
    error_ = std::move(why);
    return false;
}

bool DataFolderLock::LockFile() {
    const auto file = FileIn(folder_);
    const auto stop = [this](Status status, std::string why) { return Stop(status, std::move(why)); };

    std::error_code failed;
    std::filesystem::create_directories(folder_, failed);
    if (failed) return stop(Status::Failed, "could not create the folder " + Quoted(folder_) + ": " + failed.message());

    fd_ = OpenRetrying(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // A read-only or full folder still has its lock: the file made on an earlier start (flock
    // works on files open for reading), or else the folder alone.
    if (fd_ < 0 && CannotCreate(errno)) fd_ = OpenRetrying(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0 && errno != ENOENT)
        return stop(Status::Failed, "could not open " + Quoted(file) + ": " + std::strerror(errno));
    if (fd_ >= 0) {
        struct stat info {};
        if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode))
            return stop(Status::Failed, Quoted(file) + " is not a regular file");
        if (LockRetrying(fd_) != 0) {
            const int error = errno;
            if (error == EWOULDBLOCK) return stop(Status::Refused, "another program holds " + Quoted(file));
            if (NoLocksHere(error))
                return stop(Status::Unsupported,
                            "its file system cannot lock " + Quoted(file) + " (" + std::strerror(error) + ")");
            return stop(Status::Failed, "could not lock " + Quoted(file) + ": " + std::strerror(error));
        }
    }
    return true;
}

bool DataFolderLock::LockFolder() {
    const auto file = FileIn(folder_);
    const bool folderAlone = fd_ < 0;
    const auto stop = [this](Status status, std::string why) { return Stop(status, std::move(why)); };
    const auto without = "the folder cannot be written and has no " + Quoted(file) + ", and the folder ";

    folderFd_ = OpenRetrying(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd_ < 0) {
        if (!folderAlone) return true;
        return stop(Status::Failed, without + "could not be opened (" + std::strerror(errno) + ")");
    }
    if (LockRetrying(folderFd_) == 0) return true;
    const int error = errno;
    if (error == EWOULDBLOCK) return stop(Status::Refused, "another program holds the folder " + Quoted(folder_));
    // Where folders can't be locked, nobody could have locked this one: the file is enough.
    if (!folderAlone) {
        Close(folderFd_);
        return true;
    }
    if (NoLocksHere(error))
        return stop(Status::Unsupported, without + "cannot be locked on its file system (" + std::strerror(error) + ")");
    return stop(Status::Failed, without + "could not be locked (" + std::strerror(error) + ")");
}

DataFolderLock::~DataFolderLock() { Release(); }

DataFolderLock::DataFolderLock(DataFolderLock&& other) noexcept
    : folder_(std::move(other.folder_)), fd_(std::exchange(other.fd_, -1)), folderFd_(std::exchange(other.folderFd_, -1)),
      status_(std::exchange(other.status_, Status::Unlocked)), error_(std::move(other.error_)) {}

DataFolderLock& DataFolderLock::operator=(DataFolderLock&& other) noexcept {
    if (this != &other) {
        Release();
        folder_ = std::move(other.folder_);
        fd_ = std::exchange(other.fd_, -1);
        folderFd_ = std::exchange(other.folderFd_, -1);
        status_ = std::exchange(other.status_, Status::Unlocked);
        error_ = std::move(other.error_);
    }
    return *this;
}

void DataFolderLock::Release() {
    // Closing the only descriptors of the open files drops the locks; the file stays for the next start.
    Close(fd_);
    Close(folderFd_);
    if (status_ == Status::Locked) status_ = Status::Unlocked;
}

std::filesystem::path DataFolderLock::FileIn(const std::filesystem::path& folder) { return folder / "prefs.lock"; }

DataFolderLock::LockCall DataFolderLock::ReplaceLockCall(LockCall call) { return std::exchange(lockCall, call); }

} // namespace Engine
