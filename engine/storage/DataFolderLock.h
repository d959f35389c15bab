// The lock that makes one process the only writer of a data folder: an exclusive flock()
// on a file beside the store, which the system releases when the process dies.
#pragma once

#include <filesystem>
#include <string>

namespace Engine {

class DataFolderLock {
public:
    enum class Status {
        Unlocked,     // holds nothing (made empty, released, or moved from)
        Locked,       // held by this object until it goes
        Refused,      // someone else holds it: another process, or another lock object of this one
        Failed,       // the lock could not be taken (see error(), which names the file)
        Unsupported,  // the folder's file system cannot lock files (see error())
    };

    // Holds nothing.
    DataFolderLock() = default;
    // Tries once, without waiting, to lock `folder`, creating the folder and its lock file
    // when missing. The folder itself is locked too, so that a holder that found it
    // read-only and without a lock file (it locks the folder alone) still keeps out the
    // copies that come once the folder is writable again. Reports nothing: the caller
    // says why it stops.
    explicit DataFolderLock(const std::filesystem::path& folder);
    ~DataFolderLock();

    DataFolderLock(DataFolderLock&& other) noexcept;
    DataFolderLock& operator=(DataFolderLock&& other) noexcept;
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    Status status() const { return status_; }
    bool locked() const { return status_ == Status::Locked; }
    // Why the lock was not taken (Refused, Failed, Unsupported); empty otherwise.
    const std::string& error() const { return error_; }
    const std::filesystem::path& folder() const { return folder_; }
    void Release();

    // The lock file of a data folder.
    static std::filesystem::path FileIn(const std::filesystem::path& folder);

    // The flock() every lock goes through; tests put a file system without locks in its
    // place. Gives the one it replaces.
    using LockCall = int (*)(int fd, int operation);
    static LockCall ReplaceLockCall(LockCall call);

private:
    // Each locks its part, or closes everything and records why (false).
    bool LockFile();
    bool LockFolder();
    bool Stop(Status status, std::string why);

    std::filesystem::path folder_;
    int fd_ = -1;        // the lock file, or -1 when the folder alone is locked
    int folderFd_ = -1;  // the folder
    Status status_ = Status::Unlocked;
    std::string error_;
};

} // namespace Engine
