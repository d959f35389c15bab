// The master data's process-wide manager: loads the root master, brings the local copies
// of the tables up to date from the server, builds the tables into Heap and hands them out
// by table class. Also the AES cipher of master texts (Crypt).
#pragma once

#include "engine/routine/Routine.h"
#include "framework/core/Singletons.h"
#include "framework/data/DaoLoader.h"
#include "framework/data/Heap.h"
#include "framework/data/Masters.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Client::Framework::Dao {

class MasterManager : public Client::Framework::GameSingleton<MasterManager> {
public:
    bool serverMode = true;
    std::string gameMasterNamespace = "Client.Game.Model.Master";
    std::string rootMasterName = "RootMaster";
    std::unique_ptr<IDaoLoader> daoLoader;
    std::vector<std::shared_ptr<Master::RootMasterModel>> masterList;

    bool Loaded() const { return loaded_; }

    // Picks the loader by serverMode; no singleton log line.
    void Initialize() override;
    // Fetches the root master and reads it; false when there is none to read.
    void LoadRootMaster(std::function<void(bool)> onLoaded);
    // Downloads every table whose local copy is missing or older (or all, forced), then
    // calls back once each has finished. A table that failed keeps its old copy and its
    // old version, so the next sync tries it again.
    void SyncServer(std::function<void()> onSynced, bool forceUpdate = false);
    // Builds every listed table that has a text.
    void LoadAll(std::function<void()> onLoaded);

    // The table, or none.
    template <class T>
    std::shared_ptr<T> Get() const {
        auto held = Heap::Instance().Get(ShortTypeName(FullTypeName<T>()));
        auto* table = std::any_cast<std::shared_ptr<MasterTable>>(&held);
        return table ? std::dynamic_pointer_cast<T>(*table) : nullptr;
    }

    // Builds a table from JSON text and keeps it in Heap under masterName; a name held
    // already keeps its first table. Text that is not a table of that class is logged and
    // builds nothing.
    void CreateHeap(const std::string& masterName, const std::string& json, const std::string& nameSpace);

    // AES-128-CBC with zero padding; key and IV are the masterCryptKey and masterCryptIV
    // settings. Without them (or for text that is not a ciphertext) the result is "" and
    // the fault is logged.
    class Crypt {
    public:
        static std::string Encrypt(const std::string& text);
        static std::string Decrypt(const std::string& cryptText);
    };

private:
    Engine::Routine SyncRoutine(std::function<void()> onSynced, bool forceUpdate);

    bool loaded_ = false;
};

} // namespace Client::Framework::Dao
