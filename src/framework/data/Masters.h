// The master tables: the root master, which lists every other table with its version
// (Client::Framework::Dao::Master), and the game's tables (Client::Game::Model::Master).
#pragma once

#include "framework/data/ModelBase.h"

namespace Client::Framework::Dao::Master {

class RootMasterModel : public Model<RootMasterModel> {
public:
    RootMasterModel() = default;
    explicit RootMasterModel(const nlohmann::json& dictionary) { Initialize(dictionary); }
    std::vector<ModelProperty> Properties() override;

    std::string master_name;  // the table's class name
    std::int32_t version = 0;
};

class RootMaster : public MasterBase<RootMasterModel> {
public:
    using MasterBase::MasterBase;
};

} // namespace Client::Framework::Dao::Master

namespace Client::Game::Model::Master {

using Client::Framework::Dao::MasterBase;
using Client::Framework::Dao::ModelProperty;

class HogeModel : public Client::Framework::Dao::Model<HogeModel> {
public:
    HogeModel() = default;
    explicit HogeModel(const nlohmann::json& dictionary) { Initialize(dictionary); }
    std::vector<ModelProperty> Properties() override;

    float Param = 0.0f;
    bool Value = false;
};

class HogeMaster : public MasterBase<HogeModel> {
public:
    using MasterBase::MasterBase;
};

class RecommendModel : public Client::Framework::Dao::Model<RecommendModel> {
public:
    RecommendModel() = default;
    explicit RecommendModel(const nlohmann::json& dictionary) { Initialize(dictionary); }
    std::vector<ModelProperty> Properties() override;

    std::string bundle_id;
    std::string ios_url;
    std::string android_url;
    std::string text;
    std::string image_url;
    std::int32_t lot = 0;
};

class RecommendMaster : public MasterBase<RecommendModel> {
public:
    using MasterBase::MasterBase;
};

class TestModel : public Client::Framework::Dao::Model<TestModel> {
public:
    TestModel() = default;
    explicit TestModel(const nlohmann::json& dictionary) { Initialize(dictionary); }
    std::vector<ModelProperty> Properties() override;

    std::int32_t Data1 = 0;
    std::string Data2;
};

class TestMaster : public MasterBase<TestModel> {
public:
    using MasterBase::MasterBase;
};

} // namespace Client::Game::Model::Master

namespace Client::Framework::Dao {

// The table classes by full name ("Client.Game.Model.Master.TestMaster"), each with the
// way to build it from a parsed JSON array. The four tables above are registered from the
// start; Register adds another.
class MasterRegistry {
public:
    using Factory = std::function<std::shared_ptr<MasterTable>(const nlohmann::json& records)>;

    static const Factory* Find(const std::string& fullName);
    static void Register(const std::string& fullName, Factory factory);
    template <class Table>
    static void Register(const std::string& fullName) {
        Register(fullName, FactoryOf<Table>());
    }
    // Builds the table class from the records.
    template <class Table>
    static Factory FactoryOf() {
        return [](const nlohmann::json& records) { return std::make_shared<Table>(records); };
    }
};

} // namespace Client::Framework::Dao
