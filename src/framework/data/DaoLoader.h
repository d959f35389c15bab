// Where the master tables come from: ServerDaoLoader downloads them from the master-data
// server and keeps them as files in the private data folder; ResoucesDaoLoader reads the
// tables packed with the application.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace Client::Framework::Dao {

// A master name comes from the server and goes into an address and a file name: only the
// form of a table class name (ASCII letters, digits, underscore) is accepted.
bool IsMasterName(std::string_view name);

class IDaoLoader {
public:
    // Tells whether the table's local copy was brought up to date.
    using Completed = std::function<void(bool saved)>;
    using Loaded = std::function<void(const std::string& json)>;

    virtual ~IDaoLoader() = default;
    virtual void Initialize() = 0;
    virtual std::string GetFilePath(const std::string& fileName) = 0;
    virtual bool ExistFile(const std::string& fileName) = 0;
    virtual void SaveRootMaster(Completed onCompleted) = 0;
    virtual void SaveMaster(const std::string& file, Completed onCompleted) = 0;
    // The table's text, or "" when there is none.
    virtual void LoadJson(const std::string& masterName, Loaded onLoaded) = 0;
};

class ServerDaoLoader : public IDaoLoader {
public:
    // The addresses come from the masterServer setting; empty when it is not set.
    ServerDaoLoader();

    void Initialize() override;
    std::string GetFilePath(const std::string& fileName) override;
    bool ExistFile(const std::string& fileName) override;
    void SaveRootMaster(Completed onCompleted) override;
    void SaveMaster(const std::string& file, Completed onCompleted) override;
    void LoadJson(const std::string& masterName, Loaded onLoaded) override;

    std::string RootMasterURL;
    std::string MasterURL;
    std::filesystem::path path;

private:
    // A table is written only from a request that succeeded with a JSON array, through a
    // temporary file renamed into place, so the old copy stays whole until then.
    void Download(const std::string& file, const std::string& url, Completed onCompleted);
};

class ResoucesDaoLoader : public IDaoLoader {
public:
    void Initialize() override {}
    std::string GetFilePath(const std::string& fileName) override;
    // Whether the packed table exists.
    bool ExistFile(const std::string& fileName) override;
    // Nothing to download: done at once, saved when the packed table exists.
    void SaveRootMaster(Completed onCompleted) override;
    void SaveMaster(const std::string& file, Completed onCompleted) override;
    void LoadJson(const std::string& masterName, Loaded onLoaded) override;

    std::string path = "Texts/Master";
};

} // namespace Client::Framework::Dao
