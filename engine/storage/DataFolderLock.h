// The lock that makes one process the only writer of a data folder: an exclusive flock()
// on a file beside the store, which the system releases when the process dies.
#pragma once

#include <filesystem>
#include <string>

namespace Engine {

class DataFolderLock {
public:
    enum class Status {
        Unlocked,  // holds nothing (made empty, released, or moved from)
        Locked,    // held by this object until it goes
        Refused,   // someone else holds it: another process, or another lock object of this one
        Failed,    // no lock could be taken at all (see error()); reported on the console
    };

    // Holds nothing.
    DataFolderLock() = default;
    // Tries once, without waiting, to lock `folder`, creating the folder and its lock file
    // when missing. A folder that is read-only and has no lock file is locked itself.
    explicit DataFolderLock(const std::filesystem::path& folder);
    ~DataFolderLock();

    DataFolderLock(DataFolderLock&& other) noexcept;
    DataFolderLock& operator=(DataFolderLock&& other) noexcept;
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    Status status() const { return status_; }
    bool locked() const { return status_ == Status::Locked; }
    // Why the lock was not taken (Refused, Failed); empty otherwise.
    const std::string& error() const { return error_; }
    const std::filesystem::path& folder() const { return folder_; }
    void Release();

    // The lock file of a data folder.
    static std::filesystem::path FileIn(const std::filesystem::path& folder);

private:
    std::filesystem::path folder_;
    int fd_ = -1;
    Status status_ = Status::Unlocked;
    std::string error_;
};

} // namespace Engine
