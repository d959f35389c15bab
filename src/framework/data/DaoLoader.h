// Where the master tables come from: ServerDaoLoader downloads them from the master-data
// server and keeps them as files in the private data folder; ResoucesDaoLoader reads the
// tables packed with the application.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Client::Framework::Dao {

// The root master's name, which is also the name of its file among the tables.
inline constexpr std::string_view kRootMasterName = "RootMaster";

// A master name comes from the server and goes into an address and a file name: only the
// form of a table class name (ASCII letters, digits, underscore) is accepted.
bool IsMasterFileName(std::string_view name);
// A table's name as the root master may list it: that form, and not the name of a file
// the loader keeps for itself (the root master, in any case), which it would overwrite.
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

    // How the last download of a table ended: a new copy written, the local copy confirmed
    // by the server (304 to its ETag), or the answer refused and the local copy kept.
    struct Outcome {
        enum class Kind { Written, Unchanged, Refused };
        Kind kind = Kind::Refused;
        std::string reason;  // why it was refused
    };
    // Nothing before the first download of that name has ended.
    std::optional<Outcome> LastOutcome(const std::string& file) const;

    std::string RootMasterURL;
    std::string MasterURL;
    std::filesystem::path path;
    // Where a table's class is looked up to check what the server sent for it.
    std::string tableNamespace = "Client.Game.Model.Master";
    // Sends the ETag of the local copy, so that the server may answer that it is current.
    bool revalidate = true;

private:
    // A table is written only from a 200 whose text builds a table of its class (or, for a
    // class this build does not know, is an array of objects), and an empty table never
    // replaces one with records. The write goes through a temporary file renamed into
    // place, so the old copy stays whole until then.
    void Download(const std::string& file, const std::string& url, const std::string& fullName, Completed onCompleted);

    // Shared with the requests in flight, which may end after the loader is gone.
    std::shared_ptr<std::map<std::string, Outcome>> outcomes_ = std::make_shared<std::map<std::string, Outcome>>();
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
