// The master tables' properties and the registry of table classes.
#include "framework/data/Masters.h"

namespace Client::Framework::Dao::Master {

// The base class's entries come first. The pointers lead to this object's own fields, so the list
// must not outlive the object or be used for a copy of it.
std::vector<ModelProperty> RootMasterModel::Properties() {
    auto properties = ModelBase::Properties();
    properties.push_back({"master_name", &master_name});
    properties.push_back({"version", &version});
    return properties;
}

} // namespace Client::Framework::Dao::Master

namespace Client::Game::Model::Master {

// The entries point to a float and a bool, so a field's type can't change without ModelProperty
// accepting a pointer to the new type.
std::vector<ModelProperty> HogeModel::Properties() {
    auto properties = ModelBase::Properties();
    properties.push_back({"Param", &Param});
    properties.push_back({"Value", &Value});
    return properties;
}

std::vector<ModelProperty> RecommendModel::Properties() {
    auto properties = ModelBase::Properties();
    properties.push_back({"bundle_id", &bundle_id});
    properties.push_back({"ios_url", &ios_url});
    properties.push_back({"android_url", &android_url});
    properties.push_back({"text", &text});
    properties.push_back({"image_url", &image_url});
    properties.push_back({"lot", &lot});
    return properties;
}

std::vector<ModelProperty> TestModel::Properties() {
    auto properties = ModelBase::Properties();
    properties.push_back({"Data1", &Data1});
    properties.push_back({"Data2", &Data2});
    return properties;
}

} // namespace Client::Game::Model::Master

namespace Client::Framework::Dao {

namespace {

// A static inside the function is built on the first call, so Register works even from another
// file's static initialiser. Find and Register share this one map.
std::map<std::string, MasterRegistry::Factory>& Tables() {
    namespace Game = Client::Game::Model::Master;
    // The keys must match the namespace, a dot and the master name as CreateHeap joins them, or
    // the table is reported as undefined.
    static std::map<std::string, MasterRegistry::Factory> tables{
        {"Client.Framework.Dao.Master.RootMaster", MasterRegistry::FactoryOf<Master::RootMaster>()},
        {"Client.Game.Model.Master.HogeMaster", MasterRegistry::FactoryOf<Game::HogeMaster>()},
        {"Client.Game.Model.Master.RecommendMaster", MasterRegistry::FactoryOf<Game::RecommendMaster>()},
        {"Client.Game.Model.Master.TestMaster", MasterRegistry::FactoryOf<Game::TestMaster>()},
    };
    return tables;
}

} // namespace

const MasterRegistry::Factory* MasterRegistry::Find(const std::string& fullName) {
    auto found = Tables().find(fullName);
    // The pointer stays valid when more tables are registered, since a std::map does not move its
    // elements.
    return found == Tables().end() ? nullptr : &found->second;
}

// Registering a name again replaces its factory; a table already built into Heap stays as it is.
void MasterRegistry::Register(const std::string& fullName, Factory factory) { Tables()[fullName] = std::move(factory); }

} // namespace Client::Framework::Dao
